// The daily panel as the player sees it: claim button, countdown, claimed marks and the
// highlight of the bonus tab; points, bar, boxes and reward panels of the mission tab; the
// out-of-stamina popup; and the stamina display over a game that closes and opens again.
#include "game/meta/daily_panel.hpp"
#include "game/meta/gift_boxes.hpp"
#include "game/meta/gift_points.hpp"
#include "game/meta/home_keys.hpp"
#include "game/meta/stamina_display.hpp"

#include "game/core/event_bus.hpp"
#include "game/core/ui_manager.hpp"
#include "game/session/game_config.hpp"

#include "packages/lives/lives.hpp"
#include "packages/lives/lives_manager.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_image.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::DateTime;
namespace keys = home_keys;

// Counts UpdateCoin posts.
class CoinListener : public engine::Component {
public:
    // Nothing here unregisters; the fixture's destructor clears the bus, which drops this listener
    // before the engine and its objects are destroyed.
    void onEnable() override { EventBus::instance().registerListener(EventId::UpdateCoin, this, &CoinListener::heard); }
    void heard(engine::Component*, const EventParameter&) { ++posts; }
    int posts = 0;
};

// Holds a whole daily panel built from bare objects over an in-memory store. A test first saves
// the state the player comes back with, then calls open(), because the panel reads the store when
// it starts.
class DailyPanelFixture : public ::testing::Test {
protected:
    DailyPanelFixture() {
        engine.setStore(store.get());
        // The time moves only with engine frames or when a test sets it, so countdown texts can be
        // compared exactly.
        engine.useVirtualClocks(DateTime(2026, 12, 1, 10, 0, 0));
        auto& library = engine.addSystem<engine::AnimationSystem>().library();
        // The smallest controller the button's Animator can run: one looping state and the Noti
        // flag. There are no transitions, so tests read the flag itself and not a change of state.
        library.addClipText("still", R"({"length": 1, "loop": true, "curves": []})");
        library.addControllerText("noti", R"({"parameters": [{"name": "Noti", "type": "bool"}],
            "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle", "clip": "still"}]}]})");
        EventBus::instance().clearAllListeners();
    }
    ~DailyPanelFixture() override { EventBus::instance().clearAllListeners(); }

    engine::GameObject& object(const char* name, engine::GameObject* parent = nullptr) {
        return engine.createObject(name, parent);
    }

    // Builds the panel and starts it (which checks the bonus).
    void open() {
        engine::GameObject& root = object("daily");
        // Kept inactive until every reference below is filled in, so the panel does not start half
        // wired.
        root.setActive(false);
        panel = &root.addComponent<DailyPanel>();
        auto& button = object("daily button").addComponent<engine::Animator>();
        button.controller = "noti";
        panel->animatorBtn = &button;
        panel->popDaily = &object("pop", &root);
        panel->btnClam = &object("claim", &root);
        panel->textCDBonus = &object("countdown", &root).addComponent<engine::Text>();
        panel->textPoint = &object("points", &root).addComponent<engine::Text>();
        panel->line2 = &object("bar", &root).addComponent<engine::UiImage>();
        for (int i = 0; i < 7; ++i) {
            panel->imalock.push_back(&object("mark", &root));
            panel->imalock.back()->setActive(false);
            auto& slot = object("slot", &root).addComponent<engine::RectTransform>();
            // Slots stand 100 apart, so the highlight's x divided by 100 is the index of the slot
            // it marks.
            slot.anchoredPosition = {100.0f * static_cast<float>(i), 0.0f};
            panel->day.push_back(&slot);
        }
        panel->partical = &object("highlight", &root).addComponent<engine::RectTransform>();
        boxes = &object("boxes", &root).addComponent<GiftBoxes>();
        for (int i = 0; i < 4; ++i) {
            panel->box.push_back(&object("box", &root));
            panel->animbox.push_back(&object("ready", &root));
            boxes->panelbox.push_back(&object("reward", &root));
            // Reward panels start hidden, so one that is shown later was opened by hopQua.
            boxes->panelbox.back()->setActive(false);
        }
        coins = &object("coins").addComponent<CoinListener>();
        // Activating the root enables the wired components, and the step runs their start. The
        // clock has then moved on by a frame, which is why the texts read 13 : 59 : 59 and not 14
        // : 00 : 00.
        root.setActive(true);
        engine.step();
    }

    // The cast holds because the constructor switched the engine to virtual clocks.
    engine::ManualWallClock& wall() { return static_cast<engine::ManualWallClock&>(engine.wallClock()); }
    bool shown(const engine::Ref<engine::GameObject>& o) const { return o->activeSelf(); }
    int marksShown() const {
        int count = 0;
        for (const auto& mark : panel->imalock) count += mark->activeSelf() ? 1 : 0;
        return count;
    }
    float highlightX() const { return panel->partical->anchoredPosition.x; }
    // The button and the countdown exclude each other, so both are checked: a panel showing the
    // two together does not count as open.
    bool claimOpen() const { return shown(panel->btnClam) && !panel->textCDBonus->gameObject().activeSelf(); }
    float gold() const { return GameConfig(*store).gold(); }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    DailyPanel* panel = nullptr;
    GiftBoxes* boxes = nullptr;
    CoinListener* coins = nullptr;
};

