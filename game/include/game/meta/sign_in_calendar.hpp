#pragma once
// The six-day sign-in over the save store: one claim per local calendar day, paying 50 to 300
// gold by the day of the cycle, or twice that for a claim doubled by a rewarded video.
// "currentDay" counts the days claimed in the cycle (0..6, 6 = complete); the first claim after
// a complete cycle starts a new one at day 0. A missed day does not reset the cycle.
//
// Only the open day pays: the day the calendar shows open, and only while nothing has been
// claimed on `today`'s date. So a repeated press, a second video completion or a plain claim
// after a doubled one (or the other way round) pays nothing, and a claim never moves the
// cycle backwards within a cycle. A last claim dated after `today` (the clock set back since)
// counts as today's: nothing opens again until the calendar has passed that date.
#include "engine/core/date_time.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace game {

namespace sign_in_keys {
/// int 0..6: days claimed in the current cycle.
inline constexpr std::string_view kCurrentDay = "currentDay";
}  // namespace sign_in_keys

class SignInCalendar {
public:
    static constexpr int kDays = 6;
    static constexpr std::array<int, kDays> kGold{50, 100, 150, 200, 250, 300};

    enum class DayState { Claimed, Open, Locked };

    struct View {
        std::array<DayState, kDays> days{};
        /// The day a claim pays for now; nullopt when today is claimed.
        std::optional<int> openDay;
        /// The last claim falls on today's date or later.
        bool claimedToday = false;
    };

    /// Same year, month and day.
    static bool isOneDay(engine::DateTime a, engine::DateTime b);

    /// "currentDay" within 0..6; a value outside is logged and clamped.
    static int currentDay(const engine::KeyValueStore& store);
    /// How the calendar shows on `today`: claimed days, the open day, locked days.
    static View view(const engine::KeyValueStore& store, engine::DateTime today);

    /// The gold of day `day` (0..5), doubled on request; 0 outside.
    static int goldFor(int day, bool doubled);

    /// Pays day `day` when it is the open day on `today`: "currentDay" = day + 1, the gold,
    /// "dayGetAwardTimesDay" = today, then one flush. Returns the gold paid; nullopt (nothing
    /// written) for any other day.
    static std::optional<int> claim(engine::KeyValueStore& store, int day, engine::DateTime today, bool doubled);
};

}  // namespace game
