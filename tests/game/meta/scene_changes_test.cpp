/*
 * Checks the latch that lets one scene change run at a time. A change first plays the exit
 * transition of the main camera if there is one, then clears the event bus, records the page to
 * open and switches the scene. The latch is static and outlives an engine, so the tests also cover
 * exits that are cut short and must still release it.
 */
#include "game/meta/scene_changes.hpp"

#include "game/core/event_bus.hpp"
#include "game/core/loading_scene_manager.hpp"
#include "game/core/ui_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "packages/camera2d/camera_follower.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

// Exists to be counted on the bus; what it hears does not matter.
class Listener : public engine::Component {
public:
    void heard(engine::Component*, const EventParameter&) {}
};

class SceneChangesTest : public ::testing::Test {
protected:
    SceneChangesTest() {
        for (const char* name : {"Level", "Home", "Target"}) {
            engine.addScene(name, [](engine::Scene&, std::string&) { return true; });
        }
        engine.loadScene("Level");
        engine.step();
        auto& listener = engine.createObject("Counter").addComponent<Listener>();
        EventBus::instance().registerListener(EventId::UpdateCoin, &listener, &Listener::heard);
    }
    // The bus is a singleton and outlives the fixture's engine, so a listener left on it would
    // point to a destroyed component.
    ~SceneChangesTest() override { EventBus::instance().clearAllListeners(); }

    packages::CameraTransitions& transitions() {
        engine::GameObject& view = engine.createObject("Main Camera");
        view.setTag(std::string(engine::kMainCameraTag));
        view.addComponent<engine::Camera>();
        auto& fades = view.addComponent<packages::CameraTransitions>();
        // Keeps the entering transition out of the way, so the exit is the one being timed.
        fades.enterOnStart = false;
        return fades;
    }

    engine::Engine engine;
};

TEST_F(SceneChangesTest, ALoadWaitsForTheExitAndRefusesASecondOneMeanwhile) {
    transitions();
    engine.step();
    engine.time().setTimeScale(0.0f);  // the exit runs in real time
    EXPECT_TRUE(SceneChanges::loadSceneWithLoading("Target", "ReadyPage"));
    engine::LogCapture capture;
    // The refused call must leave no trace: the page and the scene checked below are still those
    // of the first request.
    EXPECT_FALSE(SceneChanges::loadSceneWithLoading("Home", "HomePage"));
    EXPECT_TRUE(capture.contains("another scene change is under way", engine::LogLevel::Warning));
    int frames = 0;
    while (SceneChanges::isLoading() && frames < 120) {
        engine.step();
        ++frames;
    }
    // At 60 steps a second 0.3 s is 18 steps, so the lower bound leaves one step for rounding.
    EXPECT_GE(frames, 17);  // the 0.3 s exit
    EXPECT_LT(frames, 30);
    EXPECT_EQ(EventBus::instance().listenerCount(EventId::UpdateCoin), 0u);
    EXPECT_EQ(UIManager::pageOpen, "ReadyPage");
    // The latch is free before the new scene is active; the switch itself takes one more step.
    engine.step();
    EXPECT_EQ(engine.activeScene().name(), "Target");
    engine.time().setTimeScale(1.0f);
}

TEST_F(SceneChangesTest, WithoutAnExitTransitionTheLatchIsReleasedNextFrame) {
    EXPECT_TRUE(SceneChanges::loadScene("Target", ""));
    EXPECT_TRUE(SceneChanges::isLoading());
    engine.step();
    EXPECT_FALSE(SceneChanges::isLoading());
    // loadScene leaves the target with LoadingSceneManager, whereas loadSceneWithLoading in the
    // test above makes the target active itself.
    EXPECT_EQ(LoadingSceneManager::sceneToLoad(), "Target");
}

TEST_F(SceneChangesTest, AnExitThatIsTornDownStillReleasesTheLatch) {
    packages::CameraTransitions& fades = transitions();
    engine.step();
    EXPECT_TRUE(SceneChanges::loadSceneWithLoading("Target", ""));
    engine.step();
    // The camera goes while its exit is playing, so that transition can no longer finish by
    // itself.
    engine.destroy(&fades.gameObject());
    engine.runFrames(2);
    EXPECT_FALSE(SceneChanges::isLoading());
}

TEST(SceneChangesLatch, AnEngineGoneMidExitLeavesNoLatchBehind) {
    {
        engine::Engine engine;
        engine.addScene("Target", [](engine::Scene&, std::string&) { return true; });
        engine::GameObject& view = engine.createObject("Main Camera");
        view.setTag(std::string(engine::kMainCameraTag));
        view.addComponent<engine::Camera>();
        view.addComponent<packages::CameraTransitions>();
        engine.step();
        ASSERT_TRUE(SceneChanges::loadScene("Target", ""));
        EXPECT_TRUE(SceneChanges::isLoading());
    }
    engine::Engine next;
    EXPECT_FALSE(SceneChanges::isLoading());
    EXPECT_TRUE(SceneChanges::loadScene("Target", ""));
    next.step();
    EXPECT_FALSE(SceneChanges::isLoading());
}

TEST_F(SceneChangesTest, ADirectLoadOfAnUnknownSceneGoesHome) {
    SceneChanges::loadSceneWithLoading("Nowhere", "");
    engine.runFrames(2);
    // Home is one of the scenes the fixture adds, so there is somewhere to fall back to.
    EXPECT_EQ(engine.activeScene().name(), "Home");
}

}  // namespace
}  // namespace game