TEST_F(DailyPanelFixture, AClaimPaysOnceAndTheCountdownReopensItAtUtcMidnight) {
    open();
    EXPECT_TRUE(claimOpen());
    EXPECT_FLOAT_EQ(highlightX(), 0.0f);

    panel->clam();
    EXPECT_FLOAT_EQ(gold(), 100.0f);
    EXPECT_EQ(coins->posts, 1);
    EXPECT_FALSE(claimOpen());
    EXPECT_EQ(marksShown(), 1);
    EXPECT_EQ(panel->textCDBonus->text, "13 : 59 : 59");  // a frame after 10:00
    panel->clam();  // closed now
    EXPECT_FLOAT_EQ(gold(), 100.0f);

    // Two frames past 23:59:58 leave a little under two seconds, and the text drops the fraction:
    // 00 : 00 : 01.
    wall().setUtc(DateTime(2026, 12, 1, 23, 59, 58));
    engine.runFrames(2);
    EXPECT_EQ(panel->textCDBonus->text, "00 : 00 : 01");
    wall().setUtc(DateTime(2026, 12, 2, 0, 0, 0));
    // The panel is not opened again: its own frame update has to notice midnight and bring the
    // button back.
    engine.runFrames(2);
    EXPECT_TRUE(claimOpen());
    EXPECT_FLOAT_EQ(highlightX(), 100.0f);  // day 2
    panel->clam();
    // 100 for day 1 and 150 for day 2.
    EXPECT_FLOAT_EQ(gold(), 250.0f);
    EXPECT_EQ(marksShown(), 2);
}

TEST_F(DailyPanelFixture, BeforeTheFirstClaimTheDailyButtonLights) {
    // A saved date with a count of 0 is a player who opened the panel before but has not claimed
    // yet; this is the state that lights the button.
    store->setString(keys::kLastDay, "2026-11-30 08:00:00");
    store->setInt(keys::kDayCount, 0);
    open();
    EXPECT_TRUE(panel->animatorBtn->getBool("Noti"));
    EXPECT_TRUE(claimOpen());
    panel->clam();
    EXPECT_FALSE(panel->animatorBtn->getBool("Noti"));
}

TEST_F(DailyPanelFixture, ClaimedTodayShowsTheCountdownAndTheDayLastClaimed) {
    store->setString(keys::kLastDay, "2026-12-01 07:00:00");
    store->setInt(keys::kDayCount, 4);
    open();
    EXPECT_FALSE(claimOpen());
    // Four days claimed and today's already taken, so the highlight stays on the fourth slot:
    // index 3, x 300.
    EXPECT_FLOAT_EQ(highlightX(), 300.0f);
    EXPECT_EQ(marksShown(), 4);
    // Counted to the coming midnight, not 24 hours from the claim at 07:00.
    EXPECT_EQ(panel->textCDBonus->text, "13 : 59 : 59");
}

