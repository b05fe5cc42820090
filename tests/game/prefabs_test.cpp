#include "game/game_components.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/io/resources.hpp"
#include "engine/io/scene_file.hpp"
#include "packages/package_components.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace game {
namespace {

// Every template the game ships loads without an error or a warning (an unknown component
// or field in a template is a typo that would silently drop behaviour).
TEST(ShippedTemplates, EveryPrefabLoadsCleanly) {
    auto root = engine::Resources::locateRoot(std::nullopt, "/nonexistent");
    ASSERT_TRUE(root);
    engine::Engine engine;
    engine::registerEngineComponents(engine.registry());
    packages::registerPackageComponents(engine.registry());
    registerGameComponents(engine.registry());
    engine::Resources resources(*root);
    engine::SceneFileLoader loader(engine, resources);
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(*root / "prefabs")) {
        std::string file = entry.path().filename().string();
        if (!file.ends_with(".prefab.json")) continue;
        std::string name = file.substr(0, file.size() - std::string(".prefab.json").size());
        SCOPED_TRACE(name);
        engine::LogCapture capture;
        std::string error;
        EXPECT_NE(loader.prefab(name, error), nullptr) << error;
        EXPECT_EQ(capture.count(engine::LogLevel::Warning) + capture.count(engine::LogLevel::Error), 0u);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace game
