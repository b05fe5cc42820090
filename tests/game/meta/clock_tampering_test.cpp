// Moving the device clock about: forward a day, back, and back again, with only a minute or
// so of real time passing. Every daily reward pays at most once per calendar day the clock
// has newly reached (a forward jump looks like a day gone by and may pay once; a step back
// never pays, however often it is repeated), and the time-based ones (stamina, the timed
// reward) credit only the real time that passed. Each runs the real class on its saved keys,
// then checks that the next real day still pays exactly once.
#include "game/meta/daily_bonus.hpp"
#include "game/meta/daily_quests.hpp"
#include "game/meta/home_keys.hpp"
#include "game/meta/sign_in_calendar.hpp"
#include "game/meta/time_reward.hpp"

#include "game/session/game_config.hpp"

#include "packages/lives/lives.hpp"

#include "engine/core/clock.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/store/key_value_store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace game {
namespace {

using engine::DateTime;

const DateTime kStart(2026, 12, 10, 12, 0, 0);  // noon, so no step lands on a midnight

struct ClockPath {
    const char* what;
    std::vector<int> hours;  // where the device clock reads at each visit, from kStart
    int dailyPayouts;        // claims allowed: the first day and each newly reached later day
};

// Every path starts at kStart; about a minute of real time passes between visits.
const ClockPath kPaths[] = {
    {"forward a day, back, back again", {0, 24, 0, -24, 0}, 2},
    {"back a day, forward, forward again", {0, -24, 0, 24}, 2},
    {"back and forth three times", {0, -24, 0, -24, 0, -24, 0}, 1},
    {"forward two days, then back two", {0, 24, 48, 24, 0, -48}, 3},
};

DateTime at(int hours) { return kStart.addHours(hours); }
int furthest(const ClockPath& path) { return *std::max_element(path.hours.begin(), path.hours.end()); }

float gold(engine::KeyValueStore& store) { return GameConfig(store).gold(); }

TEST(ClockTampering, TheDailyBonusPaysOncePerNewlyReachedDay) {
    for (const ClockPath& path : kPaths) {
        SCOPED_TRACE(path.what);
        auto store = engine::KeyValueStore::openInMemory();
        int claims = 0;
        auto visit = [&](DateTime now) {
            DailyBonus bonus;  // as the panel reads it each time it opens
            bonus.check(*store, now);
            if (bonus.claim(*store, now)) ++claims;
            DailyBonus again;  // a second try on the same visit never pays
            again.check(*store, now);
            EXPECT_FALSE(again.claim(*store, now));
        };
        for (int hours : path.hours) visit(at(hours));
        EXPECT_EQ(claims, path.dailyPayouts);
        EXPECT_EQ(store->getInt(home_keys::kDayCount, -1), path.dailyPayouts);
        // The day after the furthest day reached pays once more, as any new day does.
        visit(at(furthest(path) + 24));
        EXPECT_EQ(claims, path.dailyPayouts + 1);
    }
}

// The panel opens (check) on one reading of the clock and the claim comes later: a clock set
// back in between must not date the claim before the day it opened for.
TEST(ClockTampering, TheDailyBonusIsNotClaimedWithTheClockSetBackWhileThePanelIsOpen) {
    auto store = engine::KeyValueStore::openInMemory();
    DailyBonus first;
    first.check(*store, at(0));
    ASSERT_TRUE(first.claim(*store, at(0)));
    struct Case {
        const char* what;
        int claimedAt;  // hours; the panel opened a day after the first claim
        bool pays;
    };
    const Case cases[] = {
        {"claimed at once", 24, true},
        {"the clock set forward meanwhile", 30, true},
        {"the clock set back to the first day", 2, false},
        {"the clock set back a week", -7 * 24, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto copy = engine::KeyValueStore::openInMemory();
        copy->setInt(home_keys::kDayCount, store->getInt(home_keys::kDayCount, 0));
        copy->setString(home_keys::kLastDay, store->getString(home_keys::kLastDay));
        DailyBonus panel;
        panel.check(*copy, at(24));
        ASSERT_TRUE(panel.canGetBonus);
        EXPECT_EQ(panel.claim(*copy, at(c.claimedAt)).has_value(), c.pays);
        EXPECT_EQ(copy->getInt(home_keys::kDayCount, -1), c.pays ? 2 : 1);
        EXPECT_FALSE(panel.claim(*copy, at(c.claimedAt)));
        // Back on the day after the first claim, nothing more opens when nothing was paid late.
        DailyBonus later;
        later.check(*copy, at(25));
        EXPECT_EQ(later.claim(*copy, at(25)).has_value(), !c.pays);
    }
}

TEST(ClockTampering, TheSignInCalendarPaysOncePerNewlyReachedDay) {
    for (const ClockPath& path : kPaths) {
        SCOPED_TRACE(path.what);
        auto store = engine::KeyValueStore::openInMemory();
        int claims = 0;
        auto visit = [&](DateTime today) {
            const SignInCalendar::View view = SignInCalendar::view(*store, today);
            if (view.openDay) {
                EXPECT_TRUE(SignInCalendar::claim(*store, *view.openDay, today, false));
                ++claims;
            }
            // Whatever day is pressed afterwards, plain or doubled, nothing more is paid.
            for (int day = 0; day < SignInCalendar::kDays; ++day) EXPECT_FALSE(SignInCalendar::claim(*store, day, today, true));
        };
        for (int hours : path.hours) visit(at(hours));
        EXPECT_EQ(claims, path.dailyPayouts);
        EXPECT_EQ(store->getInt(sign_in_keys::kCurrentDay, -1), path.dailyPayouts);
        visit(at(furthest(path) + 24));
        EXPECT_EQ(claims, path.dailyPayouts + 1);
        float paid = 0.0f;
        for (int day = 0; day <= path.dailyPayouts; ++day) paid += static_cast<float>(SignInCalendar::goldFor(day, false));
        EXPECT_FLOAT_EQ(gold(*store), paid);
    }
}

TEST(ClockTampering, DailyQuestsRedrawAndPayOncePerNewlyReachedDay) {
    constexpr int kWinTwice = 6;  // the easy kind "win 2 levels"
    for (const ClockPath& path : kPaths) {
        SCOPED_TRACE(path.what);
        auto store = engine::KeyValueStore::openInMemory();
        engine::Random random{3};
        int draws = 0;
        int claims = 0;
        auto visit = [&](DateTime now) {
            if (DailyQuests::resetIfNewDay(*store, now, random)) {
                ++draws;
                store->setInt(quest_keys::kKindE, kWinTwice);
            }
            DailyQuests::count(*store, quest_keys::kWin, now, random, 2);
            if (DailyQuests::claim(*store, DailyQuests::Easy)) ++claims;
        };
        for (int hours : path.hours) visit(at(hours));
        EXPECT_EQ(draws, path.dailyPayouts);
        EXPECT_EQ(claims, path.dailyPayouts);
        EXPECT_EQ(DailyQuests::state(*store, DailyQuests::Easy), DailyQuests::kStateClaimed);
        visit(at(furthest(path) + 24));
        EXPECT_EQ(draws, path.dailyPayouts + 1);
        EXPECT_EQ(claims, path.dailyPayouts + 1);
    }
}

// A running game (virtual clocks) whose device clock is moved by hand between frames.
class TamperedGame {
public:
    explicit TamperedGame(engine::KeyValueStore& store) {
        m_engine.setStore(&store);
        m_engine.useVirtualClocks(kStart);
    }

    /// The device clock set to `wall`, while `realSeconds` of real time pass.
    void moveTo(DateTime wall, double realSeconds) {
        monotonic().advance(realSeconds);
        this->wall().setUtc(wall);
        m_engine.step();  // the frame's own sixtieth of a second moves both clocks on
    }

    engine::Engine& engine() { return m_engine; }
    engine::ManualWallClock& wall() { return static_cast<engine::ManualWallClock&>(m_engine.wallClock()); }
    engine::ManualMonotonicClock& monotonic() { return static_cast<engine::ManualMonotonicClock&>(m_engine.monotonicClock()); }

private:
    engine::Engine m_engine;
};

TEST(ClockTampering, TheTimedRewardWaitsFiveRealMinutesWhateverTheClockSays) {
    for (const ClockPath& path : kPaths) {
        SCOPED_TRACE(path.what);
        auto store = engine::KeyValueStore::openInMemory();
        TamperedGame game(*store);
        auto& reward = game.engine().createObject("time reward").addComponent<TimeReward>();
        game.engine().step();
        int paid = 0;
        for (int hours : path.hours) {
            game.moveTo(at(hours), 30.0);
            EXPECT_FALSE(reward.ready());
            EXPECT_LE(reward.timeCountDown.totalSeconds(), 5 * 60.0);  // a clock set back does not stretch it
            paid += TimeRewardUI::grantReward();
        }
        EXPECT_EQ(paid, 0);
        // Once five real minutes have passed in all, it pays once and the wait starts again.
        game.moveTo(at(0), 5 * 60.0 - 30.0 * static_cast<double>(path.hours.size()));
        EXPECT_TRUE(reward.ready());
        EXPECT_EQ(TimeRewardUI::grantReward(), GameConfig::kGoldAdReward);
        EXPECT_EQ(TimeRewardUI::grantReward(), 0);
        EXPECT_FLOAT_EQ(gold(*store), static_cast<float>(GameConfig::kGoldAdReward));
    }
}

TEST(ClockTampering, StaminaRefillsOnlyByRealTimeWhileRunningAndAcrossARestart) {
    for (bool restartEachVisit : {false, true}) {
        for (const ClockPath& path : kPaths) {
            SCOPED_TRACE(std::string(path.what) + (restartEachVisit ? ", the game restarted at each visit" : ""));
            auto store = engine::KeyValueStore::openInMemory();
            engine::ManualWallClock wall(kStart);
            engine::ManualMonotonicClock monotonic(1000.0);
            // The same boot of the machine throughout: its monotonic clock is trusted.
            auto lives = std::make_unique<packages::Lives>(*store, wall, monotonic, packages::LivesSettings{}, "boot-1");
            ASSERT_TRUE(lives->consume(lives->maxLives()));
            for (int hours : path.hours) {
                if (restartEachVisit) lives.reset();
                monotonic.advance(60.0);
                wall.setUtc(at(hours));
                if (restartEachVisit) lives = std::make_unique<packages::Lives>(*store, wall, monotonic, packages::LivesSettings{}, "boot-1");
                EXPECT_EQ(lives->count(), 0);
            }
            // Half an hour of real time later, with the clock running along: one life.
            monotonic.advance(31 * 60.0);
            wall.advanceSeconds(31 * 60.0);
            EXPECT_EQ(lives->count(), 1);
        }
    }
}

}  // namespace
}  // namespace game
