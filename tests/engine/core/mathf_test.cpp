/*
 * Checks the float, Vec2 and Vec3 helpers for stepping, damping, angles, wrapping and
 * interpolation. Exact comparison is used where landing on a value is the point, as callers may
 * loop until position equals target, and tolerances are used where rounding is expected. Smooth
 * damping keeps its state in a velocity that the caller owns and passes back in on each frame, so
 * those tests check the velocity along with the position.
 */
#include "engine/core/mathf.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

using namespace engine::mathf;

// The meaning of a, b and c depends on the test: current, target and largest step for moveTowards,
// but from, to and t for lerpAngle.
struct ScalarCase {
    const char* name;
    float a, b, c;
    float expected;
};

TEST(Mathf, MoveTowardsLandsExactlyAndNeverOvershoots) {
    const ScalarCase cases[] = {
        {"step short of target", 0.0f, 10.0f, 3.0f, 3.0f},
        {"last step lands on target", 9.0f, 10.0f, 3.0f, 10.0f},
        {"downwards", 10.0f, 0.0f, 4.0f, 6.0f},
        // 0.1 + 0.2 in float is 0.3000001: only returning the target itself lands exactly.
        {"float sum would miss", 0.1f, 0.3f, 0.2f, 0.3f},
        {"already there", 5.0f, 5.0f, 1.0f, 5.0f},
        {"negative step moves away", 0.0f, 10.0f, -1.0f, -1.0f},
    };
    for (const ScalarCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(moveTowards(c.a, c.b, c.c), c.expected);
    }
}

TEST(Mathf, VectorMoveTowardsReachesTargetExactlyBySteps) {
    Vec3 target{3.3f, -1.7f, 0.4f};
    Vec3 position{};
    int steps = 0;
    // The loop ends only on exact equality, and the step limit keeps a helper that never quite
    // arrives from hanging the test.
    while (position != target && steps < 100) {
        Vec3 next = moveTowards(position, target, 0.25f);
        EXPECT_LE((next - position).length(), 0.25f + 1e-6f);
        position = next;
        ++steps;
    }
    EXPECT_EQ(position, target);
    // The distance is sqrt(10.89 + 2.89 + 0.16), about 3.73. Fourteen steps cover 3.5 and the
    // fifteenth covers the rest.
    EXPECT_EQ(steps, 15);  // ceil(3.73 / 0.25)

    // The distance is exactly 5, so a step of the same size must arrive. A step of 1 goes a fifth
    // of the way, to (0.6, 0.8).
    EXPECT_EQ(moveTowards(Vec2{0, 0}, Vec2{3, 4}, 5.0f), (Vec2{3, 4}));
    Vec2 partial = moveTowards(Vec2{0, 0}, Vec2{3, 4}, 1.0f);
    EXPECT_FLOAT_EQ(partial.x, 0.6f);
    EXPECT_FLOAT_EQ(partial.y, 0.8f);
}

