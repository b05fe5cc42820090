// Checks every level map under an asset folder: each must parse and build into a scene with
// the game's templates and components. Prints one line per map; exits 1 when any fails.
// Usage: level_check ASSET_DIR
#include "game/game_components.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/io/level_builder.hpp"
#include "engine/io/resources.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/io/tiled_map.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/tile_chains.hpp"
#include "packages/package_components.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 2) {
        std::cerr << "usage: level_check ASSET_DIR\n";
        return 2;
    }
    fs::path root = argv[1];
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        std::cerr << "level_check: no asset folder " << root.string() << "\n";
        return 2;
    }
    engine::log::setConsoleLevel(engine::LogLevel::Error);
    std::vector<fs::path> maps;
    if (fs::is_directory(root / "levels", error)) {
        for (const auto& entry : fs::directory_iterator(root / "levels", error)) {
            if (entry.path().extension() == ".tmj") maps.push_back(entry.path());
        }
    }
    std::sort(maps.begin(), maps.end());
    int failures = 0;
    for (const fs::path& path : maps) {
        engine::Engine engine;
        engine::registerEngineComponents(engine.registry());
        packages::registerPackageComponents(engine.registry());
        game::registerGameComponents(engine.registry());
        engine::PhysicsWorld::of(engine);
        engine::Resources resources(root);
        engine::SceneFileLoader loader(engine, resources);
        engine::LevelBuilder builder(engine, loader, engine::addChainColliders);
        std::string relative = "levels/" + path.filename().string();
        std::string problem;
        std::optional<std::string> text = resources.readText(relative, problem);
        std::optional<engine::TiledMap> map;
        if (text) {
            auto readTemplate = [&resources](const std::string& name, std::string& templateError) {
                return resources.readText("levels/" + name, templateError);
            };
            map = engine::parseTiledMap(*text, relative, readTemplate, problem);
        }
        engine::Scene scratch(engine, path.stem().string(), -1, engine::Scene::Kind::Regular);
        if (map && builder.build(*map, relative, scratch, problem)) {
            std::cout << "ok    " << relative << "\n";
        } else {
            std::cout << "FAIL  " << problem << "\n";
            ++failures;
        }
    }
    std::cout << maps.size() << " maps checked, " << failures << " failed\n";
    return failures == 0 ? 0 : 1;
}
