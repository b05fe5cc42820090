// Save store costs: a set on the frame path (memory only) and a set made durable by flush().
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A store in a fresh temporary directory, removed afterwards.
class BenchStore {
public:
    BenchStore() {
        engine::log::setConsoleLevel(engine::LogLevel::Warning);
        std::string pattern = (std::filesystem::temp_directory_path() / "emberfrost-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) m_dir = pattern;
        engine::StoreOpenResult result = engine::KeyValueStore::open(m_dir / engine::kStoreFileName);
        m_store = result.takeStore();
        if (!m_store) m_error = result.error().message;
    }
    ~BenchStore() {
        m_store.reset();
        std::error_code ignored;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    engine::KeyValueStore* get() const { return m_store.get(); }
    const std::string& error() const { return m_error; }

private:
    std::filesystem::path m_dir;
    std::unique_ptr<engine::KeyValueStore> m_store;
    std::string m_error;
};

// Keys of a plausible save: a few hundred level and item entries.
std::vector<std::string> saveKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 256; ++i) keys.push_back(fmt::format("level_{}_stars", i));
    return keys;
}

void setOps(benchmark::State& state) {
    state.counters["ops"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_StoreSetWithoutFlush(benchmark::State& state) {
    BenchStore store;
    if (!store.get()) {
        state.SkipWithError(store.error().c_str());
        return;
    }
    const std::vector<std::string> keys = saveKeys();
    std::size_t next = 0;
    int value = 0;
    for (auto _ : state) {
        store.get()->setInt(keys[next], ++value);
        next = (next + 1) % keys.size();
    }
    setOps(state);
}
BENCHMARK(BM_StoreSetWithoutFlush);

void BM_StoreSetAndFlush(benchmark::State& state) {
    BenchStore store;
    if (!store.get()) {
        state.SkipWithError(store.error().c_str());
        return;
    }
    const std::vector<std::string> keys = saveKeys();
    std::size_t next = 0;
    int value = 0;
    for (auto _ : state) {
        store.get()->setInt(keys[next], ++value);
        if (!store.get()->flush()) {
            state.SkipWithError("flush failed");
            break;
        }
        next = (next + 1) % keys.size();
    }
    setOps(state);
}
// Wall time: the cost is the wait for the disk, which CPU time does not see.
BENCHMARK(BM_StoreSetAndFlush)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
