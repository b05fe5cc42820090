#include "game/mechanisms/slope.hpp"

#include "level_fixture.hpp"

#include "engine/physics/polygon_collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace game {
namespace {

using testing::LevelWorld;
using testing::ramp;

// Ground with its top at y = 2 and a plateau (x 10..16) with its top at y = 4.
const std::vector<std::string> kPlateau = {
    "#..................#", "#..................#", "#..................#", "#.........######...#",
    "#.........######...#", "####################", "####################",
};

struct Ramp {
    const char* name;
    float foot;  // x where it leaves the ground; it reaches the plateau at x = 10
};
const Ramp kRamps[] = {{"45 degrees", 8.0f}, {"26.6 degrees", 6.0f}};

float surfaceAt(const Ramp& slope, float x) {
    return 2.0f + std::clamp((x - slope.foot) / (10.0f - slope.foot), 0.0f, 1.0f) * 2.0f;
}

class Slopes : public LevelWorld {};

TEST(SlopeShape, FitsOnlyRightTrianglesWithAFlatBase) {
    struct Case {
        std::vector<engine::Vec2> points;
        bool fits;
        bool risesRight;
    };
    const Case cases[] = {
        {{{0, 0}, {2, 0}, {2, 1}}, true, true},
        {{{0, 0}, {-2, 0}, {-2, 1}}, true, false},  // drawn leftwards from its foot
        {{{2, 1}, {0, 0}, {2, 0}}, true, true},     // any order
        {{{0, 0}, {2, 0}, {1, 1}}, false, false},   // a peak, not a ramp
        {{{0, 0}, {2, 1}, {2, 2}}, false, false},   // no flat base
        {{{0, 0}, {2, 0}, {2, 1}, {0, 1}}, false, false},
        {{{0, 0}, {0, 0}, {0, 1}}, false, false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(::testing::PrintToString(item.points.size()) + " points, second at x " +
                     ::testing::PrintToString(item.points[1].x) + ", y " + ::testing::PrintToString(item.points[1].y));
        engine::Rect bounds;
        bool risesRight = false;
        EXPECT_EQ(Slope::fitTriangle(item.points, bounds, risesRight), item.fits);
        if (item.fits) {
            EXPECT_EQ(risesRight, item.risesRight);
        }
    }
}

TEST_F(Slopes, TheRampsPictureCoversItsTriangle) {
    load(kPlateau, {ramp(10.0f, 2.0f, 8.0f, 2.0f)});  // drawn leftwards, high at its left end
    auto* slope = engine.findObjectOfType<Slope>();
    ASSERT_NE(slope, nullptr);
    auto* sprite = slope->getComponent<engine::SpriteRenderer>();
    EXPECT_FLOAT_EQ(sprite->size.x, 2.0f);
    EXPECT_FLOAT_EQ(sprite->size.y, 2.0f);
    EXPECT_FLOAT_EQ(sprite->pivot.x, 1.0f);  // the object stands at the triangle's right corner
    EXPECT_FLOAT_EQ(sprite->pivot.y, 0.0f);
    EXPECT_TRUE(sprite->flipX);  // the picture climbs to the right: mirrored
}

TEST_F(Slopes, ACharacterStandingOnARampStaysPut) {
    for (const Ramp& slope : kRamps) {
        for (bool controlled : {true, false}) {
            SCOPED_TRACE(std::string(slope.name) + (controlled ? ", controlled" : ", left alone"));
            float x = (slope.foot + 10.0f) * 0.5f;
            load(kPlateau, {ramp(slope.foot, 2.0f, 10.0f, 2.0f), {"FireCharacter", x, surfaceAt(slope, x) + 0.8f}});
            referee.fire = controlled;
            auto* fire = loaded<FireController>();
            ASSERT_NE(fire, nullptr);
            engine.runFrames(60);
            float settled = fire->transform().position().x;
            engine.runFrames(120);
            EXPECT_NEAR(fire->transform().position().x, settled, 0.02f);
            EXPECT_NEAR(fire->transform().position().x, x, 0.1f);
            CharacterReferee::uninstall(&referee);
        }
    }
}

TEST_F(Slopes, ACharacterClimbsOntoThePlateauWithoutTakingOffAndRunsBackDownOnTheRamp) {
    for (const Ramp& slope : kRamps) {
        SCOPED_TRACE(slope.name);
        load(kPlateau, {ramp(slope.foot, 2.0f, 10.0f, 2.0f), {"IceCharacter", 3.0f, 2.6f}});
        referee.fire = false;
        auto* ice = loaded<IceController>();
        ASSERT_NE(ice, nullptr);
        engine.runFrames(20);
        hold(1.0f);
        float highestOverCrest = 0.0f;
        for (int frame = 0; frame < 180 && ice->transform().position().x < 13.0f; ++frame) {
            engine.step();
            engine::Vec3 at = ice->transform().position();
            if (at.x > 9.5f) highestOverCrest = std::max(highestOverCrest, at.y);
        }
        hold(0.0f);
        EXPECT_GT(ice->transform().position().x, 13.0f);
        EXPECT_LT(highestOverCrest, 4.55f + 0.2f);  // standing on the plateau is 4.55
        engine.runFrames(30);
        EXPECT_NEAR(ice->transform().position().y, 4.55f, 0.05f);

        // Down again: the character keeps to the ramp instead of flying off its top.
        hold(-1.0f);
        float farthestAbove = 0.0f;
        for (int frame = 0; frame < 180 && ice->transform().position().x > 3.0f; ++frame) {
            engine.step();
            engine::Vec3 at = ice->transform().position();
            if (at.x > slope.foot + 0.5f && at.x < 9.5f) farthestAbove = std::max(farthestAbove, at.y - surfaceAt(slope, at.x));
        }
        hold(0.0f);
        EXPECT_LT(ice->transform().position().x, 3.0f);
        EXPECT_GT(farthestAbove, 0.5f);    // it did run down the ramp
        EXPECT_LT(farthestAbove, 0.85f);   // in contact, the centre is 0.6 to 0.7 above it
        CharacterReferee::uninstall(&referee);
    }
}

TEST_F(Slopes, AJumpFromARampLeavesAsFastAsFromFlatGround) {
    // Running along a ramp the body moves up or down with it; a jump must neither be refused
    // for that (running up) nor weakened by it (running down).
    struct Case {
        const char* where;
        float hold;
        float start;
        float jumpAt;
    };
    const Case cases[] = {
        {"flat ground", 1.0f, 1.5f, 2.5f},
        {"running up the ramp", 1.0f, 3.0f, 7.5f},
        {"running down the ramp", -1.0f, 12.0f, 8.5f},
    };
    const Ramp& gentle = kRamps[1];
    float flatLaunch = 0.0f;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.where);
        load(kPlateau, {ramp(gentle.foot, 2.0f, 10.0f, 2.0f), {"FireCharacter", item.start, surfaceAt(gentle, item.start) + 0.6f}});
        auto* fire = loaded<FireController>();
        ASSERT_NE(fire, nullptr);
        engine.runFrames(20);
        hold(item.hold);
        auto passed = [&] { return (fire->transform().position().x - item.jumpAt) * item.hold > 0.0f; };
        for (int frame = 0; frame < 120 && !passed(); ++frame) engine.step();
        ASSERT_TRUE(passed());
        pressJump();
        engine.step();
        releaseJump();
        float launch = 0.0f;
        for (int frame = 0; frame < 3; ++frame) {
            engine.step();
            launch = std::max(launch, fire->body()->velocity().y);
        }
        hold(0.0f);
        if (flatLaunch == 0.0f) flatLaunch = launch;
        EXPECT_GT(flatLaunch, 6.0f);
        EXPECT_NEAR(launch, flatLaunch, 0.3f);
        CharacterReferee::uninstall(&referee);
    }
}

}  // namespace
}  // namespace game
