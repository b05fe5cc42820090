/*
 * Moves a target or starts an exit, steps the engine, and reads back the camera's position or the
 * number of finished callbacks. The fixture gives each test its own engine with one camera
 * following one target. Start has to run in a first step before smoothing can be judged, because
 * that step jumps straight to the target.
 */
#include "packages/camera2d/camera_follower.hpp"

#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"

#include <gtest/gtest.h>

namespace packages {
namespace {

class CameraRig : public ::testing::Test {
protected:
    CameraRig() {
        engine::GameObject& view = engine.createObject("Main Camera");
        view.setTag("MainCamera");
        camera = &view.addComponent<engine::Camera>();
        camera->orthographicSize = 5.0f;  // 16:9 screen: half width 8.89
        follower = &view.addComponent<CameraFollower>();
        hero = &engine.createObject("hero");
        follower->targets.push_back({hero});
    }
    engine::Vec3 cameraAt() const { return camera->transform().position(); }

    engine::Engine engine;
    engine::Camera* camera = nullptr;
    CameraFollower* follower = nullptr;
    engine::GameObject* hero = nullptr;
};

TEST_F(CameraRig, FollowsWithPerAxisSmoothingAndJumpsWithZero) {
    hero->transform().setPosition({3.0f, 1.0f});
    engine.step();  // start centres on the target
    EXPECT_NEAR(cameraAt().x, 3.0f, 1e-4f);
    follower->verticalFollowSmoothness = 0.0f;
    hero->transform().setPosition({6.0f, 2.0f});
    engine.step();
    EXPECT_NEAR(cameraAt().y, 2.0f, 1e-4f);              // jumped
    EXPECT_GT(cameraAt().x, 3.0f);                        // on its way...
    EXPECT_LT(cameraAt().x, 6.0f);
    engine.runFrames(120);
    EXPECT_NEAR(cameraAt().x, 6.0f, 1e-3f);               // ...and there
    EXPECT_EQ(CameraFollower::main(), follower);
}

TEST_F(CameraRig, BoundariesKeepTheViewInsideAndCentreANarrowLevel) {
    auto& bounds = camera->gameObject().addComponent<NumericBoundaries>();
    bounds.leftBoundary = 0.0f;
    bounds.rightBoundary = 40.0f;
    bounds.bottomBoundary = 0.0f;
    bounds.topBoundary = 8.0f;  // lower than the view (10): centred at 4
    hero->transform().setPosition({1.0f, -3.0f});
    engine.step();
    // With the hero at 1 the view would reach left of 0, so the camera stops at 0 plus the half
    // width, 8.89.
    EXPECT_NEAR(cameraAt().x, 5.0f * 16.0f / 9.0f, 1e-3f);
    EXPECT_NEAR(cameraAt().y, 4.0f, 1e-4f);
    // With the right limit off, 100 is allowed although rightBoundary is still 40. centreOnTargets
    // moves the camera at once, without a step.
    bounds.useRightBoundary = false;
    hero->transform().setPosition({100.0f, 0.0f});
    follower->centreOnTargets();
    EXPECT_NEAR(cameraAt().x, 100.0f, 1e-3f);
}

TEST_F(CameraRig, ExitReportsItsEndOnceInRealTimeAndWithoutATransition) {
    int ended = 0;
    // With no transition the callback still waits for the next frame instead of running inside the
    // call.
    CameraTransitions::playExit([&ended] { ++ended; });  // none in the scene yet
    EXPECT_EQ(ended, 0);
    engine.step();
    EXPECT_EQ(ended, 1);

    auto& transitions = camera->gameObject().addComponent<CameraTransitions>();
    transitions.exitDuration = 0.5f;
    engine.runFrames(30);  // the enter fade (0.3 s) is over
    EXPECT_FLOAT_EQ(transitions.coverage(), 0.0f);
    engine.time().setTimeScale(0.0f);  // a paused game still leaves
    CameraTransitions::playExit([&ended] { ++ended; });
    CameraTransitions::playExit([&ended] { ended += 10; });  // a second caller during the exit
    engine.runFrames(20);
    EXPECT_EQ(ended, 1);
    engine.runFrames(20);
    // The 0.5 s exit ends between frames 20 and 40 and answers both callers once: 1 + 1 + 10 = 12.
    // A dropped first caller would give 11, a dropped second one 2.
    EXPECT_EQ(ended, 12);
    EXPECT_FLOAT_EQ(transitions.coverage(), 1.0f);
    engine.runFrames(60);
    EXPECT_EQ(ended, 12);
}

}  // namespace
}  // namespace packages
