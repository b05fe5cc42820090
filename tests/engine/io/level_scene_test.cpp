#include "engine/core/engine.hpp"
#include "engine/io/level_builder.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/edge_collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/register_physics.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/physics/tile_chains.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

// A level from a build list: shared objects from the "Level" template, ground from a solid
// tile layer as chains, and a crate from the map that falls and lands on the ground.
TEST(LevelScene, MapAndSharedTemplateBuildAPlayableScene) {
    auto root = std::filesystem::temp_directory_path() / ("level-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "levels");
    std::filesystem::create_directories(root / "prefabs");
    std::ofstream(root / "scenes" / "build.json") << R"(["Forest1"])";
    std::ofstream(root / "prefabs" / "Level.prefab.json") << R"({"objects": [{"name": "Shared"}]})";
    std::ofstream(root / "prefabs" / "Crate.prefab.json") << R"({"objects": [{"name": "Crate", "components": [
        {"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "fields": {"size": [1, 1]}}]}]})";
    // 6 x 4 tiles: a floor two tiles thick with a step on the right; a crate above the floor.
    std::ofstream(root / "levels" / "Forest1.tmj") << R"({"width": 6, "height": 4, "tilewidth": 32, "tileheight": 32,
        "layers": [
          {"type": "tilelayer", "name": "Ground", "properties": [{"name": "solid", "type": "bool", "value": true},
                                                                 {"name": "sprite", "type": "string", "value": "stone_tile"}],
           "data": [0,0,0,0,0,0, 0,0,0,0,0,1, 1,1,1,1,1,1, 1,1,1,1,1,1]},
          {"type": "objectgroup", "name": "Things", "objects": [
           {"id": 1, "type": "Crate", "x": 64, "y": 0, "width": 32, "height": 32}]}]})";

    {
        Engine engine;
        registerPhysicsComponents(engine.registry());
        PhysicsWorld::of(engine);
        Resources resources(root);
        SceneFileLoader loader(engine, resources);
        LevelBuilder builder(engine, loader, addChainColliders);
        std::string error;
        ASSERT_TRUE(loader.addBuildScenes(error, &builder)) << error;
        ASSERT_TRUE(engine.loadScene("Forest1"));
        engine.step();
        ASSERT_EQ(engine.activeScene().name(), "Forest1");
        EXPECT_NE(engine.find("Shared"), nullptr);
        GameObject* ground = engine.find("Ground");
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->getComponents<EdgeCollider2D>().size(), 1u);  // one outline for the floor and step
        EXPECT_EQ(ground->getComponentsInChildren<SpriteRenderer>().size(), 13u);  // a picture per tile
        EXPECT_TRUE(samePosition(ground->transform().child(0)->position(), Vec3{0.5f, 0.5f}));
        GameObject* crate = engine.find("Crate");
        ASSERT_NE(crate, nullptr);
        EXPECT_NEAR(crate->transform().position().y, 3.5f, 1e-4f);
        engine.runFrames(180);
        EXPECT_NEAR(crate->transform().position().y, 2.5f, 0.05f);  // resting on the floor (top at 2)
        EXPECT_NEAR(crate->transform().position().x, 2.5f, 0.05f);
    }
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace engine
