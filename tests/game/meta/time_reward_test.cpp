// The timed reward: the five-minute wait and its label, the reward its button pays once, a
// fresh wait after the game is closed and opened again, and the daily-bonus indicator.
#include "game/meta/daily_panel.hpp"
#include "game/meta/home_keys.hpp"
#include "game/meta/time_reward.hpp"

#include "game/core/event_bus.hpp"
#include "game/services/ad_requests.hpp"
#include "game/session/game_config.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// Parts of a second are cut off, not rounded: 299.4 shows 04:59. The offer depends on the time
// itself and not on the printed digits, so 0.5 shows 00:00 and still waits, while exactly 0 or
// less shows the gold.
TEST(TimeRewardLabel, CountsDownInMinutesAndSecondsThenOffersTheGold) {
    struct Case {
        double seconds;
        const char* shown;
    };
    const Case cases[] = {{300.0, "05:00"}, {299.4, "04:59"}, {61.0, "01:01"}, {0.5, "00:00"}, {0.0, "+25 金币"}, {-3600.0, "+25 金币"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TimeRewardUI::labelFor(TimeSpan::fromSeconds(c.seconds)), c.shown);
    }
}

// The store belongs to the fixture and each Run has its own engine, so a test can end one run and
// start another on the same saved data.
class TimedReward : public ::testing::Test {
protected:
    TimedReward() {
        store->setInt(home_keys::kFirstGame, 1);
        EventBus::instance().clearAllListeners();
    }
    ~TimedReward() override { EventBus::instance().clearAllListeners(); }

    // One run of the game: the home scene's timed reward, its page and the lit home button.
    struct Run {
        explicit Run(engine::KeyValueStore& store, DateTime startUtc) {
            engine.setStore(&store);
            engine.useVirtualClocks(startUtc);
            auto& library = engine.addSystem<engine::AnimationSystem>().library();
            library.addClipText("still", R"({"length": 1, "loop": true, "curves": []})");
            // The smallest controller that has the Noti flag. No transition uses the flag, so
            // lit() reads the parameter itself and not an animation state.
            library.addControllerText("noti", R"({"parameters": [{"name": "Noti", "type": "bool"}],
                "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle", "clip": "still"}]}]})");
            engine.createObject("time reward").addComponent<TimeReward>();
            engine::GameObject& page = engine.createObject("page");
            ui = &page.addComponent<TimeRewardUI>();
            ui->watchAdsBtn = &engine.createObject("watch", &page).addComponent<engine::Button>();
            ui->timeCountDownText = &engine.createObject("label", &page).addComponent<engine::Text>();
            auto& lit = engine.createObject("home button").addComponent<engine::Animator>();
            lit.controller = "noti";
            ui->animatorBtn = &lit;
            // Runs one frame once the page's references are set. It can already use up a little of
            // the wait, which is why the tests accept 05:00 or 04:59 at the start.
            engine.step();
        }
        // Real time passing: both clocks move.
        void advance(double seconds) {
            // The casts hold because useVirtualClocks() in the constructor installed the manual
            // clocks. Both move before the step, so that frame sees the same amount of time on
            // each.
            static_cast<engine::ManualWallClock&>(engine.wallClock()).advanceSeconds(seconds);
            static_cast<engine::ManualMonotonicClock&>(engine.monotonicClock()).advance(seconds);
            engine.step();
        }
        std::string label() const { return ui->timeCountDownText->text; }
        bool usable() const { return ui->watchAdsBtn->interactable; }
        // Reads the flag on the home button, which lies outside the page and is reached through
        // animatorBtn.
        bool lit() const { return ui->animatorBtn->getBool("Noti"); }

        engine::Engine engine;
        TimeRewardUI* ui = nullptr;
    };

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
};

