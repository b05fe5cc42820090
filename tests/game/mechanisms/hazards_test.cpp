#include "level_fixture.hpp"

namespace game {
namespace {

using testing::LevelWorld;

// Ground with its top at y = 2 and a two-cell pool (x 6..8) in its top row.
std::vector<std::string> poolLevel(char pool) {
    std::string surface = "######" + std::string(2, pool) + "########";
    return {"#..............#", "#..............#", "#..............#", surface, "################"};
}

class Hazards : public LevelWorld {
protected:
    // Runs right from x = 3 until the character is past the pool or dead.
    CharacterController* walkRight(char pool, Element element) {
        const char* type = element == Element::Fire ? "FireCharacter" : "IceCharacter";
        load(poolLevel(pool), {{type, 3.0f, 2.6f}});
        referee.fire = element == Element::Fire;
        CharacterController* walker = element == Element::Fire ? static_cast<CharacterController*>(loaded<FireController>())
                                                               : static_cast<CharacterController*>(loaded<IceController>());
        EXPECT_NE(walker, nullptr);
        if (!walker) return nullptr;
        engine.runFrames(20);  // land
        hold(1.0f);
        for (int frame = 0; frame < 240 && !walker->dead && walker->transform().position().x < 11.0f; ++frame) engine.step();
        hold(0.0f);
        return walker;
    }
};

TEST_F(Hazards, EachPoolKillsWhomItShouldAndCarriesTheOther) {
    struct Case {
        char pool;
        Element walker;
        bool dies;
    };
    const Case cases[] = {
        {'W', Element::Fire, true}, {'W', Element::Ice, false},  // water
        {'L', Element::Fire, false}, {'L', Element::Ice, true},  // lava
        {'G', Element::Fire, true}, {'G', Element::Ice, true},   // goo
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string("pool ") + item.pool + (item.walker == Element::Fire ? ", fire" : ", ice"));
        CharacterController* walker = walkRight(item.pool, item.walker);
        ASSERT_NE(walker, nullptr);
        EXPECT_EQ(walker->dead, item.dies);
        if (!item.dies) {
            // Across the surface and onto the ground beyond, without catching on the seams.
            EXPECT_GT(walker->transform().position().x, 11.0f);
            EXPECT_NEAR(walker->transform().position().y, 2.55f, 0.05f);
            continue;
        }
        // Killed stepping onto the pool, not deep inside it.
        EXPECT_LT(walker->transform().position().x, 6.6f);
        EXPECT_EQ(referee.deaths, 0);
        engine.runFrames(70);  // the death animation ends and hands the death to the referee
        EXPECT_EQ(referee.deaths, 1);
        EXPECT_FALSE(walker->body()->isSimulated() && walker->body()->bodyType == engine::RigidbodyType2D::Dynamic);

        // Brought back where it last stood: beside the pool, clear of it.
        walker->revive();
        engine.runFrames(90);
        EXPECT_FALSE(walker->dead);
        EXPECT_LT(walker->transform().position().x, 6.2f);
        EXPECT_NEAR(walker->transform().position().y, 2.55f, 0.05f);
        CharacterReferee::uninstall(&referee);
        referee.deaths = 0;
    }
}

TEST_F(Hazards, NoTriggerCountsAsGroundInMidAir) {
    // An ice gem the fire character cannot take hangs over it; jumping through it must not
    // read as standing, or the character could jump again from the air.
    load(poolLevel('#'), {{"FireCharacter", 3.0f, 2.6f}, {"CoinIce", 3.0f, 3.4f}});
    auto* fire = loaded<FireController>();
    ASSERT_NE(fire, nullptr);
    engine.runFrames(30);
    ASSERT_TRUE(fire->grounded);
    pressJump();
    engine.step();
    releaseJump();
    float highest = 0.0f;
    for (int frame = 0; frame < 40; ++frame) {
        engine.step();
        float y = fire->transform().position().y;
        highest = std::max(highest, y);
        if (y > 2.9f) {
            EXPECT_FALSE(fire->grounded) << "at y " << y;
        }
    }
    EXPECT_GT(highest, 3.5f);  // the feet went through the gem
}

}  // namespace
}  // namespace game