TEST_F(DailyPanelFixture, AfterDaySevenTheMarksOfTheOldCycleGo) {
    store->setString(keys::kLastDay, "2026-11-30 07:00:00");
    store->setInt(keys::kDayCount, 7);
    open();
    // The seven old marks stay until the claim, although the highlight is already back on the
    // first slot. The claim then clears them and marks day 1 alone.
    EXPECT_EQ(marksShown(), 7);
    EXPECT_FLOAT_EQ(highlightX(), 0.0f);
    panel->clam();
    EXPECT_FLOAT_EQ(gold(), 100.0f);
    EXPECT_EQ(marksShown(), 1);
    EXPECT_TRUE(panel->imalock[0]->activeSelf());
}

TEST_F(DailyPanelFixture, TheMissionTabShowsPointsAndOpensReadyBoxes) {
    store->setInt(keys::kPoint, 30);
    // Marks the first box as already opened in this cycle.
    store->setInt(GiftPoints::boxKey(0), 1);
    open();
    panel->btnDailymission();
    EXPECT_EQ(panel->textPoint->text, "30");
    // The bar is full at 50 points: 30 / 50 = 0.6.
    EXPECT_FLOAT_EQ(panel->line2->fillAmount, 0.6f);
    // Box 0 is gone because it was opened. Boxes 1 and 2 are within 30 points and ready; box 3
    // needs 45, so it is shown but not ready.
    const bool boxesBefore[] = {false, true, true, true};
    const bool readyBefore[] = {false, true, true, false};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panel->box[static_cast<std::size_t>(i)]->activeSelf(), boxesBefore[i]);
        EXPECT_EQ(panel->animbox[static_cast<std::size_t>(i)]->activeSelf(), readyBefore[i]);
    }

    boxes->hopQua(3);  // 45 needed
    // A press on a box that is not ready opens no panel, and the gold checked after the next press
    // shows that it paid nothing.
    EXPECT_FALSE(boxes->panelbox[3]->activeSelf());
    boxes->hopQua(1);
    EXPECT_FLOAT_EQ(gold(), 2000.0f);
    EXPECT_EQ(coins->posts, 1);
    EXPECT_FALSE(panel->box[1]->activeSelf());
    EXPECT_FALSE(panel->animbox[1]->activeSelf());
    EXPECT_TRUE(boxes->panelbox[1]->activeSelf());
    boxes->okPanelBox(1);
    EXPECT_FALSE(boxes->panelbox[1]->activeSelf());

    // The last box starts a new cycle, and the tab shows it at once.
    store->setInt(keys::kPoint, 50);
    boxes->hopQua(3);
    // The 2000 from box 1 plus 5000 for the last box.
    EXPECT_FLOAT_EQ(gold(), 7000.0f);
    // The points go to zero rather than down by the 45 the box needs, so the 5 left over are not
    // carried on.
    EXPECT_EQ(panel->textPoint->text, "0");
    EXPECT_FLOAT_EQ(panel->line2->fillAmount, 0.0f);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Box 2 was never opened in the old cycle, yet it comes back like the rest: opening the
        // last box resets all four.
        EXPECT_TRUE(panel->box[static_cast<std::size_t>(i)]->activeSelf());
        EXPECT_FALSE(panel->animbox[static_cast<std::size_t>(i)]->activeSelf());
    }
}

TEST_F(DailyPanelFixture, TheOutOfStaminaPopupClosesAndOpensAgain) {
    engine::GameObject& canvas = object("Canvas");
    canvas.setActive(false);
    auto& home = object("home", &canvas).addComponent<UIPanel>();
    auto& refill = object("refill", &canvas).addComponent<UIPanel>();
    auto& pages = canvas.addComponent<UIManager>();
    pages.pages = {{"HomePage", {&home}, {}, true, "-"}, {"RefillPage", {&refill}, {}, false, "-"}};
    // The list of open pages is static and outlives a test, so pages left by another test would
    // otherwise still count as open.
    UIManager::pageOpen.clear();
    canvas.setActive(true);
    open();
    panel->popOutStamina = &refill.gameObject();
    // The second round would fail if closing the popup left the manager believing it was still
    // open, since showPage has to show it again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        pages.showPage("RefillPage");
        EXPECT_TRUE(refill.gameObject().activeSelf());
        panel->xOutStamina();
        EXPECT_EQ(pages.currentPage(), "HomePage");
        EXPECT_FALSE(refill.gameObject().activeSelf());
    }
}

