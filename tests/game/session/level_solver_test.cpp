/*
 * Plays a written solution against a small level with engine physics and expects a win with three
 * stars. The script text is parsed, then moved into a runner that follows the level through
 * LevelSolverWorld and steers through the virtual joystick and the swap button. Each turn of the
 * loop goes world, runner, engine. The fixture places everything along x, so the distances in the
 * script depend on the positions given there.
 */
#include "game/session/level_solver.hpp"

#include "game/characters/character_controller.hpp"
#include "game/mechanisms/door_flags.hpp"
#include "game/mechanisms/pickups_and_doors.hpp"
#include "game/session/game_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/capsule_collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/store/key_value_store.hpp"
#include "packages/joystick/virtual_joystick.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

// A corridor level built in code: the ice character, its key and door on the left; the fire
// character, its key and door on the right. The solution walks each one through its key into
// its door, swapping control with the swap button in between.
class CorridorLevel : public ::testing::Test {
protected:
    CorridorLevel() {
        engine.setStore(store.get());
        engine::PhysicsWorld::of(engine);
        // The shared level objects come first, as the level template is placed before the map.
        engine::GameObject& referee = engine.createObject("GameManager");
        // Kept inactive until btnSwap is assigned, so the manager is already wired when its object
        // becomes active.
        referee.setActive(false);
        auto& manager = referee.addComponent<GameManager>();
        manager.btnSwap = &engine.createObject("Swap").addComponent<SwapButton>();
        referee.setActive(true);
        engine::GameObject& floor = engine.createObject("Floor");
        // Centred at y = -0.5 and 1 high, the floor has its top at y = 0 and runs from x = -20 to
        // 20.
        floor.transform().setPosition({0.0f, -0.5f});
        floor.addComponent<engine::BoxCollider2D>().size = {40.0f, 1.0f};
        character<FireController>("Fire", -2.0f, "Player");
        character<IceController>("Ice", -8.0f, "PlayerIce");
        trigger<FireKeyPickup>("Fire key", 0.0f, "KeyFire");
        trigger<IceKeyPickup>("Ice key", -7.0f, "KeyIce");
        trigger<FireDoor>("Fire door", 3.0f, "Untagged");
        trigger<IceDoor>("Ice door", -5.0f, "Untagged");
    }
    // The flags are reached without an engine, so they would outlive this one and carry over into
    // the next test.
    ~CorridorLevel() override { DoorFlags::clear(); }

    template <typename T>
    void character(const char* name, float x, const char* tag) {
        engine::GameObject& object = engine.createObject(name);
        object.setTag(tag);
        object.transform().setPosition({x, 0.5f});
        object.addComponent<engine::Rigidbody2D>().fixedRotation = true;
        auto& capsule = object.addComponent<engine::CapsuleCollider2D>();
        capsule.size = {0.6f, 1.0f};
        engine::GameObject& feet = engine.createObject("Feet", &object);
        // Half the capsule's height below its centre: 0.5 - 0.5 = 0, level with the top of the
        // floor.
        feet.transform().setLocalPosition({0.0f, -0.5f});
        object.addComponent<T>().groundCheck = &feet;
    }
    template <typename T>
    void trigger(const char* name, float x, const char* tag) {
        engine::GameObject& object = engine.createObject(name);
        object.setTag(tag);
        object.transform().setPosition({x, 1.0f});
        auto& box = object.addComponent<engine::BoxCollider2D>();
        box.size = {1.0f, 2.0f};
        // A trigger reports overlap without blocking; a solid key would stop its character short
        // of the door.
        box.isTrigger = true;
        object.addComponent<T>();
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
};

TEST_F(CorridorLevel, TheSolutionWinsThroughTheJoystickAndTheSwapButton) {
    std::string error;
    // The fire door spans x = 2.5 to 3.5, so a centre past 2.6 is inside it. The ice character
    // starts at -8 and meets its key at -7 before its door at -5.
    auto script = SolutionScript::parse(R"(
        control fire
        hold right until x>2.6
        wait 0.3                # come to a stop before handing over
        control ice
        hold right until won     # both stand in their doors: the level stops them
        expect win stars 3
    )",
                                        "corridor.solution", error);
    ASSERT_TRUE(script) << error;
    LevelSolverWorld world(engine);
    SolutionRunner runner(std::move(*script), world, packages::VirtualJoystick::of(engine));
    int frames = 0;
    // The cap of 1800 turns, 30 s at 60 frames a second, ends a stuck run, which then fails below
    // with the status still Running.
    for (; frames < 60 * 30 && runner.status() == SolutionRunner::Status::Running; ++frames) {
        world.frame();
        runner.update();
        engine.step();
    }
    EXPECT_EQ(runner.status(), SolutionRunner::Status::Won) << runner.message();
    EXPECT_EQ(runner.message(), "win stars=3");
    EXPECT_TRUE(FireController::tryInstance()->hasKey);
    EXPECT_TRUE(IceController::tryInstance()->hasKey);
}

}  // namespace
}  // namespace game
