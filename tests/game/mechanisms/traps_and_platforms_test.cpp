#include "game/mechanisms/carrying_platform.hpp"
#include "game/mechanisms/pickups_and_doors.hpp"
#include "game/mechanisms/shuttle.hpp"
#include "game/mechanisms/trap_body.hpp"
#include "game/mechanisms/trap_trigger.hpp"

#include "mechanism_fixture.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/circle_collider2d.hpp"

namespace game {
namespace {

using testing::RefereedWorld;

class Traps : public RefereedWorld {
protected:
    Traps() { floor(-20.0f, 20.0f); }

    /// A trap hanging at (x, 5): its zone reaches from the body down to the floor.
    TrapTrigger& trap(float x) {
        engine::GameObject& root = block("Trap", "Untagged", {x, 2.5f}, {1.4f, 5.0f}, true);
        engine::GameObject& body = block("Spike", "black", {x, 5.0f}, {0.6f, 0.6f}, true, &root);
        body.addComponent<engine::Rigidbody2D>().bodyType = engine::RigidbodyType2D::Kinematic;
        body.addComponent<TrapBody>().enemy = &root;
        auto& trigger = root.addComponent<TrapTrigger>();
        trigger.enemyFall1 = &body;
        return trigger;
    }
    engine::GameObject& coin(engine::Vec2 at) {
        engine::GameObject& object = engine.createObject("Coin");
        object.transform().setPosition({at.x, at.y, 0.0f});
        object.addComponent<engine::CircleCollider2D>().isTrigger = true;
        object.addComponent<CoinPickup>().isFire = false;
        return object;
    }
};

TEST_F(Traps, ATrapWaitsThenFallsSteadilyThroughCoinsAndIsRemovedByTheGround) {
    auto& trigger = trap(0.0f);
    engine::Ref<engine::GameObject> root = &trigger.gameObject();
    engine::Ref<engine::GameObject> body = trigger.enemyFall1;
    engine::GameObject& gold = coin({0.0f, 2.5f});
    auto& fire = character<FireController>(-3.0f);
    engine.runFrames(60);
    EXPECT_FALSE(trigger.fall);  // its own zone and the coin beside it do nothing
    EXPECT_EQ(body->transform().position().y, 5.0f);

    hold(1.0f);
    for (int frame = 0; frame < 240 && !trigger.fall; ++frame) engine.step();
    ASSERT_TRUE(trigger.fall);
    hold(-1.0f);  // back out of the zone: the drop goes on regardless
    const float startY = body->transform().position().y;
    engine.runFrames(30);
    EXPECT_NEAR(body->transform().position().y, startY - 1.0f, 0.05f);  // 2 units per second
    EXPECT_TRUE(trigger.fall);

    engine.runFrames(150);  // through the coin, down to the floor
    EXPECT_FALSE(root);
    EXPECT_FALSE(body);
    EXPECT_TRUE(gold.activeInHierarchy());
    EXPECT_EQ(gold.transform().position().y, 2.5f);
    EXPECT_FALSE(fire.dead);
}

TEST_F(Traps, AFallingTrapKillsTheCharacterUnderItAndIsGone) {
    auto& trigger = trap(0.0f);
    engine::Ref<engine::GameObject> root = &trigger.gameObject();
    auto& ice = character<IceController>(0.0f);
    engine.runFrames(200);
    EXPECT_TRUE(ice.dead);
    EXPECT_FALSE(root);
}

TEST_F(Traps, ATrapWithoutItsPartsWarnsAndNeverCrashes) {
    engine::LogCapture capture;
    engine::GameObject& zone = block("Zone", "Untagged", {0.0f, 2.5f}, {1.4f, 5.0f}, true);
    auto& lonely = zone.addComponent<TrapTrigger>();
    engine::GameObject& spike = block("Spike", "black", {6.0f, 5.0f}, {0.6f, 0.6f}, true);
    spike.addComponent<engine::Rigidbody2D>().bodyType = engine::RigidbodyType2D::Kinematic;
    spike.addComponent<TrapBody>();
    // A trap whose falling body is removed while it falls just stops.
    auto& whole = trap(-6.0f);
    whole.fall = true;
    engine::Ref<engine::GameObject> fallingBody = whole.enemyFall1;
    engine.runFrames(10);
    engine.destroy(fallingBody.get());
    engine.runFrames(10);
    character<FireController>(0.0f);
    engine.runFrames(30);
    EXPECT_TRUE(lonely.fall);
    EXPECT_TRUE(capture.contains("TriggerEF on 'Zone': no enemyFall1", engine::LogLevel::Warning));
    EXPECT_TRUE(capture.contains("enemyFall on 'Spike': no enemy", engine::LogLevel::Warning));
    EXPECT_TRUE(whole.gameObject().activeInHierarchy());
}

class Platforms : public RefereedWorld {
protected:
    Platforms() { floor(-20.0f, -5.0f); }

    /// A solid platform (top at y = 0) under x, with a body so that it can be moved.
    engine::GameObject& platform(float x, float top = 0.0f) {
        engine::GameObject& object = block("Platform", "Ground", {x, top - 0.2f}, {3.0f, 0.4f});
        object.addComponent<engine::Rigidbody2D>().bodyType = engine::RigidbodyType2D::Kinematic;
        object.addComponent<CarryingPlatform>();
        return object;
    }
};

TEST_F(Platforms, APlatformCarriesWhoStandsOnItUntilTheyJumpOff) {
    engine::GameObject& ride = platform(0.0f);
    auto& fire = character<FireController>(0.0f, 0.1f);
    engine::GameObject& still = block("Pillar", "Ground", {0.0f, 5.0f}, {0.5f, 0.5f});  // static: never taken
    engine.runFrames(30);
    ASSERT_EQ(fire.transform().parent(), &ride.transform());
    EXPECT_EQ(still.transform().parent(), nullptr);

    const float offset = fire.transform().position().x - ride.transform().position().x;
    for (int frame = 0; frame < 60; ++frame) {
        ride.transform().translate({0.05f, 0.0f, 0.0f});
        engine.step();
    }
    EXPECT_NEAR(fire.transform().position().x - ride.transform().position().x, offset, 0.05f);
    EXPECT_NEAR(fire.transform().position().x, 3.0f, 0.1f);

    // A jump ends the contact: the character is let go to the top of the scene.
    packages::VirtualJoystick& stick = joystick();
    stick.setScriptedAxis(packages::Axis::Jump, 1.0f);
    engine.runFrames(10);
    stick.setScriptedAxis(packages::Axis::Jump, 0.0f);
    EXPECT_GT(fire.transform().position().y, 0.8f);
    EXPECT_EQ(fire.transform().parent(), nullptr);
}

TEST_F(Platforms, ARiderTakenByTheNextPlatformStaysOnIt) {
    engine::GameObject& first = platform(0.0f);
    engine::GameObject& second = platform(3.0f);
    // The fire character takes a surface only when it lands on it, so a wrong let-go would
    // leave it on the second platform without a parent.
    auto& fire = character<FireController>(0.5f, 0.1f);
    engine.runFrames(30);
    ASSERT_EQ(fire.transform().parent(), &first.transform());
    hold(1.0f);
    for (int frame = 0; frame < 120 && fire.transform().position().x < 3.5f; ++frame) engine.step();
    hold(0.0f);
    engine.runFrames(10);
    EXPECT_EQ(fire.transform().parent(), &second.transform());
}

}  // namespace
}  // namespace game
