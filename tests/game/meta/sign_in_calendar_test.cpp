// The six-day sign-in: how the calendar shows on a day, the cycle 1 -> 6 -> 1 with missed days,
// and the home screen's plain and doubled claims, which pay only the open day, once.
#include "game/meta/home_keys.hpp"
#include "game/meta/home_screen.hpp"
#include "game/meta/sign_in_calendar.hpp"
#include "game/meta/sign_in_panel.hpp"

#include "game/core/event_bus.hpp"
#include "game/services/ad_requests.hpp"
#include "game/session/game_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_image.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::DateTime;
using State = SignInCalendar::DayState;

// "C" claimed, "O" open, "L" locked, one letter per day.
std::string letters(const SignInCalendar::View& view) {
    std::string shown;
    for (State day : view.days) shown += day == State::Claimed ? 'C' : day == State::Open ? 'O' : 'L';
    return shown;
}

// Each row stores a count and a last claim time, then compares the resulting view. The stored
// number counts the days claimed in this cycle, which makes it the zero-based index of the next
// day too: with 3 stored, days 0 to 2 are claimed and day 3 is next.
TEST(SignInCalendar, ShowsEachDayByTheCycleAndTheLastClaim) {
    // The hour matters: the claim at 23:59:59 on the 9th lies only about 18 hours back, yet the
    // next day is open. The calendar date decides, not a span of 24 hours.
    const DateTime today(2026, 12, 10, 18, 0, 0);
    struct Case {
        const char* what;
        // Raw stored value, so it may lie outside 0 to 6; the rows with 9 and -3 expect a new
        // cycle with day 0 open.
        int currentDay;
        const char* lastClaim;  // nullptr: none saved
        const char* shown;
        int openDay;            // -1: none
    };
    const Case cases[] = {
        {"first run", 0, nullptr, "OLLLLL", 0},
        {"day 2 claimed today", 3, "2026-12-10 08:00:00", "CCCLLL", -1},
        {"day 2 claimed yesterday", 3, "2026-12-09 23:59:59", "CCCOLL", 3},
        {"missed days keep the cycle", 2, "2026-11-20 12:00:00", "CCOLLL", 2},
        {"complete, claimed today", 6, "2026-12-10 00:00:00", "CCCCCC", -1},
        {"complete, the next day", 6, "2026-12-09 07:00:00", "OLLLLL", 0},
        {"same date a year before", 1, "2025-12-10 08:00:00", "COLLLL", 1},
        {"unreadable last claim", 1, "13/45/2026", "COLLLL", 1},
        {"damaged count", 9, "2026-12-09 07:00:00", "OLLLLL", 0},
        {"negative count", -3, nullptr, "OLLLLL", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new store for each row keeps the last claim of one row from leaking into a row that
        // has none.
        auto store = engine::KeyValueStore::openInMemory();
        store->setInt(sign_in_keys::kCurrentDay, c.currentDay);
        // With nullptr the key stays absent, which is a different input from a string that cannot
        // be parsed; both leave the next day open.
        if (c.lastClaim) store->setString(home_keys::kDayGetAwardTimesDay, c.lastClaim);
        const SignInCalendar::View view = SignInCalendar::view(*store, today);
        EXPECT_EQ(letters(view), c.shown);
        EXPECT_EQ(view.openDay.value_or(-1), c.openDay);
    }
}

// Claims run on 1, 2, 3, 4, 7, 8, 9 and 10 December. The sixth completes the cycle and the seventh
// pays 50 again.
TEST(SignInCalendar, ACycleOfSixDaysPaysFiftyToThreeHundredThenStartsOver) {
    auto store = engine::KeyValueStore::openInMemory();
    DateTime day(2026, 12, 1, 20, 0, 0);
    const int paid[] = {50, 100, 150, 200, 250, 300, 50, 100};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // The dereference needs an open day. The date moves on by at least one day after each
        // claim, so one is there in each round.
        const int open = *SignInCalendar::view(*store, day).openDay;
        EXPECT_EQ(SignInCalendar::claim(*store, open, day, false), paid[i]);
        // The count stays at 6 after the last day and is not reset to 0; the next claim, for day
        // 0, writes 1. For i = 6 that gives 6 % 6 + 1 = 1.
        EXPECT_EQ(store->getInt(sign_in_keys::kCurrentDay, -1), i % 6 + 1);
        // The rest of the day nothing more is paid, plain or doubled, for any day.
        for (int other = -1; other <= 6; ++other) EXPECT_FALSE(SignInCalendar::claim(*store, other, day.addHours(3), other % 2 == 0));
        day = day.addDays(i == 3 ? 3 : 1);  // a missed weekend does not reset the cycle
    }
    // A full cycle gives 50 + 100 + 150 + 200 + 250 + 300 = 1050, and the two claims of the next
    // cycle add 150.
    EXPECT_FLOAT_EQ(GameConfig(*store).gold(), 1200.0f);
    // The saved time is that of the last paid claim. Had a refused attempt been recorded, the hour
    // would read 23.
    EXPECT_EQ(store->getString(home_keys::kDayGetAwardTimesDay), "2026-12-10 20:00:00");
}

