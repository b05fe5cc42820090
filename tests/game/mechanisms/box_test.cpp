#include "level_fixture.hpp"

#include "game/core/tags.hpp"

namespace game {
namespace {

using testing::LevelWorld;
using testing::MapObject;

// Flat ground with its top at y = 2.
const std::vector<std::string> kFloor = {
    "#......................#", "#......................#", "#......................#",
    "########################", "########################",
};

class Boxes : public LevelWorld {
protected:
    engine::GameObject* box() {
        engine::GameObject* found = engine.findWithTag(tags::kBox);
        EXPECT_NE(found, nullptr);
        return found;
    }
};

TEST_F(Boxes, APushedBoxSlidesAlongAndStopsSoonAfterThePushEnds) {
    load(kFloor, {{"FireCharacter", 3.0f, 2.6f}, {"Box", 6.0f, 2.5f}});
    engine::GameObject* crate = box();
    ASSERT_NE(crate, nullptr);
    engine.runFrames(30);
    const float restingY = crate->transform().position().y;
    EXPECT_NEAR(restingY, 2.52f, 0.02f);  // on its skid, which stands a little below the crate
    hold(1.0f);
    engine.runFrames(90);  // 1.5 s of pushing
    hold(0.0f);
    const float pushedTo = crate->transform().position().x;
    EXPECT_GT(pushedTo, 8.5f);  // pushed along, slower than the character runs alone
    EXPECT_LT(pushedTo, 14.0f);
    engine.runFrames(60);
    EXPECT_LT(crate->transform().position().x - pushedTo, 0.5f);  // no skating
    EXPECT_NEAR(crate->transform().position().y, restingY, 0.02f);
    EXPECT_NEAR(crate->transform().localRotation(), 0.0f, 1e-3f);
}

TEST_F(Boxes, BothCharactersStandOnABoxWithoutMovingIt) {
    for (const char* type : {"FireCharacter", "IceCharacter"}) {
        SCOPED_TRACE(type);
        load(kFloor, {{type, 6.0f, 4.5f}, {"Box", 6.0f, 2.5f}});
        referee.fire = std::string(type) == "FireCharacter";
        CharacterController* standing = engine.findObjectOfType<CharacterController>();
        ASSERT_NE(standing, nullptr);
        engine::GameObject* crate = box();
        ASSERT_NE(crate, nullptr);
        engine.runFrames(60);
        EXPECT_TRUE(standing->grounded);
        EXPECT_NEAR(standing->transform().position().y, crate->transform().position().y + 0.48f + 0.55f, 0.05f);
        EXPECT_NEAR(crate->transform().position().x, 6.0f, 0.02f);
        EXPECT_NEAR(crate->transform().position().y, 2.52f, 0.02f);
        // It can jump off the box as from the ground.
        pressJump();
        engine.step();
        releaseJump();
        engine.runFrames(10);
        EXPECT_GT(standing->transform().position().y, crate->transform().position().y + 1.5f);
        CharacterReferee::uninstall(&referee);
    }
}

TEST_F(Boxes, AJumpAlongAWallOrACrateItRunsIntoRisesAsFromOpenGround) {
    // Holding towards a wall or a crate while jumping must not let friction hold the character
    // to it: beside it, the jump rises as from open ground.
    const std::vector<std::string> wall = {
        "#..........#", "#..........#", "#..........#", "#..........#", "#......#####",
        "#......#####", "############", "############",
    };
    struct Case {
        const char* against;
        std::vector<MapObject> objects;
        float hold;
    };
    const Case cases[] = {
        {"nothing", {{"FireCharacter", 3.0f, 2.6f}}, 0.0f},
        {"a wall", {{"FireCharacter", 5.0f, 2.6f}}, 1.0f},
        {"a crate against the wall", {{"FireCharacter", 4.0f, 2.6f}, {"Box", 6.5f, 2.52f}}, 1.0f},
    };
    float openRise = 0.0f;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.against);
        load(wall, item.objects);
        auto* fire = loaded<FireController>();
        ASSERT_NE(fire, nullptr);
        hold(item.hold);
        engine.runFrames(60);  // pressed against it
        const float restingY = fire->transform().position().y;
        pressJump();
        engine.step();
        releaseJump();
        engine.runFrames(5);  // still below the crate's top
        const float rise = fire->transform().position().y - restingY;
        if (openRise == 0.0f) openRise = rise;
        EXPECT_GT(openRise, 0.5f);
        EXPECT_NEAR(rise, openRise, 0.01f);
        CharacterReferee::uninstall(&referee);
    }
}

}  // namespace
}  // namespace game
