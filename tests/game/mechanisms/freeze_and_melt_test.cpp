/*
 * Checks water freezing into a block that can be walked on, and snow melting into water, both in a
 * pit between two floors. Calling `freeze(true)` or `melt(true)` starts a change that advances by
 * a fixed amount per frame; when it is complete, the source object goes inactive and the other one
 * stays. The first frame clears the start flags and prepares the starting state, so the tests step
 * before they start a change. Later tests send characters over the ice and drop them through the
 * snow.
 */
#include "game/mechanisms/freezing_water.hpp"
#include "game/mechanisms/melting_snow.hpp"

#include "mechanism_fixture.hpp"

#include "engine/core/log.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace game {
namespace {

using testing::RefereedWorld;

// A pit two units deep between two floors (top at y = 0), three units wide, holding either
// water that can freeze or snow that can melt.
class FreezeAndMelt : public RefereedWorld {
protected:
    // The pit's floor has its top at y = -1, so a block one unit high centred at -0.5 fills the
    // pit level with the ground on either side.
    FreezeAndMelt() {
        floor(-12.0f, -1.5f);
        floor(1.5f, 12.0f);
        floor(-1.5f, 1.5f, -1.0f);
    }

    // The ice starts as an inactive child of the water. Its y scale of 0.8 differs from the other
    // two so that a test can tell that freezing changes x alone.
    FreezingWater& freezingWater(float startScale = 0.1f, float scaleMax = 1.0f) {
        engine::GameObject& water = block("Water", "watter", {0.0f, -0.55f}, {3.0f, 0.9f}, true);
        engine::GameObject& iceBlock = block("Ice", "freeze", {0.0f, -0.5f}, {3.0f, 1.0f}, false, &water);
        iceBlock.transform().setLocalScale({startScale, 0.8f, 1.0f});
        iceBlock.setActive(false);
        auto& freezing = water.addComponent<FreezingWater>();
        freezing.snow = &iceBlock;
        freezing.snowScaleMax = scaleMax;
        return freezing;
    }

