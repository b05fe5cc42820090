/*
 * Keeps a cycle of kDays daily rewards in the key-value store, as a count of claimed days and the
 * date of the last claim. view() turns these two into a state per day and at most one open day.
 * claim() asks view() again before it pays, so the day shown as open and the day that can be paid
 * follow the same rule. The caller supplies today's date.
 */
#include "game/meta/sign_in_calendar.hpp"

#include "game/meta/home_keys.hpp"
#include "game/meta/saved_date.hpp"
#include "game/session/game_config.hpp"

#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

#include <algorithm>

namespace game {

bool SignInCalendar::isOneDay(engine::DateTime a, engine::DateTime b) {
    return a.year() == b.year() && a.month() == b.month() && a.day() == b.day();
}

int SignInCalendar::currentDay(const engine::KeyValueStore& store) {
    const int stored = store.getInt(sign_in_keys::kCurrentDay, 0);
    // kDays itself is a valid value and means a finished cycle. The corrected number is only
    // returned, not saved.
    const int clamped = std::clamp(stored, 0, kDays);
    if (clamped != stored) engine::log::warn("Sign-in: saved currentDay {} is out of range; using {}", stored, clamped);
    return clamped;
}

SignInCalendar::View SignInCalendar::view(const engine::KeyValueStore& store, engine::DateTime today) {
    const int claimed = currentDay(store);
    View result;
    // A last claim dated after today means the clock was set back: the day counts as claimed
    // until the calendar passes that date again, or every step back and forth would pay.
    result.claimedToday = readSavedDateOrMin(store, home_keys::kDayGetAwardTimesDay).date() >= today.date();
    // Handled apart because days[claimed] below would lie one past the end.
    if (claimed == kDays) {
        // A complete cycle shows all claimed today; the next day a new cycle opens at day 0.
        result.days.fill(result.claimedToday ? DayState::Claimed : DayState::Locked);
        if (!result.claimedToday) {
            result.days[0] = DayState::Open;
            result.openDay = 0;
        }
        return result;
    }
    for (int i = 0; i < kDays; ++i) {
        DayState& shown = result.days[static_cast<std::size_t>(i)];
        shown = i < claimed ? DayState::Claimed : DayState::Locked;
    }
    if (!result.claimedToday) {
        // Days count from 0, so the number claimed is also the index of the next one: after 1
        // claim, day 0 is Claimed and day 1 is Open.
        result.days[static_cast<std::size_t>(claimed)] = DayState::Open;
        result.openDay = claimed;
    }
    return result;
}

int SignInCalendar::goldFor(int day, bool doubled) {
    if (day < 0 || day >= kDays) return 0;
    const int gold = kGold[static_cast<std::size_t>(day)];
    return doubled ? 2 * gold : gold;
}

std::optional<int> SignInCalendar::claim(engine::KeyValueStore& store, int day, engine::DateTime today, bool doubled) {
    const View now = view(store, today);
    // Covers a day already claimed, a later day and an index outside the cycle alike.
    if (!now.openDay || *now.openDay != day) {
        engine::log::info("Sign-in: day {} is not open{}; nothing paid", day, now.claimedToday ? " (claimed today)" : "");
        return std::nullopt;
    }
    const int gold = goldFor(day, doubled);
    // Written from day, not from the old count: claiming day 0 after a finished cycle stores 1 and
    // so starts the new one.
    store.setInt(sign_in_keys::kCurrentDay, day + 1);
    GameConfig config(store);
    config.setGold(config.gold() + static_cast<float>(gold));
    writeSavedDate(store, home_keys::kDayGetAwardTimesDay, today);
    store.flush();
    engine::log::info("Sign-in: day {} claimed{}, +{} gold", day, doubled ? " doubled" : "", gold);
    return gold;
}

}  // namespace game