// The stamina display over a game that is closed and opened again: each run is its own
// engine and Lives over the same store and clocks, as an app start would make them.
struct GameRun {
    // The store and clocks are only borrowed and must outlive the run. The step at the end starts
    // the components, so the texts are ready to read once the constructor returns.
    GameRun(engine::KeyValueStore& store, const engine::WallClock& wall, const engine::MonotonicClock& monotonic) {
        engine.setStore(&store);
        engine.addSystem<packages::Lives>(store, wall, monotonic);
        engine::GameObject& object = engine.createObject("stamina");
        manager = &object.addComponent<packages::LivesManager>();
        display = &object.addComponent<StaminaDisplay>();
        display->livesManager = manager;
        display->countText = &engine.createObject("count").addComponent<engine::Text>();
        display->timeText = &engine.createObject("time").addComponent<engine::Text>();
        engine.step();
    }
    // Declared first and owning the objects the two pointers below refer to, so those are valid
    // only as long as the run.
    engine::Engine engine;
    packages::LivesManager* manager = nullptr;
    StaminaDisplay* display = nullptr;
};

TEST(StaminaDisplay, ShowsWhatRefilledWhileTheGameWasClosed) {
    constexpr double kMinute = 60.0;
    struct Case {
        const char* name;
        int consumed;
        double openSeconds;    // real time with the game open
        double closedSeconds;  // real time with the game closed
        // Applied to the wall clock alone; the monotonic clock advances only by the time that
        // really passed.
        double wallJump;       // the clock moved by hand while closed
        const char* count;
        const char* time;
    };
    // One life takes 30 minutes and five is full. Three spent leaves 2/5, and an hour closed adds
    // two for 4/5 with a new 30:00 running. Time open and closed adds up, so 15 + 15 minutes give
    // back one life. With the clock set back a day the elapsed time is negative: the count stays
    // at 2/5 and the wait is a full 30:00.
    const Case cases[] = {
        {"nothing spent", 0, 0, 0, 0, "5/5", "已满"},
        {"ten minutes open", 1, 10 * kMinute, 0, 0, "4/5", "20:00"},
        {"an hour closed refills two", 3, 0, 60 * kMinute, 0, "4/5", "30:00"},
        {"half the refill open, half closed", 1, 15 * kMinute, 15 * kMinute, 0, "5/5", "已满"},
        {"two days closed fill up", 2, 0, 48 * 60 * kMinute, 0, "5/5", "已满"},
        {"a clock set back while closed gives nothing and takes nothing", 3, 0, 10 * kMinute, -24 * 60 * kMinute, "2/5",
         "30:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
        engine::ManualWallClock wall{DateTime(2026, 12, 1, 10, 0, 0)};
        engine::ManualMonotonicClock monotonic{500.0};
        {
            // The inner block ends the first run before the clocks move on, so the second run can
            // learn of the closed time only from the store and the clocks.
            GameRun run(*store, wall, monotonic);
            EXPECT_TRUE(run.manager->consumeLives(c.consumed));
            wall.advanceSeconds(c.openSeconds);
            monotonic.advance(c.openSeconds);
            // Lets the running game see the open time before it closes.
            run.engine.step();
        }
        wall.advanceSeconds(c.closedSeconds + c.wallJump);
        monotonic.advance(c.closedSeconds);
        // A new engine and new Lives over the same store: what it shows comes from the saved state
        // and the time since.
        GameRun again(*store, wall, monotonic);
        EXPECT_EQ(again.display->countText->text, c.count);
        EXPECT_EQ(again.display->timeText->text, c.time);
    }
}

}  // namespace
}  // namespace game
