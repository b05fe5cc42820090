#pragma once
// The seven-day daily bonus, over the save store: one claim per UTC calendar day, paying the
// gold of GameConfig::kDailyReward for the day of the cycle; after day 7 the next claim is
// day 1 again. A missed day does not reset the cycle: the next claim simply continues it.
//
// "lastDay" holds the UTC moment of the last claim (or of the first check); a claim is open
// once a whole day has passed since the midnight that began that moment, so a claim at 23:59
// and another at 00:01 the next day are both allowed. A "lastDay" that cannot be read counts
// as the smallest date: the day has changed, and the cycle keeps its count.
#include "engine/core/date_time.hpp"

#include <optional>
#include <string>

namespace engine {
class KeyValueStore;
}

namespace game {

class DailyBonus {
public:
    static constexpr int kCycleDays = 7;

    enum class Status {
        FirstRun,        // nothing saved yet: "lastDay" = now, "DAYCOUNT" = 0, claimable
        NothingClaimed,  // checked before, never claimed: claimable, the daily button lights
        DayChanged,      // a new UTC day since the last claim: claimable
        SameDay,         // claimed today: the countdown to the next day shows
    };

    struct Check {
        Status status = Status::FirstRun;
        /// The day slot (0..6) the highlight sits on: the day to claim, or the day last claimed.
        int highlightSlot = 0;
    };

    struct Claim {
        int day = 0;   // 1..7
        int gold = 0;
    };

    /// Days claimed in the cycle, as last read by check() or set by claim().
    int dayCount = 0;
    bool canGetBonus = false;
    /// The UTC midnight after the day of "lastDay" as last read or written: when the next
    /// claim opens.
    engine::DateTime nextDay;

    /// Reads the saved state at `nowUtc` and decides whether the bonus is open. On a first
    /// run, and while nothing has been claimed, "lastDay" is set to now (not flushed).
    Check check(engine::KeyValueStore& store, engine::DateTime nowUtc);

    /// Pays the next day of the cycle when the bonus is open, by check() and still at `nowUtc`
    /// (the clock may have been set back since): "DAYCOUNT", "Gold" and "lastDay" are written,
    /// then the store is flushed once. Nothing (nullopt) when it is not open.
    std::optional<Claim> claim(engine::KeyValueStore& store, engine::DateTime nowUtc);

    /// True when the saved state lets a claim be made at `nowUtc`: nothing claimed in the
    /// cycle yet, or a whole day since the midnight that began the last claim's day.
    static bool openAt(const engine::KeyValueStore& store, engine::DateTime nowUtc);
    /// The UTC midnight after the day of "lastDay": when the next claim opens.
    static engine::DateTime nextDayOf(const engine::KeyValueStore& store);
    /// Time from `nowUtc` to `opensAt`, clamped to 00:00:00 ... 23:59:59 (a clock set back
    /// never shows more than a day).
    static engine::TimeSpan countdown(engine::DateTime opensAt, engine::DateTime nowUtc);
    static engine::TimeSpan countdown(const engine::KeyValueStore& store, engine::DateTime nowUtc) {
        return countdown(nextDayOf(store), nowUtc);
    }
    /// "hh : mm : ss".
    static std::string countdownText(engine::TimeSpan left);

    /// "DAYCOUNT" clamped to 0..7; a value out of range is logged.
    static int storedDayCount(const engine::KeyValueStore& store);
    /// The gold of cycle day 1..7 (0 outside).
    static int goldForDay(int day);

    /// The slot of the next day to claim for a stored day count: the count, or 0 after day 7.
    static int nextSlot(int claimedDays) { return claimedDays >= kCycleDays ? 0 : claimedDays; }
};

}  // namespace game