TEST_F(TimedReward, AfterFiveMinutesTheVideoPaysOnceAndTheWaitStartsAgain) {
    Run run(*store, DateTime(2026, 12, 10, 9, 0, 0));
    EXPECT_TRUE(run.label() == "05:00" || run.label() == "04:59") << run.label();
    EXPECT_FALSE(run.usable());
    run.ui->onPressWatchAds();  // too early: no video, nothing paid
    EXPECT_FLOAT_EQ(GameConfig(*store).gold(), 0.0f);

    // That is 298 of the 300 seconds. The frames run so far take a little more, so slightly under
    // 2 seconds remain and the label shows 00:01.
    run.advance(4 * 60 + 58);  // and the frames' own time
    EXPECT_EQ(run.label(), "00:01");
    run.advance(2);
    EXPECT_EQ(run.label(), "+25 金币");
    EXPECT_TRUE(run.usable());
    EXPECT_TRUE(run.lit());

    run.ui->onPressWatchAds();  // the video completes at once without a host
    EXPECT_FLOAT_EQ(GameConfig(*store).gold(), 25.0f);
    EXPECT_EQ(store->getInt("watchAds", 0), 1);
    // The return value is the gold paid. Zero shows that the reward was used up by the first
    // completion, even though no frame has run since.
    EXPECT_EQ(TimeRewardUI::grantReward(), 0);  // a late second completion
    // Pressed before the next step, while the label and the button may still show the old offer;
    // the new wait must already count.
    run.ui->onPressWatchAds();
    EXPECT_FLOAT_EQ(GameConfig(*store).gold(), 25.0f);
    // A frame has to run before the label, the button and the light are read again. The 0.1
    // seconds bring the new wait just under 300, hence 04:59.
    run.advance(0.1);
    EXPECT_EQ(run.label(), "04:59");
    EXPECT_FALSE(run.usable());
    EXPECT_FALSE(run.lit());
}

TEST_F(TimedReward, ClosingTheGameStartsAFreshWait) {
    {
        Run first(*store, DateTime(2026, 12, 10, 9, 0, 0));
        // After 239 seconds, 61 remain, less the time of the frames already run. That leaves a
        // little over 60, shown as 01:00.
        first.advance(4 * 60 - 1);
        EXPECT_EQ(first.label(), "01:00");
    }
    // Opened again an hour later: the wait is not saved, so it starts over.
    Run second(*store, DateTime(2026, 12, 10, 10, 4, 0));
    // The hour in between must not count. A wait measured from the first start would be long over
    // and would show the gold.
    EXPECT_TRUE(second.label() == "05:00" || second.label() == "04:59") << second.label();
    EXPECT_FALSE(second.usable());
}

// Builds its own engine instead of a Run, because it needs the daily panel and a lit button but no
// timed reward.
TEST_F(TimedReward, TheGiftButtonLightsWhileTheDailyBonusCanBeClaimed) {
    engine::Engine engine;
    engine.setStore(store.get());
    engine.useVirtualClocks(DateTime(2026, 12, 10, 9, 0, 0));
    auto& library = engine.addSystem<engine::AnimationSystem>().library();
    library.addClipText("still", R"({"length": 1, "loop": true, "curves": []})");
    library.addControllerText("noti", R"({"parameters": [{"name": "Noti", "type": "bool"}],
        "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle", "clip": "still"}]}]})");
    auto& panel = engine.createObject("daily").addComponent<DailyPanel>();
    engine::GameObject& button = engine.createObject("gift button");
    // The animator and its controller are in place before BoxReward is added to the same object,
    // whose Noti flag is checked below.
    button.addComponent<engine::Animator>().controller = "noti";
    button.addComponent<BoxReward>();
    engine.step();
    auto* animator = button.getComponent<engine::Animator>();
    EXPECT_TRUE(panel.canGetBonus());
    EXPECT_TRUE(animator->getBool("Noti"));
    panel.clam();
    // The light is checked one frame after the claim, which gives the button the chance to notice
    // that the bonus is gone.
    engine.step();
    EXPECT_FALSE(animator->getBool("Noti"));
}

}  // namespace
}  // namespace game