TEST(SignInCalendar, OnlyTheOpenDayPaysAndNothingIsWrittenOtherwise) {
    auto store = engine::KeyValueStore::openInMemory();
    store->setInt(sign_in_keys::kCurrentDay, 4);
    const DateTime today(2026, 12, 10, 9, 0, 0);
    EXPECT_FALSE(SignInCalendar::claim(*store, 3, today, false));  // would move the cycle back
    EXPECT_FALSE(SignInCalendar::claim(*store, 5, today, false));
    // A date written by a refused claim would mark today as used and block the real claim for day
    // 4 below.
    EXPECT_FALSE(store->has(home_keys::kDayGetAwardTimesDay));
    // The plain reward is 50 * (4 + 1) = 250, doubled to 500. Doubling changes the gold but not
    // the step of the count, which still goes from 4 to 5.
    EXPECT_EQ(SignInCalendar::claim(*store, 4, today, true), 500);  // doubled day 4
    EXPECT_EQ(store->getInt(sign_in_keys::kCurrentDay, -1), 5);
}

// --- the home screen's calendar ----------------------------------------------------------

// Keeps the rewarded video's completion for the test to run (or drop).
class HeldVideos final : public AdRequests {
public:
    void requestRewardVideoAd(Callback onComplete) override {
        // Counted before the host check, so a dropped request is counted as well.
        ++requests;
        if (!noHost) pending = std::move(onComplete);
    }
    // The other ad kinds finish at once, so a flow that waits for them to close is not held up;
    // only the rewarded video is kept back.
    void requestNativeInterstitialAd(Callback onClose, int) override {
        if (onClose) onClose();
    }
    void requestWaterFallPatchAd(int, Callback onClose) override {
        if (onClose) onClose();
    }
    void closePatchAd(int) override {}
    void showBanner(int) override {}
    void closeBanner(int) override {}
    void showFloatIcon() override {}
    void closeFloatIcon() override {}
    // A held video makes this false until fail() is called. Completing does not free it, because
    // complete() leaves the callback in place.
    bool rewardVideoAvailable() const override { return !noHost && (!pending || gateOpen); }

    // The callback is kept after it runs, so a test can call this twice to imitate a host that
    // reports one video two times.
    void complete() {
        if (pending) pending();
    }
    // Drops the callback without running it, so the requester hears nothing; a new video merely
    // becomes available again.
    void fail() {
        pending = nullptr;
        gateOpen = true;
    }
    Callback pending;
    int requests = 0;
    bool gateOpen = false;
    bool noHost = false;  // no video can be shown: requests are dropped
};

class HomeCalendar : public ::testing::Test {
protected:
    // Everything here is set before any component exists. A first-game value of 1 keeps the
    // calendar from opening by itself; the test of the first start sets it back to 0.
    HomeCalendar() {
        engine.setStore(store.get());
        engine.useVirtualClocks(DateTime(2026, 12, 10, 12, 0, 0));
        installAdRequests(&ads);
        EventBus::instance().clearAllListeners();
        store->setInt(home_keys::kFirstGame, 1);
    }
    ~HomeCalendar() override {
        // The registered pointer refers to the member ads, which is destroyed right after this
        // body, so it has to be withdrawn here.
        installAdRequests(nullptr);
        EventBus::instance().clearAllListeners();
    }

