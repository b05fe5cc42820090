// The clip player that panels use: sample, jump to the end, step, and play in unscaled time.
#include "anim_fixture.hpp"

#include "engine/core/log.hpp"

#include <gmock/gmock.h>

namespace engine {
namespace {

using ::testing::ElementsAre;

class ClipPlayerTest : public testing::AnimFixture {
protected:
    ClipPlayerTest() {
        addClip("show", R"({ "length": 0.5, "loop": true,
            "curves": [ { "property": "localScale.x", "keys": [ { "time": 0, "value": 0 }, { "time": 0.5, "value": 1 } ] } ],
            "events": [ { "time": 0.25, "operation": "Hit", "int": 1 }, { "time": 0.5, "operation": "Land" } ] })");
        GameObject& panel = engine.createObject("panel");
        sink = &panel.addComponent<testing::EventSink>();
        player = &panel.addComponent<ClipPlayer>();
        player->clips = {"show"};
        player->onFinished = [this](std::string_view clip) { finishedClips.emplace_back(clip); };
    }
    float scale() const { return player->transform().localScale().x; }

    ClipPlayer* player = nullptr;
    std::vector<std::string> finishedClips;
};

TEST_F(ClipPlayerTest, SampleAndJumpToEnd) {
    struct Case {
        float time;
        float scale;
    };
    for (const Case& c : {Case{0.25f, 0.5f}, Case{-1.0f, 0.0f}, Case{0.75f, 1.0f} /* held, though the clip loops */}) {
        SCOPED_TRACE(c.time);
        EXPECT_TRUE(player->sample("show", c.time));
        EXPECT_FLOAT_EQ(scale(), c.scale);
    }
    EXPECT_TRUE(sink->calls.empty());  // sampling fires nothing
    EXPECT_FALSE(player->isPlaying());

    ASSERT_TRUE(player->play("show"));
    engine.runFrames(3);
    EXPECT_TRUE(player->jumpToEnd("show"));
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_THAT(sink->calls, ElementsAre("Hit 1", "Land"));  // what the clip had left
    EXPECT_THAT(finishedClips, ElementsAre("show"));
    EXPECT_TRUE(player->finished());
    EXPECT_FALSE(player->isPlaying());

    player->sample("show", 0.0f);
    EXPECT_TRUE(player->jumpToEnd("show"));  // already finished: posed, nothing fires again
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_EQ(sink->calls.size(), 2u);
    EXPECT_EQ(finishedClips.size(), 1u);
}

TEST_F(ClipPlayerTest, PlaysInUnscaledTimeClampedByTheMaximumFrameTime) {
    engine.time().setTimeScale(0.0f);  // a paused game still animates its panels
    ASSERT_TRUE(player->play("show"));
    EXPECT_FLOAT_EQ(scale(), 0.0f);
    engine.step();
    EXPECT_NEAR(player->time(), 1.0f / 60.0f, 1e-6);
    engine.step(5.0);  // a long stall advances by the maximum frame time only
    EXPECT_NEAR(player->time(), 1.0f / 60.0f + 1.0f / 3.0f, 1e-6);
    EXPECT_TRUE(player->isPlaying("show"));
    EXPECT_THAT(sink->calls, ElementsAre("Hit 1"));

    engine.step(5.0);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(player->finished());
    EXPECT_FLOAT_EQ(player->time(), 0.5f);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    engine.runFrames(30);  // played once, though the clip loops
    EXPECT_THAT(sink->calls, ElementsAre("Hit 1", "Land"));
    EXPECT_THAT(finishedClips, ElementsAre("show"));
}

TEST_F(ClipPlayerTest, StepIsClampedAndNotAdvancedByTheSystem) {
    struct Case {
        float delta;
        float time;
        bool playing;
    };
    const Case cases[] = {
        {10.0f, 1.0f / 3.0f, true},   // at most the maximum frame time
        {-1.0f, 1.0f / 3.0f, true},   // never backwards
        {0.1f, 1.0f / 3.0f + 0.1f, true},
        {0.1f, 0.5f, false},          // reaches the end
        {0.1f, 0.5f, false},          // and stays there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        EXPECT_EQ(player->step("show", c.delta), c.playing);
        EXPECT_NEAR(player->time(), c.time, 1e-6);
        engine.step();  // stepped clips are left alone by the frame
        EXPECT_NEAR(player->time(), c.time, 1e-6);
    }
    EXPECT_THAT(sink->calls, ElementsAre("Hit 1", "Land"));
    EXPECT_THAT(finishedClips, ElementsAre("show"));
}

TEST_F(ClipPlayerTest, UnknownClipsAreRefused) {
    LogCapture capture;
    EXPECT_FALSE(player->play("hide"));
    EXPECT_FALSE(player->step("hide", 0.1f));
    EXPECT_TRUE(capture.contains("cannot play 'hide': not in its clip list", LogLevel::Warning));
    EXPECT_FALSE(player->isPlaying());
}

}  // namespace
}  // namespace engine