    /// Snow filling the pit; its meltwater is `waterWidth` wide (no picture when 0).
    MeltingSnow& meltingSnow(float waterWidth = 3.0f) {
        engine::GameObject& snow = block("Snow", "snow", {0.0f, -0.5f}, {3.0f, 1.0f});
        engine::GameObject& water = block("Meltwater", "watter", {0.0f, -0.55f}, {3.0f, 0.9f}, true, &snow);
        if (waterWidth > 0.0f) water.addComponent<engine::SpriteRenderer>().size = {waterWidth, 1.0f};
        water.setActive(false);
        auto& melting = snow.addComponent<MeltingSnow>();
        melting.water = &water;
        return melting;
    }
};

TEST_F(FreezeAndMelt, FreezingGrowsTheBlockEachFrameAndTheWaterGoesInTheFrameItIsFull) {
    // In the first two cases the limit lies halfway between two steps of 0.1, so rounding in the
    // repeated addition cannot shift the frame count: 1.0 is short of 1.05 and 1.1 is past it.
    struct Case {
        float startScale;
        float scaleMax;
        int frames;
    };
    // 0.1 + 10 × 0.1 passes 1.05 in the tenth frame; a block already past its size is cut to it.
    const Case cases[] = {{0.1f, 1.05f, 10}, {0.5f, 0.55f, 1}, {1.2f, 0.3f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.startScale << " to " << c.scaleMax);
        FreezingWater& water = freezingWater(c.startScale, c.scaleMax);
        engine::GameObject& block = *water.snow;
        engine.step();
        water.freeze(true);
        int frames = 0;
        // The cap of 100 turns a block that never fills into a failed frame count instead of an
        // endless loop.
        while (water.gameObject().activeSelf() && frames < 100) {
            engine.step();
            ++frames;
            // Not checked in the final frame, where the scale is cut to the limit: 1.05 rather
            // than 1.1.
            if (water.gameObject().activeSelf()) {
                EXPECT_NEAR(block.transform().localScale().x, c.startScale + 0.1f * static_cast<float>(frames), 1e-4f);
            }
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_FALSE(water.freezing);
        EXPECT_TRUE(block.activeInHierarchy());  // the block stays when its water goes
        EXPECT_EQ(block.transform().localScale().x, c.scaleMax);
        EXPECT_EQ(block.transform().localScale().y, 0.8f);
        EXPECT_EQ(block.transform().localScale().z, 1.0f);
        engine.destroy(&water.gameObject());
        // The block was active while its water was not, so it no longer hangs under the water and
        // has to be destroyed separately.
        engine.destroy(&block);
        engine.step();
    }
}

TEST_F(FreezeAndMelt, FreezeFlagIsClearedBeforeTheFirstFrameCanBeHaltedAndIsLateOnceTheWaterIsGone) {
    FreezingWater& water = freezingWater();
    engine::GameObject& block = *water.snow;
    water.freezing = true;  // set by the scene: cleared before the first frame
    engine.runFrames(5);
    EXPECT_FALSE(block.activeSelf());

    engine::LogCapture capture;
    water.freeze(true);
    EXPECT_TRUE(capture.contains("Freeze true"));
    engine.runFrames(3);
    water.freeze(false);
    engine.runFrames(5);
    // Three frames bring 0.1 to 0.4, and the five after the halt change nothing: a halted block
    // keeps its size, and freezing can go on from there.
    EXPECT_NEAR(block.transform().localScale().x, 0.4f, 1e-4f);
    EXPECT_TRUE(water.gameObject().activeSelf());

    water.freeze(true);
    engine.runFrames(10);
    ASSERT_FALSE(water.gameObject().activeSelf());
    water.freeze(true);  // a cold ray still on the spot where the water was
    engine.runFrames(5);
    EXPECT_EQ(block.transform().localScale().x, 1.0f);
    EXPECT_TRUE(block.activeSelf());
}

TEST_F(FreezeAndMelt, FrozenWaterCarriesBothCharactersAcrossAndKillsNobody) {
    // With the default sizes the block grows from 0.1 to 1.0 in about ten frames, so the twelve
    // below are enough to finish it.
    FreezingWater& water = freezingWater();
    auto& fire = character<FireController>(-5.0f);
    auto& ice = character<IceController>(-7.0f);
    engine.runFrames(30);
    water.freeze(true);
    engine.runFrames(12);
    ASSERT_FALSE(water.gameObject().activeSelf());

    struct Walk {
        CharacterController* who;
        bool fireControlled;
        float speedOnIce;
    };
    // Fire starts nearer the pit and crosses first, so it is not standing in the way when ice
    // follows. On the ice, fire is expected to run at its `maxSpeed` and ice at its `minSpeed`.
    const Walk walks[] = {{&fire, true, fire.maxSpeed}, {&ice, false, ice.minSpeed}};
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.fireControlled ? "fire" : "ice");
        referee.fire = walk.fireControlled;
        hold(1.0f);
        bool sawIceRules = false;
        float lowest = 10.0f;
        for (int frame = 0; frame < 600 && walk.who->transform().position().x < 5.0f; ++frame) {
            engine.step();
            float x = walk.who->transform().position().x;
            // Samples only the middle of the pit, which spans -1.5 to 1.5, so that ground at the
            // edges does not count. If no frame fell in this range, `lowest` would stay at 10 and
            // pass, but `sawIceRules` would fail.
            if (x > -1.0f && x < 1.0f) {
                lowest = std::min(lowest, walk.who->transform().position().y);
                if (!walk.who->canJump && walk.who->runSpeed == walk.speedOnIce) sawIceRules = true;
            }
        }
        hold(0.0f);
        engine.runFrames(20);
        EXPECT_FALSE(walk.who->dead);
        EXPECT_GT(walk.who->transform().position().x, 5.0f);
        EXPECT_GT(lowest, 0.3f);  // over the ice, not down in the pit
        EXPECT_TRUE(sawIceRules);
        EXPECT_TRUE(walk.who->canJump);  // back on ordinary ground
    }
    EXPECT_EQ(referee.deaths, 0);

