/*
 * Checks the seven-day bonus: when a claim is open, what it pays, which slot is highlighted and
 * what is saved. The main test replays short histories from a table, where check reads the saved
 * date and count and decides the status, and claim then pays or refuses on the same object.
 * Whatever must survive from one opening to the next passes through the store. The other tests
 * cover the pay table, durability, damaged values, the countdown and the text form of saved dates.
 */
#include "game/meta/daily_bonus.hpp"

#include "game/meta/home_keys.hpp"
#include "game/meta/saved_date.hpp"
#include "game/session/game_config.hpp"

#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/store/store_test_support.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace game {
namespace {

using engine::DateTime;
using Status = DailyBonus::Status;
namespace keys = home_keys;

// One step of a player's days: the panel opens (check) or the claim button is pressed.
struct Step {
    // The kind decides what value means, so steps are built with check() and claim() below rather
    // than by hand.
    enum Kind { Check, Claim } kind;
    DateTime at;
    Status status = Status::FirstRun;  // Check: expected status
    int value = 0;                     // Check: highlighted slot; Claim: gold paid (0: refused)
};
Step check(DateTime at, Status status, int slot) { return {Step::Check, at, status, slot}; }
// The status is a filler here; the loop does not look at it for a claim.
Step claim(DateTime at, int gold) { return {Step::Claim, at, Status::FirstRun, gold}; }

// Lies outside the counts the scenarios save, so 0 or a negative count such as -4 can still be
// written on purpose.
constexpr int kUnset = INT_MIN;

DateTime day(int d, int hour = 10, int minute = 0) { return DateTime(2026, 12, d, hour, minute, 0); }

struct Scenario {
    const char* name;
    std::vector<Step> steps;
    // Compared with storedDayCount, so it is the count after limiting to 0..7: a saved 12 that no
    // claim replaces is expected as 7.
    int dayCountAfter;
    // Saved before the first step (null, kUnset: not saved).
    const char* savedLastDay = nullptr;
    int savedDayCount = kUnset;
};

// Each step runs on a fresh DailyBonus, as each opening of the home screen would.
TEST(DailyBonus, DaysOfPlay) {
    // While a claim is open the highlighted slot is the count modulo 7: count 2 gives slot 2 and
    // 170 gold, count 7 gives slot 0 and 100. Once today's bonus is taken it is the slot just
    // claimed, count - 1, so count 7 gives slot 6. A count of 0 keeps the claim open even when
    // lastDay is today, as the negative DAYCOUNT case shows.
    const Scenario scenarios[] = {
        {"first run: claimable, 100 gold, day 1", {check(day(1), Status::FirstRun, 0), claim(day(1), 100)}, 1},
        {"the same day twice: the second claim is refused",
         {check(day(1), Status::FirstRun, 0), claim(day(1), 100), check(day(1, 23, 59), Status::SameDay, 0),
          claim(day(1, 23, 59), 0)},
         1},
        {"23:59 and 00:01 the next day are both allowed",
         {check(day(1, 23, 59), Status::FirstRun, 0), claim(day(1, 23, 59), 100),
          check(day(2, 0, 1), Status::DayChanged, 1), claim(day(2, 0, 1), 150)},
         2},
        {"a missed day continues the cycle",
         {check(day(1), Status::FirstRun, 0), claim(day(1), 100), check(day(2), Status::DayChanged, 1),
          claim(day(2), 150), check(day(5), Status::DayChanged, 2), claim(day(5), 170)},
         3},
        {"checked before but never claimed: claimable from day 1",
         {check(day(1), Status::FirstRun, 0), check(day(3), Status::NothingClaimed, 0), claim(day(3), 100)},
         1},
        {"after day 7 the next claim is day 1 again",
         {check(day(8), Status::DayChanged, 0), claim(day(8), 100)},
         1,
         "2026-12-07 09:00:00",
         7},
        {"an unreadable lastDay counts as a changed day and keeps the count",
         {check(day(4), Status::DayChanged, 3), claim(day(4), 220)},
         4,
         "yesterday-ish",
         3},
        {"a count without lastDay keeps the count", {check(day(4), Status::DayChanged, 4), claim(day(4), 300)}, 5, nullptr, 4},
        {"DAYCOUNT above 7 reads as 7", {check(day(4), Status::SameDay, 6), claim(day(4), 0)}, 7, "2026-12-04 08:00:00", 12},
        {"a negative DAYCOUNT reads as 0", {check(day(4), Status::NothingClaimed, 0), claim(day(4), 100)}, 1,
         "2026-12-04 08:00:00", -4},
        {"a clock set back after a claim keeps the bonus closed",
         {check(day(10), Status::DayChanged, 2), claim(day(10), 170), check(day(9), Status::SameDay, 2), claim(day(9), 0)},
         3,
         "2026-12-09 09:00:00",
         2},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // Declared before the store, so the store is closed before the directory object is
        // destroyed.
        engine::store_test::TempDir dir;
        std::unique_ptr<engine::KeyValueStore> store = engine::store_test::openStore(dir.file());
        if (scenario.savedLastDay) store->setString(keys::kLastDay, scenario.savedLastDay);
        if (scenario.savedDayCount != kUnset) store->setInt(keys::kDayCount, scenario.savedDayCount);
        DailyBonus bonus;
        for (const Step& step : scenario.steps) {
            if (step.kind == Step::Check) {
                // Only a check starts from a new object; a claim uses the one left by the check
                // before it, as a button press on an open panel does. Each scenario therefore
                // begins with a check.
                bonus = DailyBonus{};
                DailyBonus::Check result = bonus.check(*store, step.at);
                EXPECT_EQ(result.status, step.status) << savedDateText(step.at);
                EXPECT_EQ(result.highlightSlot, step.value) << savedDateText(step.at);
                EXPECT_EQ(bonus.canGetBonus, step.status != Status::SameDay);
            } else {
                // Gold is measured in the store around the claim, so a claim that reports an
                // amount without saving it, or pays while refusing, fails here.
                const float goldBefore = GameConfig(*store).gold();
                std::optional<DailyBonus::Claim> paid = bonus.claim(*store, step.at);
                EXPECT_EQ(paid ? paid->gold : 0, step.value) << savedDateText(step.at);
                EXPECT_FLOAT_EQ(GameConfig(*store).gold() - goldBefore, static_cast<float>(step.value));
                // Holds for a paid claim and for a refused one: neither leaves the bonus open.
                EXPECT_FALSE(bonus.canGetBonus);
                if (paid) {
                    EXPECT_EQ(store->getString(keys::kLastDay), savedDateText(step.at));
                }
            }
        }
        EXPECT_EQ(DailyBonus::storedDayCount(*store), scenario.dayCountAfter);
    }
}

TEST(DailyBonus, SevenConsecutiveDaysPayTheTableAndWrap) {
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    // Seven amounts and then the first two again: at i = 7 the day is 7 % 7 + 1 = 1 and the pay is
    // back to 100.
    const int expected[] = {100, 150, 170, 220, 300, 400, 450, 100, 150};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        DailyBonus bonus;
        bonus.check(*store, day(1 + i, 12));
        std::optional<DailyBonus::Claim> paid = bonus.claim(*store, day(1 + i, 12));
        // ASSERT rather than EXPECT, because the lines below dereference the optional.
        ASSERT_TRUE(paid);
        EXPECT_EQ(paid->gold, expected[i]);
        EXPECT_EQ(paid->day, i % 7 + 1);
    }
    EXPECT_FLOAT_EQ(GameConfig(*store).gold(), 100 + 150 + 170 + 220 + 300 + 400 + 450 + 100 + 150);
}

