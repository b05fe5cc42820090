/*
 * Moves objects along local y with tweens and checks where they are after a given number of engine
 * frames. The expected values assume 60 frames to a second, so 30 frames are half of a one-second
 * move. Tweens advance as the engine steps; an id or the target object can cancel them, and a
 * completion call runs at the end. The later tests stress that call and the lifetime of the
 * target: copying, destroying, chaining and throwing while tweens run.
 */
#include "packages/tween/tween.hpp"
#include "packages/tween/tween_runner.hpp"

#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace packages {
namespace {

class TweenTest : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::GameObject& panel = engine.createObject("panel");

    // Three different coordinates, so a tween that touched x or z or mixed up the axes would show.
    TweenTest() { panel.transform().setLocalPosition({5.0f, 2.0f, 1.0f}); }
    float y() const { return panel.transform().localPosition().y; }
};

TEST_F(TweenTest, MovesLocalYWithEaseDelayAndTimeMode) {
    // The move goes from 2 to 12, a distance of 10. Halfway, linear gives 2 + 5 = 7, while
    // out-quad covers 1 - 0.5 * 0.5 = 0.75 of the way and gives 9.5. A delay of 0.5 uses up 30
    // frames, so frame 60 is again halfway. At time scale 0.5, 60 frames are half a second of game
    // time, which gives 7 too.
    const struct {
        const char* name;
        Ease ease;
        float delay, duration;
        bool unscaled;
        float timeScale;
        int frames;
        float expectedY;
    } cases[] = {
        {"linear halfway", Ease::Linear, 0, 1, false, 1, 30, 7.0f},
        {"out-quad halfway is three quarters", Ease::OutQuad, 0, 1, false, 1, 30, 9.5f},
        {"ends exactly on the target", Ease::OutQuad, 0, 1, false, 1, 60, 12.0f},
        {"stays on the target afterwards", Ease::Linear, 0, 1, false, 1, 100, 12.0f},
        {"waits out the delay", Ease::Linear, 0.5f, 1, false, 1, 20, 2.0f},
        {"halfway after the delay", Ease::Linear, 0.5f, 1, false, 1, 60, 7.0f},
        {"scaled time stops at time scale 0", Ease::Linear, 0, 1, false, 0, 60, 2.0f},
        {"unscaled time runs at time scale 0", Ease::Linear, 0.5f, 1, true, 0, 90, 12.0f},
        {"half time scale is half speed", Ease::Linear, 0, 1, false, 0.5f, 60, 7.0f},
        {"zero duration lands on the first frame", Ease::Linear, 0, 0, false, 1, 1, 12.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own engine, because the time scale and elapsed frames would otherwise
        // carry over to the next.
        engine::Engine fresh;
        engine::GameObject& object = fresh.createObject("o");
        object.transform().setLocalPosition({5.0f, 2.0f, 1.0f});
        fresh.time().setTimeScale(c.timeScale);
        Tween::moveLocalY(object, 12.0f, c.duration, {.delay = c.delay, .ease = c.ease, .unscaledTime = c.unscaled});
        fresh.runFrames(c.frames);
        EXPECT_NEAR(object.transform().localPosition().y, c.expectedY, 1e-4);
        EXPECT_EQ(object.transform().localPosition().x, 5.0f);
        EXPECT_EQ(object.transform().localPosition().z, 1.0f);
    }
}

TEST_F(TweenTest, CompletionIsCalledOnceOnTheFinalFrameAndStartReadsAfterTheDelay) {
    std::vector<std::int64_t> completedAt;
    Tween::moveLocalY(panel, 0.0f, 1.0f,
                      {.delay = 0.5f, .onComplete = [&] { completedAt.push_back(engine.time().frameCount()); }});
    engine.runFrames(10);
    // The tween must read its start when the delay ends, not when it is created. Starting from 4
    // and going to 0, it stands at 2 on frame 60, 30 frames into the move; a start read early
    // would give 1.
    panel.transform().setLocalPosition({5.0f, 4.0f, 1.0f});  // moved by someone else during the delay
    engine.runFrames(50);
    EXPECT_NEAR(y(), 2.0f, 1e-4) << "halfway from 4, where it was when the move began";
    engine.runFrames(60);
    // 30 frames of delay plus 60 of movement end on frame 90. A single entry after 120 frames
    // shows the call was not repeated.
    EXPECT_EQ(completedAt, (std::vector<std::int64_t>{90}));
    EXPECT_EQ(y(), 0.0f);
}

TEST_F(TweenTest, CancelByIdOrObjectSkipsCompletionAndDestroyedTargetsAreSafe) {
    int completions = 0;
    auto count = [&] { ++completions; };
    TweenId first = Tween::moveLocalY(panel, 10.0f, 1.0f, {.onComplete = count});
    TweenId second = Tween::moveLocalY(panel, 10.0f, 2.0f, {.onComplete = count});
    engine.runFrames(30);
    EXPECT_TRUE(Tween::cancel(engine, first));
    // Cancelling the same id again reports false, because that tween is already gone.
    EXPECT_FALSE(Tween::cancel(engine, first));
    EXPECT_TRUE(Tween::isRunning(engine, second));
    // Cancelling by object returns how many tweens it stopped: just the second one is left.
    EXPECT_EQ(Tween::cancel(engine::Ref<engine::GameObject>(&panel)), 1);
    const float stoppedAt = y();
    engine.runFrames(200);
    EXPECT_EQ(y(), stoppedAt);
    EXPECT_EQ(completions, 0);

    engine::Ref<engine::GameObject> target = &panel;
    TweenId third = Tween::moveLocalY(panel, 0.0f, 1.0f, {.onComplete = count});
    // Copied while a tween runs, so the copy gets a TweenRunner component but must not get its
    // work; otherwise the completion call could run twice.
    engine::GameObject* copy = engine.instantiate(panel);
    EXPECT_EQ(copy->getComponent<TweenRunner>()->runningCount(), 0) << "a copy does not inherit running tweens";
    engine.destroy(&panel);
    engine.runFrames(100);
    // The reference turns false once the object is destroyed, and cancelling through it or by the
    // old id finds nothing.
    EXPECT_FALSE(target);
    EXPECT_EQ(Tween::cancel(target), 0);
    EXPECT_FALSE(Tween::cancel(engine, third));
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, CompletionCallsMayStartCancelDestroyOrThrow) {
    engine::GameObject& other = engine.createObject("other");
    // Ten seconds long, so it could not end by itself within the 60 frames run here; if it has
    // stopped, the cancel did it.
    TweenId otherTween = Tween::moveLocalY(other, 50.0f, 10.0f);
    TweenId chained;
    engine::LogCapture capture;
    // Runs on frame 30, while the runner is in the middle of its tweens. It cancels a tween on
    // another object and starts a new one on its own, so the runner must cope with its list
    // changing during the call.
    Tween::moveLocalY(panel, 0.0f, 0.5f, {.onComplete = [&] {
                                              Tween::cancel(engine, otherTween);
                                              chained = Tween::moveLocalY(panel, 3.0f, 0.5f, {.onComplete = [&] {
                                                                                                  // Destroys the object whose runner is making this
                                                                                                  // very call.
                                                                                                  engine.destroy(&panel);
                                                                                              }});
                                          }});
    // The exception must be caught and logged, or it would leave runFrames and stop the other
    // tweens of the frame.
    Tween::moveLocalY(other, 0.0f, 0.5f, {.onComplete = [] { throw std::runtime_error("boom"); }});
    engine::Ref<engine::GameObject> panelRef = &panel;
    engine.runFrames(30);
    EXPECT_TRUE(capture.contains("completion call failed: boom", engine::LogLevel::Error));
    EXPECT_FALSE(Tween::isRunning(engine, otherTween));
    EXPECT_TRUE(Tween::isRunning(engine, chained));
    engine.runFrames(30);
    EXPECT_FALSE(panelRef);
}

TEST_F(TweenTest, BadArgumentsAreWarnedAndMadeSafe) {
    engine::LogCapture capture;
    // A target that is not a number can't be repaired, so no tween starts and the returned id
    // tests false.
    EXPECT_FALSE(Tween::moveLocalY(panel, std::nanf(""), 1.0f));
    // A negative duration and a NaN delay are both treated as zero, with a warning each. Together
    // with the refused target that makes three, and the tween lands on 8 in the first step.
    EXPECT_TRUE(Tween::moveLocalY(panel, 8.0f, -1.0f, {.delay = std::nanf("")}));
    EXPECT_EQ(capture.count(engine::LogLevel::Warning), 3u);
    engine.step();
    EXPECT_EQ(y(), 8.0f);
}

}  // namespace
}  // namespace packages
