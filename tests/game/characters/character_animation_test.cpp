/*
 * Puts both characters on one floor and takes them in turn through the same moves, comparing the
 * name of the animator's state after each. The referee's flag decides which of them obeys the
 * input while the other stays in the world. The moves build on each other: a character has to be
 * back at rest before the jump, and landed before the other has its turn.
 */
#include "game/mechanisms/mechanism_fixture.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"

#include <string>

namespace game {
namespace {

using testing::RefereedWorld;

// The shipped characters on a floor: their animators follow what the body does — idle, run
// either way, jump, fall and land again — for the controlled one, whichever it is.
class CharacterAnimation : public RefereedWorld {
protected:
    // The assets are chosen before a test calls place, which asks for the characters by name.
    CharacterAnimation() { useShippedAssets(); }
};

TEST_F(CharacterAnimation, StatesFollowRunningJumpingAndFalling) {
    engine::LogCapture capture;
    floor(-20.0f, 20.0f);
    engine::GameObject* fire = place("FireCharacter", {-2.0f, 0.6f});
    engine::GameObject* ice = place("IceCharacter", {2.0f, 0.6f});
    ASSERT_TRUE(fire && ice);
    engine.runFrames(30);
    for (const auto& [object, prefix] : {std::pair{fire, std::string("Fire")}, std::pair{ice, std::string("Ice")}}) {
        SCOPED_TRACE(prefix);
        referee.fire = prefix == "Fire";
        engine::Animator* animator = object->getComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->currentStateName(), prefix + "Idle");
        for (float direction : {1.0f, -1.0f}) {
            hold(direction);
            engine.runFrames(20);
            EXPECT_EQ(animator->currentStateName(), prefix + "Run");
        }
        hold(0.0f);
        engine.runFrames(30);
        EXPECT_EQ(animator->currentStateName(), prefix + "Idle");

        pressJump();
        // Six frames are a tenth of a second, early enough for the body still to be rising.
        engine.runFrames(6);
        releaseJump();
        EXPECT_EQ(animator->currentStateName(), prefix + "Jump");
        bool fell = false;
        // The moment when rising turns to falling is not fixed here, so the state is checked after
        // each frame, for up to two seconds.
        for (int frame = 0; frame < 120 && !fell; ++frame) {
            engine.runFrames(1);
            fell = animator->currentStateName() == prefix + "Fall";
        }
        EXPECT_TRUE(fell);
        engine.runFrames(120);
        EXPECT_EQ(animator->currentStateName(), prefix + "Idle");
    }
    // The capture has been open since the start, so this covers placing the characters as well as
    // both rounds of moves.
    EXPECT_EQ(capture.count(engine::LogLevel::Warning) + capture.count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace game