TEST(DailyBonus, AClaimIsDurableAtOnce) {
    engine::store_test::TempDir dir;
    std::unique_ptr<engine::KeyValueStore> store = engine::store_test::openStore(dir.file());
    DailyBonus bonus;
    bonus.check(*store, day(1));
    ASSERT_TRUE(bonus.claim(*store, day(1, 19, 30)));
    // The claim must have flushed its own writes; this is asked before the second connection is
    // opened.
    EXPECT_FALSE(store->hasPendingChanges());
    // Another connection sees every write of the claim without anyone flushing again.
    engine::store_test::RawDb raw(dir.file());
    EXPECT_EQ(raw.text("SELECT value FROM entries WHERE key = 'DAYCOUNT'"), "1");
    EXPECT_EQ(raw.text("SELECT value FROM entries WHERE key = 'lastDay'"), "2026-12-01 19:30:00");
    // Only the presence of the row is checked, since the stored text of a float is not fixed here.
    EXPECT_TRUE(raw.text("SELECT value FROM entries WHERE key = 'Gold'"));
}

TEST(DailyBonus, UnreadableAndOutOfRangeValuesAreLogged) {
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    // Shaped like a date but with month 13, day 45 and hour 99, so the parser has to check ranges
    // and not just the layout.
    store->setString(keys::kLastDay, "2026-13-45 99:00:00");
    store->setInt(keys::kDayCount, 9);
    engine::LogCapture capture;
    DailyBonus bonus;
    EXPECT_EQ(bonus.check(*store, day(3)).status, Status::DayChanged);
    EXPECT_TRUE(capture.contains("lastDay", engine::LogLevel::Warning));
    // The warning quotes the count as saved, 9, not the 7 it is read as.
    EXPECT_TRUE(capture.contains("DAYCOUNT 9", engine::LogLevel::Warning));
}

