// The longest frame the save store causes: a store on disk holding a plausible save (a few
// hundred keys), then a frame that changes what a level's end changes (stars, gold, the
// current level, a date text) and flushes it, 600 times in a row. The journal is not moved
// into the main file on this path (checkpoint() runs at scene changes), so every flush only
// appends. Counters: max_ms (target <= 2), p99_ms and median_ms of one frame's store work,
// and checkpoint_ms, the scene-change checkpoint afterwards, for scale.
#include "level_harness.hpp"  // median

#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

namespace {

using bench::Clock;

constexpr int kFrames = 600;

void StoreFrameFlush(benchmark::State& state) {
    bench::quiet();
    std::string pattern = (std::filesystem::temp_directory_path() / "emberfrost-bench-store-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    const std::filesystem::path dir = pattern;
    {
        engine::StoreOpenResult opened = engine::KeyValueStore::open(dir / engine::kStoreFileName);
        std::unique_ptr<engine::KeyValueStore> store = opened.takeStore();
        if (!store) {
            state.SkipWithError(opened.error().message.c_str());
            return;
        }
        for (int i = 0; i < 300; ++i) store->setInt(fmt::format("level_{}_stars", i), i % 4);
        store->setString("lastDay", "2026-12-10 09:00:00");
        store->flush();
        store->checkpoint();
        std::vector<double> frames;
        double checkpointMs = 0.0;
        for (auto _ : state) {
            frames.clear();
            for (int frame = 0; frame < kFrames; ++frame) {
                Clock::time_point t0 = Clock::now();
                store->setInt(fmt::format("level_{}_stars", frame % 70), 3);
                store->setFloat("Gold", static_cast<float>(frame));
                store->setInt("currentLevel", frame % 70 + 1);
                store->setString("lastQuest", "2026-12-10 00:00:00");
                const bool flushed = store->flush();
                frames.push_back(1e3 * bench::seconds(Clock::now() - t0));
                if (!flushed) {
                    state.SkipWithError("a flush failed");
                    break;
                }
            }
            Clock::time_point t0 = Clock::now();
            store->checkpoint();
            checkpointMs = 1e3 * bench::seconds(Clock::now() - t0);
            state.SetIterationTime(1e-3 * std::accumulate(frames.begin(), frames.end(), 0.0));
        }
        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        state.counters["frames"] = static_cast<double>(sorted.size());
        state.counters["max_ms"] = sorted.empty() ? 0.0 : sorted.back();
        state.counters["p99_ms"] = sorted.empty() ? 0.0 : sorted[sorted.size() * 99 / 100];
        state.counters["median_ms"] = bench::median(sorted);
        state.counters["checkpoint_ms"] = checkpointMs;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(StoreFrameFlush)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
