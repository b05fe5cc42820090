// Building the world map of 70 level buttons as the home scene does: the WorldMap template
// (loaded once, as the scene loader keeps it) copied under a canvas, then the frame in which
// the map numbers its buttons, reads every level's stars from the save store, sets each
// button's state and the UI lays it out. Counter: ms_per_build (target <= 5). The second
// benchmark is the same frame drawn by the software renderer, as the player first sees it:
// the 73 labels are rendered into their images there.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resources.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/game_components.hpp"
#include "game/meta/map_controller.hpp"
#include "game/session/game_config.hpp"
#include "game/session/level_names.hpp"
#include "packages/package_components.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The baked assets beside the app of the same build (sprites as PNG), else the sources.
engine::Resources bakedAssets() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    std::filesystem::path app = error ? std::filesystem::path("/nonexistent") : self.parent_path().parent_path() / "app";
    return engine::Resources(*engine::Resources::locateRoot(std::nullopt, app));
}

struct WorldMapHome {
    explicit WorldMapHome(bool drawn) : resources(bakedAssets()) {
        engine::log::setConsoleLevel(engine::LogLevel::Error);
        engine::registerEngineComponents(engine.registry());
        packages::registerPackageComponents(engine.registry());
        game::registerGameComponents(engine.registry());
        engine.setStore(store.get());
        std::string error;
        if (drawn) {
            auto& render = engine.addSystem<engine::RenderSystem>(engine, engine::RenderSettings{resources.pathOf("sprites")});
            if (!render.useSoftwareTarget(error, true)) engine::log::error("bench: {}", error);
        }
        engine.addSystem<engine::UiSystem>(engine);
        game::GameConfig config(*store);
        config.setLevelUnlock(44);
        for (int level = 1; level <= 44; ++level) config.setStarLevel(game::sceneNameForLevel(level), 1 + level % 3);
        engine::GameObject& view = engine.createObject("Main Camera");
        view.setTag("MainCamera");
        view.addComponent<engine::Camera>();
        canvas = &engine.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        original = loader.prefab("WorldMap", error);
        if (!original) engine::log::error("bench: {}", error);
    }

    void build() {
        map = engine.instantiate(*original, &canvas->transform());
        frame();
    }
    void tearDown() {
        engine.destroy(map);
        frame();
    }
    void frame() {
        input.beginFrame();
        engine.step();
    }

    engine::Engine engine;
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Resources resources;
    engine::SceneFileLoader loader{engine, resources};
    engine::Input& input = engine::Input::of(engine);
    engine::GameObject* canvas = nullptr;
    const engine::GameObject* original = nullptr;
    engine::GameObject* map = nullptr;
};

void measureBuilds(benchmark::State& state, bool drawn) {
    WorldMapHome home(drawn);
    if (!home.original) {
        state.SkipWithError("no WorldMap template");
        return;
    }
    double total = 0.0;
    std::size_t builds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        home.build();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        ++builds;
        state.PauseTiming();
        auto* controller = home.map->getComponentInChildren<game::MapController>();
        if (!controller || controller->getMapLevelButtons().size() != 70) state.SkipWithError("the map did not build");
        home.tearDown();
        state.ResumeTiming();
    }
    state.counters["ms_per_build"] = builds ? total / static_cast<double>(builds) : 0.0;
}

void worldMapBuild(benchmark::State& state) {
    measureBuilds(state, false);
}
BENCHMARK(worldMapBuild)->Unit(benchmark::kMillisecond);

void worldMapBuildDrawn(benchmark::State& state) {
    measureBuilds(state, true);
}
BENCHMARK(worldMapBuildDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