TEST(DailyBonus, CountdownToTheNextUtcDay) {
    struct Case {
        const char* lastDay;
        DateTime now;
        const char* text;
    };
    // The target is the midnight after lastDay, and the rest is held between zero and 23:59:59. A
    // claim at 10:00 leaves 14 hours; a lastDay of the 5th seen on the 1st would leave more than
    // four days and is cut to 23:59:59. An unreadable date reads as the smallest one, whose next
    // midnight is long past, which gives zero.
    const Case cases[] = {
        {"2026-12-01 10:00:00", day(1, 10), "14 : 00 : 00"},
        {"2026-12-01 23:59:30", DateTime(2026, 12, 1, 23, 59, 30), "00 : 00 : 30"},
        {"2026-12-01 10:00:00", day(2, 0, 0), "00 : 00 : 00"},
        {"2026-12-01 10:00:00", day(3), "00 : 00 : 00"},            // long past: never negative
        {"2026-12-05 10:00:00", day(1), "23 : 59 : 59"},            // clock set back: at most a day
        {"not a date", day(1), "00 : 00 : 00"},                     // unreadable: the smallest date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastDay);
        std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
        store->setString(keys::kLastDay, c.lastDay);
        EXPECT_EQ(DailyBonus::countdownText(DailyBonus::countdown(*store, c.now)), c.text);
    }
}

TEST(SavedDate, IsoTextRoundTripAndSafeReading) {
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    // The fraction of a second is not written, so the value read back equals the same time with
    // whole seconds.
    writeSavedDate(*store, "when", DateTime(2026, 12, 22, 19, 30, 0, 250000));
    EXPECT_EQ(store->getString("when"), "2026-12-22 19:30:00");
    EXPECT_EQ(readSavedDate(*store, "when"), DateTime(2026, 12, 22, 19, 30, 0));
    // A missing key and an unreadable value are different results: nullopt here, DateTime::min()
    // with a warning for the two keys at the end.
    EXPECT_EQ(readSavedDate(*store, "absent"), std::nullopt);
    EXPECT_EQ(readSavedDateOrMin(*store, "absent"), DateTime::min());
    EXPECT_EQ(savedDateText(DateTime::min()), "0001-01-01 00:00:00");

    // Month comes first in this older form: 12/22 can only be 22 December. It is still read,
    // although new dates are written in ISO order.
    store->setString("legacy", "12/22/2026 19:59:36");
    EXPECT_EQ(readSavedDate(*store, "legacy"), DateTime(2026, 12, 22, 19, 59, 36));
    store->setInt("number", 5);
    // One key holds an integer where text is expected, the other text that is no date. Both must
    // give the smallest date and a warning that names the key.
    for (const char* key : {"number", "garbage"}) {
        SCOPED_TRACE(key);
        if (std::string_view(key) == "garbage") store->setString(key, "\x01\xff 2026");
        engine::LogCapture capture;
        EXPECT_EQ(readSavedDate(*store, key), DateTime::min());
        EXPECT_TRUE(capture.contains(key, engine::LogLevel::Warning));
    }
}

}  // namespace
}  // namespace game
