#include "game/core/ui_manager.hpp"

#include "engine/anim/anim_registration.hpp"
#include "engine/anim/animation_system.hpp"
#include "engine/anim/clip_player.hpp"
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

// A switcher with four panels: "hud" (game page), "pause" (pause page, slides out with a
// 0.5 s hide clip), "banner" (ignored by the pause page), "tips" (frozen in tests).
class UIManagerTest : public ::testing::Test {
protected:
    UIManagerTest() {
        auto& animation = engine.addSystem<engine::AnimationSystem>();
        animation.library().addClipText("slide_out", R"({"length": 0.5, "loop": false, "curves": [
            {"property": "localPosition.x", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 10}]}]})");
        engine::GameObject& root = engine.createObject("Canvas");
        root.setActive(false);
        for (const char* name : {"hud", "pause", "banner", "tips"}) {
            engine::GameObject& object = engine.createObject(name, &root);
            panels.push_back(&object.addComponent<UIPanel>());
        }
        auto& clips = panels[1]->gameObject().addComponent<engine::ClipPlayer>();
        clips.clips = {"slide_out"};
        panels[1]->hide = "slide_out";
        manager = &root.addComponent<UIManager>();
        manager->pages = {{"GamePage", {panels[0], panels[2]}, {}, true, "-"},
                          {"PausePage", {panels[1]}, {panels[2]}, false, "-"}};
        UIManager::pageOpen.clear();
        root.setActive(true);
        engine.step();  // start: the default page, at once
    }
    bool shown(int panel) const { return panels[static_cast<std::size_t>(panel)]->gameObject().activeSelf(); }

    engine::Engine engine;
    std::vector<UIPanel*> panels;
    UIManager* manager = nullptr;
};

TEST_F(UIManagerTest, PagesShowTheirPanelsLeaveIgnoredOnesAndSkipFrozenOnes) {
    EXPECT_EQ(manager->currentPage(), "GamePage");
    EXPECT_TRUE(shown(0));
    // Hidden at once with a hide clip: still active, posed at the clip's end (off screen).
    EXPECT_TRUE(shown(1));
    EXPECT_NEAR(panels[1]->transform().localPosition().x, 10.0f, 1e-4f);
    EXPECT_TRUE(shown(2));

    manager->setPanelVisible("tips", true, true);
    manager->freezPanel("tips", true);
    manager->showPage("PausePage", true);
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(shown(1));
    EXPECT_TRUE(shown(2));  // ignored by the pause page: left as it was
    EXPECT_TRUE(shown(3));  // frozen

    manager->showPreviousPage();
    manager->showPreviousPage();  // twice comes back to where it started
    EXPECT_EQ(manager->currentPage(), "PausePage");
    manager->showPage("Unknown");
    EXPECT_EQ(manager->currentPage(), "PausePage");
}

TEST_F(UIManagerTest, HideClipRunsInRealTimeAndAShowDuringItWins) {
    manager->showPage("PausePage", true);
    engine.time().setTimeScale(0.0f);  // the game is paused; panels still animate
    manager->showPage("GamePage", false);
    EXPECT_TRUE(shown(1));  // the hide clip is running
    engine.runFrames(10);
    EXPECT_TRUE(panels[1]->isPlaying());
    manager->showPage("PausePage", false);  // shown again while it hides
    engine.runFrames(60);
    EXPECT_TRUE(shown(1));  // ends visible

    manager->showPage("GamePage", false);
    engine.runFrames(60);
    EXPECT_FALSE(shown(1));  // the clip finished and hid the panel

    panels[1]->gameObject().setActive(true);
    panels[1]->setVisible(false, true);  // immediate: posed at the end, object kept active
    EXPECT_TRUE(shown(1));
    EXPECT_NEAR(panels[1]->transform().localPosition().x, 10.0f, 1e-4f);
}

// The page to open comes from the scene before; one this scene lacks falls back to the
// default page rather than leaving the scene with no page at all.
TEST(UIManagerStart, OpensThePageAskedForOrTheDefaultOne) {
    struct Case {
        const char* pageOpen;
        const char* shown;
        bool warns;
    };
    const Case cases[] = {{"", "GamePage", false}, {"PausePage", "PausePage", false}, {"ShopPage", "GamePage", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageOpen);
        engine::Engine engine;
        engine::GameObject& root = engine.createObject("Canvas");
        root.setActive(false);
        auto& manager = root.addComponent<UIManager>();
        manager.pages = {{"GamePage", {}, {}, true, "-"}, {"PausePage", {}, {}, false, "-"}};
        UIManager::pageOpen = c.pageOpen;
        engine::LogCapture capture;
        root.setActive(true);
        engine.step();
        EXPECT_EQ(manager.currentPage(), c.shown);
        EXPECT_EQ(capture.contains("no page 'ShopPage'", engine::LogLevel::Warning), c.warns);
    }
    UIManager::pageOpen.clear();
}

}  // namespace
}  // namespace game