    // Kept apart from the constructor so that a test can put its own count in the store before the
    // screen is created.
    void build() {
        engine::GameObject& object = engine.createObject("screen");
        home = &object.addComponent<HomeScreen>();
        engine::GameObject& panelObject = engine.createObject("calendar");
        panelObject.setActive(false);
        auto& panel = panelObject.addComponent<SignInPanel>();
        for (int day = 0; day < 6; ++day) {
            engine::GameObject& group = engine.createObject("buttons", &panelObject);
            // The order is relied on: plain() takes child 0 of a group, and the tint check reads
            // child 1, the doubled button.
            for (const char* name : {"plain", "double"}) {
                engine::GameObject& button = engine.createObject(name, &group);
                button.addComponent<engine::UiImage>();
                button.addComponent<engine::Button>();
            }
            panel.dayAwardButtons.push_back(&group);
            panel.dayGetAwardButtons.push_back(&engine.createObject("mark", &panelObject));
        }
        // Only the panel's lists are filled above, while group() reads the home screen's own
        // lists. Those must have been taken over from the panel before group() is called.
        home->dayAwardPanel = &panelObject;
        engine.step();
    }
    engine::GameObject& group(int day) { return *home->dayAwardButtons[static_cast<std::size_t>(day)]; }
    engine::Button* plain(int day) { return group(day).transform().child(0)->gameObject().getComponent<engine::Button>(); }
    float gold() const { return GameConfig(*store).gold(); }
    // Returns -1 while no count has been saved, which tells an untouched store from a count of 0.
    int currentDay() const { return store->getInt(sign_in_keys::kCurrentDay, -1); }

    // Declared before the engine, so it is destroyed after it; the engine holds a plain pointer to
    // this store.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    HeldVideos ads;
    HomeScreen* home = nullptr;
};

TEST_F(HomeCalendar, TheOpenDayIsWhiteAndEnabledClaimedDaysShowTheirMark) {
    store->setInt(sign_in_keys::kCurrentDay, 2);
    build();
    home->showDayAward();
    EXPECT_TRUE(home->dayAwardPanel->activeSelf());
    for (int day = 0; day < 6; ++day) {
        SCOPED_TRACE(day);
        EXPECT_EQ(group(day).activeSelf(), day >= 2);
        EXPECT_EQ(home->dayGetAwardButtons[static_cast<std::size_t>(day)]->activeSelf(), day < 2);
        EXPECT_EQ(plain(day)->interactable, day == 2);
        const engine::Color tint = group(day).transform().child(1)->gameObject().getComponent<engine::UiImage>()->color;
        // Comparing the two conditions checks both directions: day 2 must have full red, and the
        // other days must not.
        EXPECT_EQ(tint.r == 1.0f, day == 2);
    }
    EXPECT_EQ(home->currentDoubleIndex, 2);

    home->getAward(2);
    home->getAward(2);  // a quick second click
    // The reward for index 2 is 150. A second payment would show as 300 or more.
    EXPECT_FLOAT_EQ(gold(), 150.0f);
    EXPECT_EQ(currentDay(), 3);
    EXPECT_FALSE(group(2).activeSelf());
    EXPECT_TRUE(home->dayGetAwardButtons[2]->activeSelf());
    EXPECT_FALSE(plain(3)->interactable);  // tomorrow's
}

TEST_F(HomeCalendar, AFilledVideoPaysDoubleOnceAndAPlainClaimWhileItRunsPaysNothing) {
    store->setInt(sign_in_keys::kCurrentDay, 4);
    build();
    home->showDayAward();
    // The completion is held by ads, so the claim stays undecided until complete() is called
    // below.
    home->onDoubleAwardVideo();
    ASSERT_EQ(ads.requests, 1);
    home->getAward(4);  // the video is still out
    EXPECT_FLOAT_EQ(gold(), 0.0f);

    ads.complete();
    EXPECT_FLOAT_EQ(gold(), 500.0f);
    EXPECT_EQ(currentDay(), 5);
    EXPECT_EQ(store->getInt("watchAds", 0), 1);
    ads.complete();  // the host reports the completion twice
    home->getDoubleAward();  // or the channel's SDK manager does
    home->getAward(4);
    // Day 5 is next in the cycle but belongs to tomorrow, since the doubled claim has used today.
    home->getAward(5);
    EXPECT_FLOAT_EQ(gold(), 500.0f);
    EXPECT_EQ(currentDay(), 5);
}

