#include "game/mechanisms/levers.hpp"

#include "game/mechanisms/gate_motion.hpp"

#include "mechanism_fixture.hpp"

#include <cmath>

namespace game {
namespace {

using engine::Vec2;

class Levers : public testing::MechanismWorld {};

TEST_F(Levers, TheSideComesFromTheTiltBroughtIntoTheHalfTurn) {
    struct Case {
        float tilt;
        bool open;
    };
    // Level and clockwise keep the gate at rest; a turn past half a turn counts the short way
    // round (a quaternion's sign would call 270° counter-clockwise).
    const Case cases[] = {{0.0f, false},   {-30.0f, false}, {30.0f, true},  {179.0f, true},
                          {270.0f, false}, {-200.0f, true}, {400.0f, true}, {-181.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tilt);
        engine::GameObject& leverObject = engine.createObject("lever");
        leverObject.transform().setRotation(c.tilt);
        auto& lever = leverObject.addComponent<Lever>();
        engine::GameObject& gate = engine.createObject("gate");
        lever.gate = &gate;
        lever.gateRest = &marker("rest", {0.0f, 0.0f}, &leverObject);
        lever.gateOpen = &marker("open", {0.0f, 1.5f}, &leverObject);
        engine.runFrames(120);
        EXPECT_EQ(lever.tiltedCounterClockwise(), c.open);
        EXPECT_TRUE(near(gate.transform().position(), {0.0f, c.open ? 1.5f : 0.0f}));
        engine.destroy(&leverObject);
        engine.destroy(&gate);
        engine.step();
    }
}

TEST_F(Levers, WithoutAGateTheLeverTurnsTwoMirrors) {
    engine::GameObject& leverObject = engine.createObject("lever");
    auto& lever = leverObject.addComponent<Lever>();
    engine::GameObject& first = engine.createObject("mirror 1");
    engine::GameObject& second = engine.createObject("mirror 2");
    lever.mirror = &first;
    lever.mirror2 = &second;
    engine.runFrames(60);
    // Each frame takes the frame time's fraction of what is left: about e^-1 after a second.
    EXPECT_NEAR(first.transform().rotation(), 90.0f * (1.0f - std::pow(1.0f - 1.0f / 60.0f, 60.0f)), 0.5f);
    engine.runFrames(600);
    EXPECT_NEAR(first.transform().rotation(), 90.0f, 0.1f);
    EXPECT_NEAR(second.transform().rotation(), 90.0f, 0.1f);

    leverObject.transform().setRotation(25.0f);
    engine.runFrames(900);
    EXPECT_NEAR(normalizedAngle(first.transform().rotation()), 0.0f, 0.1f);
    EXPECT_NEAR(normalizedAngle(second.transform().rotation()), -90.0f, 0.1f);
}

// A character pushing through the lever from either side tips it over; walking away does not.
TEST_F(Levers, ACharacterWalkingIntoTheLeverTipsItOver) {
    engine::BoxCollider2D& stick = box("lever", {0.0f, 0.0f}, {0.6f, 1.5f}, "Untagged", engine::RigidbodyType2D::Kinematic, true);
    auto& push = stick.gameObject().addComponent<LeverPush>();
    auto& lever = stick.gameObject().addComponent<Lever>();
    engine::BoxCollider2D& walker = box("fire", {-3.0f, 0.0f}, {0.5f, 1.0f}, "Player", engine::RigidbodyType2D::Kinematic);
    auto* body = walker.gameObject().getComponent<engine::Rigidbody2D>();
    engine.step();
    EXPECT_FALSE(lever.tiltedCounterClockwise());

    body->setVelocity({-2.0f, 0.0f});  // walking away, left of the pivot
    engine.runFrames(30);
    EXPECT_NEAR(normalizedAngle(stick.transform().rotation()), 0.0f, 1e-3f);

    body->setVelocity({3.0f, 0.0f});  // through it towards the right
    engine.runFrames(120);
    EXPECT_NEAR(normalizedAngle(stick.transform().rotation()), -push.maxTilt, 1e-3f);
    EXPECT_FALSE(lever.tiltedCounterClockwise());

    body->setVelocity({-3.0f, 0.0f});  // and back from the right
    engine.runFrames(120);
    EXPECT_NEAR(normalizedAngle(stick.transform().rotation()), push.maxTilt, 1e-3f);
    EXPECT_TRUE(lever.tiltedCounterClockwise());
}

}  // namespace
}  // namespace game
