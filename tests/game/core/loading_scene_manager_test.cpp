/*
 * Follows a load through the loading screen: loadScene takes a target scene and a page, the
 * loading screen becomes active at the end of a frame, fills its bar and then hands over to the
 * target or to Home. Scenes are registered as builder functions, so a failing one can be set up in
 * a few lines. The tests step frames and check which scene ends up active and what was logged or
 * shown on the way.
 */
#include "game/core/loading_scene_manager.hpp"

#include "game/core/ui_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/fading_group.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_image.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

// A loading screen built in code, the home scene, a level, and a level whose file is broken.
class LoadingScreenTest : public ::testing::Test {
protected:
    LoadingScreenTest() {
        engine.addScene("LoadingScreen", [](engine::Scene& scene, std::string&) {
            engine::GameObject& object = scene.createObject("Loader");
            // Inactive until the text, bar and groups are assigned, so the loader does not start
            // with them unset.
            object.setActive(false);
            auto& loader = object.addComponent<LoadingSceneManager>();
            loader.loadingText = &scene.createObject("Text").addComponent<engine::Text>();
            loader.loadingText->text = "Loading";
            loader.loadingProgressBar = &scene.createObject("Bar").addComponent<engine::FadingGroup>();
            loader.loadingAnimation = &scene.createObject("Flame").addComponent<engine::FadingGroup>();
            engine::GameObject& done = scene.createObject("Done");
            loader.loadingCompleteAnimation = &done.addComponent<engine::FadingGroup>();
            done.setActive(false);
            loader.progressFill = &scene.createObject("Fill").addComponent<engine::UiImage>();
            object.setActive(true);
            return true;
        });
        for (const char* name : {"Home", "Forest2"}) engine.addScene(name, [](engine::Scene&, std::string&) { return true; });
        engine.addScene("Forest3", [](engine::Scene&, std::string& error) {
            error = "levels/Forest3.tmj: broken";
            return false;
        });
        engine.time().setTimeScale(0.0f);  // a paused game never holds the loading screen
    }
    // The page to open is static and would carry over into whichever test runs next.
    ~LoadingScreenTest() override { UIManager::pageOpen.clear(); }

    /// Frames until the loading screen has handed over (at most 600).
    int runUntilLoaded() {
        int frames = 0;
        engine.step();  // the loading screen itself loads at the end of this frame
        // The frames == 0 test forces at least one pass even if the loading screen is not active
        // yet. The cap turns a hang into a count of 600, which fails the caller's limit of 120.
        while ((engine.activeScene().name() == "LoadingScreen" || frames == 0) && frames < 600) {
            engine.step();
            ++frames;
        }
        return frames;
    }

    engine::Engine engine;
};

TEST_F(LoadingScreenTest, LoadsTheSceneOrFallsBackHomeAndNeverHangs) {
    struct Case {
        const char* remembered;
        const char* landed;
        const char* why;
    };
    // The rows run on one engine, so each load starts from the scene where the row before landed.
    // Forest3 differs from the other fallbacks: its name is registered and in range, and only
    // running its builder shows the failure.
    const Case cases[] = {
        {"Forest2", "Forest2", ""},
        {"", "Home", "no scene to load was remembered"},
        {"Nowhere", "Home", "no scene named 'Nowhere'"},
        {"Forest0", "Home", "outside levels 1 to 70"},
        {"Desert21", "Home", "outside levels 1 to 70"},
        {"LoadingScreen", "Home", "cannot load itself"},
        {"Forest3", "Home", "Forest3 failed to load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remembered);
        engine::LogCapture capture;
        LoadingSceneManager::loadScene(c.remembered, "GamePage");
        int frames = runUntilLoaded();
        EXPECT_EQ(engine.activeScene().name(), c.landed);
        // The bar fills, then the done group and the two delays: well under two seconds.
        EXPECT_GE(frames, 40);
        EXPECT_LT(frames, 120);
        if (*c.why) {
            EXPECT_TRUE(capture.contains(c.why, engine::LogLevel::Warning)) << c.why;
        }
        // The page asked for is kept even when the load ended at Home.
        EXPECT_EQ(UIManager::pageOpen, "GamePage");
    }
}

TEST_F(LoadingScreenTest, TheBarFollowsTheLoadAndTheDoneGroupFadesIn) {
    LoadingSceneManager::loadScene("Forest2", "");
    engine.step();
    engine.step();
    auto* loader = engine.findObjectOfType<LoadingSceneManager>();
    ASSERT_NE(loader, nullptr);
    float last = 0.0f;
    bool reachedOne = false;
    for (int frame = 0; frame < 200 && engine.activeScene().name() == "LoadingScreen"; ++frame) {
        EXPECT_GE(loader->fill(), last);  // never goes back
        EXPECT_LE(loader->fill(), loader->fillTarget());
        last = loader->fill();
        reachedOne = reachedOne || loader->fill() >= 1.0f;
        engine.step();
        if (reachedOne && engine.activeScene().name() == "LoadingScreen") {
            EXPECT_TRUE(loader->loadingCompleteAnimation->gameObject().activeSelf());
        }
        if (engine.activeScene().name() != "LoadingScreen") break;
        // Looked up again after each step, since the loader goes away with its scene; the break
        // above keeps it from being sought after the hand-over.
        loader = engine.findObjectOfType<LoadingSceneManager>();
    }
    EXPECT_TRUE(reachedOne);
    EXPECT_EQ(engine.activeScene().name(), "Forest2");
}

TEST(LoadingScreenAlone, WithNothingToFallBackOnItLogsAndWaits) {
    engine::Engine engine;
    engine.addScene("LoadingScreen", [](engine::Scene& scene, std::string&) {
        // No display field is set and Home is not registered, so this also shows that a loader
        // gets through ten frames without its text, bar and groups.
        scene.createObject("Loader").addComponent<LoadingSceneManager>();
        return true;
    });
    engine::LogCapture capture;
    LoadingSceneManager::loadScene("Nowhere", "");
    engine.runFrames(10);
    EXPECT_EQ(engine.activeScene().name(), "LoadingScreen");
    EXPECT_TRUE(capture.contains("nothing to load, not even Home", engine::LogLevel::Error));
}

}  // namespace
}  // namespace game
