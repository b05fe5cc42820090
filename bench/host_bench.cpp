// What the ad system costs a frame of play: the desktop host and the ad request manager
// stepped with the engine (input and UI, no drawing), idle, and with the banner, a patch and
// the floating icon on screen (their placeholders laid out every frame). Counters:
// us_per_frame (the whole engine frame) and allocs_per_frame (target 0). The banner's 15 s
// refresh is pushed out of the measured frames: it rebuilds the strip once per period.
#include "allocation_counter.hpp"

#include "game/services/ads_manager.hpp"

#include "packages/host/desktop_host.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/render/render_system.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/ui_system.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

struct AdsFrame {
    AdsFrame() {
        engine::log::setConsoleLevel(engine::LogLevel::Error);
        engine.setStore(store.get());
        engine.addSystem<engine::RenderSystem>(engine, engine::RenderSettings{std::filesystem::temp_directory_path() / "emberfrost-host-bench-none"});
        engine.addSystem<engine::UiSystem>(engine);
        packages::HostSettings settings;
        settings.mode = packages::AdsMode::Instant;
        engine.addSystem<packages::DesktopHost>(engine, settings);
        game::registerAdsManager(engine.registry());
        ads = &engine.createObject("SDKManager").addComponent<game::AdsManager>();
        ads->bannerRefreshMaxTime = 1.0e9f;
        frames(2);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            input.beginFrame();
            engine.step();
        }
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    engine::Input& input = engine::Input::of(engine);
    game::AdsManager* ads = nullptr;
};

void measure(benchmark::State& state, AdsFrame& scene) {
    std::size_t frames = 0;
    std::size_t allocations = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        heap::AllocationScope scope;
        scene.frames(1);
        allocations += scope.count();
        ++frames;
    }
    const double elapsed = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
    state.counters["us_per_frame"] = elapsed / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

void adsIdleFrame(benchmark::State& state) {
    AdsFrame scene;
    measure(state, scene);
}
BENCHMARK(adsIdleFrame)->Unit(benchmark::kMicrosecond);

void adsWithPlaceholdersFrame(benchmark::State& state) {
    AdsFrame scene;
    scene.ads->showBanner(game::ad_positions::kBanner1);
    scene.ads->requestWaterFallPatchAd(game::ad_positions::kPatch1, nullptr);
    scene.ads->showFloatIcon();
    scene.frames(3);  // shown, laid out, texts rendered
    measure(state, scene);
}
BENCHMARK(adsWithPlaceholdersFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
