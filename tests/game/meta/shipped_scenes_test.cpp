#include "game/game_components.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/io/resources.hpp"
#include "engine/io/scene_file.hpp"
#include "packages/package_components.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

// The menu scenes build without an error or a warning: an unknown component, field or
// reference in a scene file is a typo that would silently drop behaviour.
TEST(ShippedScenes, MenuScenesBuildCleanly) {
    auto root = engine::Resources::locateRoot(std::nullopt, "/nonexistent");
    ASSERT_TRUE(root);
    engine::Engine engine;
    engine::registerEngineComponents(engine.registry());
    packages::registerPackageComponents(engine.registry());
    registerGameComponents(engine.registry());
    engine::Resources resources(*root);
    engine::SceneFileLoader loader(engine, resources);
    for (const char* name : {"LoadingScreen", "Home"}) {
        SCOPED_TRACE(name);
        std::string file = std::string("scenes/") + name + ".scene.json";
        std::string error;
        std::optional<std::string> text = resources.readText(file, error);
        ASSERT_TRUE(text) << error;
        engine::Scene scene(engine, name, -1, engine::Scene::Kind::Regular);
        engine::LogCapture capture;
        EXPECT_TRUE(loader.buildScene(file, *text, scene, error)) << error;
        EXPECT_EQ(capture.count(engine::LogLevel::Warning) + capture.count(engine::LogLevel::Error), 0u);
    }
}

}  // namespace
}  // namespace game