TEST(Mathf, MoveTowardsAngleTakesTheShortWayAndLandsOnTarget) {
    // The short way from 350 to 10 is +20 degrees, so a step of 5 gives 355, while a step of 30
    // would pass the target and returns it instead.
    EXPECT_FLOAT_EQ(moveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    EXPECT_EQ(moveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);  // the target, not 370
    EXPECT_FLOAT_EQ(moveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    float position = 0.0f;
    float velocity = 0.0f;
    float previous = position;
    for (int frame = 0; frame < 300; ++frame) {
        position = smoothDamp(position, 10.0f, velocity, 0.3f, 0.02f);
        // Checked on each frame, since an overshoot that later settles would not show in the final
        // position.
        ASSERT_LE(position, 10.0f) << "frame " << frame;
        ASSERT_GE(position, previous) << "frame " << frame;
        previous = position;
    }
    EXPECT_NEAR(position, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);
}

TEST(Mathf, SmoothDampCarriesMomentumInItsVelocityState) {
    // Moving away fast, the spring first keeps going the wrong way before turning back.
    float velocity = -20.0f;
    float position = smoothDamp(0.0f, 10.0f, velocity, 0.3f, 0.02f);
    // The starting speed alone would move it -20 * 0.02 = -0.4. The pull towards 10 weakens that,
    // which shows as a velocity above -20.
    EXPECT_LT(position, 0.0f);
    EXPECT_GT(velocity, -20.0f);

    // A large step that would jump past the target stops on it with no velocity left.
    velocity = 100.0f;
    EXPECT_EQ(smoothDamp(9.9f, 10.0f, velocity, 0.3f, 0.5f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(Mathf, SmoothDampRespectsMaxSpeed) {
    float position = 0.0f;
    float velocity = 0.0f;
    for (int frame = 0; frame < 20; ++frame) {
        float next = smoothDamp(position, 100.0f, velocity, 0.1f, 0.02f, 5.0f);
        // The speed limit allows 5 * 0.02 = 0.1 per frame. Twenty frames cover at most about 2 of
        // the 100 units, so the limit matters throughout.
        EXPECT_LE(next - position, 5.0f * 0.02f + 1e-4f);
        position = next;
    }
}

TEST(Mathf, SmoothDampOnPausedFrameKeepsStateFinite) {
    // deltaTime 0 (time scale 0) at rest on the target must not turn the velocity into NaN.
    float velocity = 0.0f;
    EXPECT_EQ(smoothDamp(10.0f, 10.0f, velocity, 0.3f, 0.0f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);
    // In mid-motion a zero-length frame must also keep the velocity, so that movement resumes
    // after the pause at the same speed.
    velocity = 2.0f;
    EXPECT_EQ(smoothDamp(3.0f, 10.0f, velocity, 0.3f, 0.0f), 3.0f);
    EXPECT_EQ(velocity, 2.0f);

    Vec3 velocity3{};
    EXPECT_EQ(smoothDamp(Vec3{1, 2, 3}, Vec3{1, 2, 3}, velocity3, 0.2f, 0.0f), (Vec3{1, 2, 3}));
    EXPECT_EQ(velocity3, Vec3{});
}

TEST(Mathf, VectorSmoothDampStaysOnItsSideOfTheTarget) {
    Vec3 target{4.0f, -2.0f, 1.0f};
    Vec3 position{};
    Vec3 velocity{};
    for (int frame = 0; frame < 400; ++frame) {
        position = smoothDamp(position, target, velocity, 0.2f, 0.02f);
        // The start is the origin, so the original offset equals the target. A negative dot
        // product of the two would mean that the position had gone past it.
        Vec3 remaining = target - position;
        // Never past the target: the remaining offset keeps pointing the original way.
        ASSERT_GE(remaining.x * 4.0f + remaining.y * -2.0f + remaining.z * 1.0f, 0.0f) << "frame " << frame;
    }
    EXPECT_TRUE(samePosition(position, target) || (target - position).length() < 1e-4f);

    Vec2 position2{};
    Vec2 velocity2{};
    for (int frame = 0; frame < 400; ++frame) position2 = smoothDamp(position2, Vec2{1, 1}, velocity2, 0.1f, 0.02f);
    EXPECT_NEAR(position2.x, 1.0f, 1e-4f);
    EXPECT_NEAR(position2.y, 1.0f, 1e-4f);
}

TEST(Mathf, AngleHelpersWrapAcross360) {
    // Results continue from the first angle and are not wrapped into 0 to 360: halfway from 350 to
    // 10 is 350 + 10 = 360. From 0 to 190 the short way is -170, and from -720 to 10 it is +10,
    // giving -710.
    const ScalarCase cases[] = {
        {"lerpAngle forwards across 0", 350.0f, 10.0f, 0.5f, 360.0f},
        {"lerpAngle backwards across 0", 10.0f, 350.0f, 0.5f, 0.0f},
        {"lerpAngle picks the short side", 0.0f, 190.0f, 1.0f, -170.0f},
        {"lerpAngle clamps t", 0.0f, 90.0f, 2.0f, 90.0f},
        {"lerpAngle over several turns", -720.0f, 10.0f, 1.0f, -710.0f},
    };
    for (const ScalarCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(lerpAngle(c.a, c.b, c.c), c.expected);
    }
    // The difference of -990 degrees gains three full turns and becomes 90. An exact half turn is
    // reported as +180 whichever sign it came with.
    EXPECT_FLOAT_EQ(deltaAngle(1080.0f, 90.0f), 90.0f);
    EXPECT_FLOAT_EQ(deltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_FLOAT_EQ(deltaAngle(0.0f, -180.0f), 180.0f);
}

TEST(Mathf, RepeatAndPingPongWrapNegatives) {
    struct Case {
        float t, length, repeated, bounced;
    };
    // The bounced value follows a wave of period twice the length: for t = -1 and length 3, -1
    // wraps to 5 within 6, and 3 - |5 - 3| = 1. The length itself repeats to 0 but bounces to 3.
    const Case cases[] = {
        {5.5f, 2.0f, 1.5f, 1.5f},
        {-1.0f, 3.0f, 2.0f, 1.0f},
        {-3.0f, 3.0f, 0.0f, 3.0f},
        {3.0f, 3.0f, 0.0f, 3.0f},
        {-0.25f, 1.0f, 0.75f, 0.25f},
        {7.0f, 0.0f, 0.0f, 0.0f},  // no length: 0, not NaN
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t << " length=" << c.length);
        EXPECT_FLOAT_EQ(repeat(c.t, c.length), c.repeated);
        EXPECT_FLOAT_EQ(pingPong(c.t, c.length), c.bounced);
    }
}

TEST(Mathf, ClampAndInterpolation) {
    EXPECT_EQ(clamp01(-0.5f), 0.0f);
    EXPECT_EQ(clamp01(0.25f), 0.25f);
    EXPECT_EQ(clamp01(1.5f), 1.0f);
    EXPECT_EQ(clamp(5, 1, 3), 3);
    // lerp limits t to 0..1, so 1.5 stops at the end value 4, while lerpUnclamped carries on to 5.
    EXPECT_EQ(lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(lerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(inverseLerp(0.0f, 10.0f, 5.0f), 0.5f);
    EXPECT_EQ(inverseLerp(0.0f, 10.0f, 20.0f), 1.0f);
    // Equal ends leave no range to divide by, and the result is 0, not NaN.
    EXPECT_EQ(inverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
    // Zero of either sign counts as positive, so sign never returns 0.
    EXPECT_EQ(sign(0.0f), 1.0f);
    EXPECT_EQ(sign(-0.0f), 1.0f);
    EXPECT_EQ(sign(-2.0f), -1.0f);
    EXPECT_TRUE(approximately(1.0f, 1.0000001f));
    // The tolerance grows with the size of the values: 0.5 apart is close at a million, while 1e-7
    // is not close to zero.
    EXPECT_TRUE(approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(approximately(0.0f, 1e-7f));
    EXPECT_TRUE(approximately(0.0f, 0.0f));
}

TEST(Mathf, SlerpTurnsDirectionAndInterpolatesLength) {
    Vec3 half = slerp(Vec3{1, 0, 0}, Vec3{0, 2, 0}, 0.5f);
    // Halfway, the length is the mean of 1 and 2 and the direction is at 45 degrees, so x and y
    // are both 1.5 * sqrt(0.5), about 1.06.
    float diagonal = 1.5f * std::sqrt(0.5f);
    EXPECT_NEAR(half.x, diagonal, 1e-5f);
    EXPECT_NEAR(half.y, diagonal, 1e-5f);
    EXPECT_NEAR(half.z, 0.0f, 1e-6f);
    EXPECT_EQ(slerp(Vec3{1, 0, 0}, Vec3{0, 2, 0}, 3.0f).y, 2.0f);

    // Opposite directions still turn through a perpendicular instead of collapsing to zero.
    Vec3 opposite = slerp(Vec3{1, 0, 0}, Vec3{-1, 0, 0}, 0.5f);
    EXPECT_NEAR(opposite.length(), 1.0f, 1e-5f);
    // Any perpendicular will do in 3D, so only the length and the lack of an x part are checked.
    EXPECT_NEAR(opposite.x, 0.0f, 1e-5f);

    // A zero vector has no direction to turn from. The result keeps the other vector's direction
    // at half its length.
    EXPECT_EQ(slerp(Vec3{}, Vec3{2, 0, 0}, 0.5f), (Vec3{1, 0, 0}));

    Vec2 quarter = slerp(Vec2{2, 0}, Vec2{0, 2}, 0.5f);
    EXPECT_NEAR(quarter.x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(quarter.y, std::sqrt(2.0f), 1e-5f);
    for (Vec2 from : {Vec2{1, 0}, Vec2{-1, 0}}) {
        Vec2 turned = slerp(from, -from, 0.5f);
        // For unit vectors a cross product of 1 means a quarter turn counter-clockwise: (1, 0)
        // goes to (0, 1), and (-1, 0) goes to (0, -1).
        EXPECT_NEAR(from.cross(turned), 1.0f, 1e-5f);  // counter-clockwise either way round
    }
}

}  // namespace
}  // namespace engine
