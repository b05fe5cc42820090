/*
 * Sends messages through the toast manager's static calls and reads the outcome from a small UI
 * built by the fixture. A message reaches the panel during an engine step, not inside the call, so
 * the tests call first and step afterwards. The toast's life is measured in real time and the
 * sponsor note's in game time.
 */
#include "game/services/toast_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/fading_group.hpp"
#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace game {
namespace {

class ToastTest : public ::testing::Test {
protected:
    ToastTest() {
        engine::GameObject& ui = engine.createObject("UI");
        ui.setActive(false);
        toasts = &ui.addComponent<ToastMgr>();
        panel = &engine.createObject("Toast", &ui);
        panel->setActive(false);
        panel->addComponent<engine::FadingGroup>().fadeDuration = 0.25f;
        text = &engine.createObject("Text", panel).addComponent<engine::Text>();
        toasts->panel = panel;
        toasts->toastText = text;
        // The UI goes active only once the manager has its panel and text, so nothing that runs on
        // activation finds them unset.
        ui.setActive(true);
        engine.step();
    }

    engine::Engine engine;
    ToastMgr* toasts = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Text* text = nullptr;
};

TEST_F(ToastTest, AToastFromAnotherThreadReachesThePanelOnTheMainThread) {
    std::thread worker([] { ToastMgr::show("金币不足"); });
    // Joining first means the message has been handed over before the step below, so the result
    // does not depend on thread timing.
    worker.join();
    EXPECT_FALSE(panel->activeSelf());  // nothing of the scene was touched off the main thread
    engine.step();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(text->text, "金币不足");

    ToastMgr::show("你获得了 25 金币");  // a second one replaces the text
    engine.step();
    EXPECT_EQ(text->text, "你获得了 25 金币");
}

TEST_F(ToastTest, AToastGoesAwayInRealTimeWhileTheGameIsPaused) {
    engine.time().setTimeScale(0.0f);
    ToastMgr::show("你的体力已经用光了");
    // At 60 frames a second this is 1 s, inside the 2 s display; 120 more make 3 s, past the 2.25
    // s at which the fade is over.
    engine.runFrames(60);
    EXPECT_TRUE(panel->activeSelf());
    engine.runFrames(120);  // 2 s shown, then a quarter-second fade
    EXPECT_FALSE(panel->activeSelf());
    engine.time().setTimeScale(1.0f);
}

TEST_F(ToastTest, WithoutAPanelTheMessageIsLoggedAndNothingElseHappens) {
    engine.destroy(&toasts->gameObject());
    engine.step();
    engine::LogCapture capture;
    ToastMgr::show("金币不足");
    engine.step();
    EXPECT_TRUE(capture.contains("no toast panel in this scene: 金币不足", engine::LogLevel::Warning));
}

TEST_F(ToastTest, TheSponsorNoteShowsForOneAndAHalfSecondsOfGameTime) {
    engine::GameObject& sponsor = engine.createObject("Sponsor");
    sponsor.setActive(false);
    toasts->panelSponsor = &sponsor;
    bool called = false;
    ToastMgr::showSponsor([&called](bool) { called = true; });
    engine.step();
    EXPECT_TRUE(sponsor.activeSelf());
    // With the step above this makes 81 frames, 1.35 s; the next 20 bring it to about 1.68 s, past
    // the limit of 1.5 s.
    engine.runFrames(80);
    EXPECT_TRUE(sponsor.activeSelf());
    engine.runFrames(20);
    EXPECT_FALSE(sponsor.activeSelf());
    EXPECT_FALSE(called);  // kept, never called
    EXPECT_TRUE(toasts->callBackSponsor);
}

}  // namespace
}  // namespace game