TEST_F(HomeCalendar, AFailedVideoPaysNothingAndLeavesThePlainClaimOpen) {
    build();
    home->showDayAward();
    home->onDoubleAwardVideo();
    ads.fail();
    EXPECT_FLOAT_EQ(gold(), 0.0f);
    // Neither opening the calendar nor the failed video saves a count.
    EXPECT_EQ(currentDay(), -1);
    home->getAward(0);
    EXPECT_FLOAT_EQ(gold(), 50.0f);
    EXPECT_EQ(currentDay(), 1);
}

TEST_F(HomeCalendar, WithoutAVideoToShowThePlainClaimStaysOpen) {
    ads.noHost = true;
    build();
    home->showDayAward();
    // The callback is dropped and will never arrive, so a plain claim that waited for it would be
    // blocked for good.
    home->onDoubleAwardVideo();
    home->getAward(0);
    EXPECT_FLOAT_EQ(gold(), 50.0f);
}

TEST_F(HomeCalendar, AVideoCompletingAfterTheScreenIsGonePaysNothing) {
    build();
    home->onDoubleAwardVideo();
    // From here on home must not be used. The held callback outlives the screen, and running it
    // must neither reach the destroyed object nor claim.
    engine.destroy(&home->gameObject());
    engine.step();
    ads.complete();
    EXPECT_FLOAT_EQ(gold(), 0.0f);
    EXPECT_FALSE(store->has(sign_in_keys::kCurrentDay));
}

TEST_F(HomeCalendar, TheFirstStartOpensTheCalendarAfterASecond) {
    store->setInt(home_keys::kFirstGame, 0);
    build();
    // Still closed after 30 frames and open after 70, so the delay has to end between the two
    // checks.
    engine.runFrames(30);
    EXPECT_FALSE(home->dayAwardPanel->activeSelf());
    engine.runFrames(40);
    EXPECT_TRUE(home->dayAwardPanel->activeSelf());
    EXPECT_TRUE(plain(0)->interactable);
}

TEST(DailyAwardFrame, TheStandAloneCalendarPaysTheOpenDayOnce) {
    auto store = engine::KeyValueStore::openInMemory();
    // A full count claimed yesterday makes day 0 the open day, so the claim below takes the count
    // from 6 to 1.
    store->setInt(sign_in_keys::kCurrentDay, 6);
    store->setString(home_keys::kDayGetAwardTimesDay, "2026-12-09 10:00:00");
    engine::Engine engine;
    engine.setStore(store.get());
    engine.useVirtualClocks(DateTime(2026, 12, 10, 12, 0, 0));
    auto& frame = engine.createObject("frame").addComponent<DailyAwardFrame>();
    frame.dayAwardPanel = &engine.createObject("panel");
    frame.dayAwardPanel->setActive(false);
    for (int day = 0; day < 6; ++day) {
        engine::GameObject& group = engine.createObject("buttons");
        // These groups hold a single button with no image and no doubled one, so the frame has to
        // work without them.
        engine.createObject("plain", &group).addComponent<engine::Button>();
        frame.dayAwardButtons.push_back(&group);
        frame.dayGetAwardButtons.push_back(&engine.createObject("mark"));
    }
    engine.step();
    frame.showDayAward();
    EXPECT_TRUE(frame.dayAwardPanel->activeSelf());
    EXPECT_TRUE(frame.dayAwardButtons[0]->transform().child(0)->gameObject().getComponent<engine::Button>()->interactable);
    frame.onGetAwardBtnClick(0);  // a new cycle
    frame.onGetAwardBtnClick(0);
    frame.onGetAwardBtnClick(1);
    // A paid repeat of day 0 would give 100, and a paid day 1 would give 150.
    EXPECT_FLOAT_EQ(GameConfig(*store).gold(), 50.0f);
    EXPECT_EQ(store->getInt(sign_in_keys::kCurrentDay, -1), 1);
    EXPECT_TRUE(frame.dayGetAwardButtons[0]->activeSelf());
}

}  // namespace
}  // namespace game