    engine.runFrames(600);  // ice does not melt back by itself
    EXPECT_FALSE(water.gameObject().activeSelf());
    EXPECT_TRUE(water.snow->activeSelf());
}

TEST_F(FreezeAndMelt, MeltingWidensTheWaterEachFrameThenTheSnowGoes) {
    struct Case {
        float waterWidth;
        int frames;
        float lastWidth;
    };
    // 28 × 0.07 = 1.96 is short of 2, the 29th step reaches 2.03; with no water picture the
    // snow melts in the first frame.
    const Case cases[] = {{2.0f, 29, 2.03f}, {0.07f, 1, 0.07f}, {3.0f, 43, 3.01f}, {0.0f, 1, 0.0f}};
    // The width is compared after each step and is not cut back: 42 steps give 2.94, short of 3,
    // and the 43rd ends at 3.01. A width of 0.07 is reached by the first step.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "water " << c.waterWidth << " wide");
        MeltingSnow& snow = meltingSnow(c.waterWidth);
        engine::GameObject& water = *snow.water;
        engine.step();
        EXPECT_FALSE(snow.melting);
        EXPECT_EQ(snow.waterSize, c.waterWidth);
        // The first frame keeps the full width in `waterSize` and sets the picture's width to 0,
        // ready to spread. Without a picture there is only the zero `waterSize` to check.
        if (auto* picture = snow.waterSprite()) {
            EXPECT_EQ(picture->size.x, 0.0f);
            EXPECT_EQ(picture->size.y, 1.0f);
        }
        snow.melt(true);
        int frames = 0;
        while (snow.gameObject().activeSelf() && frames < 100) {
            engine.step();
            ++frames;
            // This holds even in the frame where the snow goes inactive, so by then the water
            // cannot still be its child. That is why it is destroyed on its own below.
            EXPECT_TRUE(water.activeInHierarchy());
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_FALSE(snow.melting);
        EXPECT_FALSE(snow.getComponent<engine::Collider2D>()->enabled());
        if (auto* picture = snow.waterSprite()) {
            EXPECT_NEAR(picture->size.x, c.lastWidth, 1e-4f);
            EXPECT_TRUE(picture->enabled());
        }
        engine.destroy(&snow.gameObject());
        engine.destroy(&water);
        engine.step();
    }
}

TEST_F(FreezeAndMelt, SnowMeltingUnderACharacterDropsItIntoTheMeltwater) {
    struct Case {
        bool fire;
        bool dies;
    };
    const Case cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fire ? "fire" : "ice");
        MeltingSnow& snow = meltingSnow();
        // The cast gives both branches a common type; the two controller classes could not
        // otherwise meet in one conditional expression.
        CharacterController& who = c.fire ? static_cast<CharacterController&>(character<FireController>(0.0f))
                                          : character<IceController>(0.0f);
        referee.fire = c.fire;
        engine.runFrames(30);
        ASSERT_FALSE(who.canJump);  // standing on snow
        snow.melt(true);
        // The meltwater is 3 wide and needs 43 frames. After 40 it is only 2.8 wide and the snow
        // still carries the character; the next 40 cover the end of the melting and the fall.
        engine.runFrames(40);
        EXPECT_FALSE(who.dead);  // the snow still holds while the water spreads under it
        engine.runFrames(40);
        EXPECT_FALSE(snow.gameObject().activeSelf());
        EXPECT_EQ(who.dead, c.dies);
        if (!c.dies) {
            EXPECT_LT(who.transform().position().y, 0.0f);  // down in the pit, unharmed
        }
        engine.destroy(&who.gameObject());
        engine.destroy(snow.water.get());
        engine.step();
    }
}

}  // namespace
}  // namespace game
