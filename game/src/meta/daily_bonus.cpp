/*
 * Runs the daily gold bonus from two saved values, a day count and a date. check() reads them,
 * decides whether a claim is open and sets nextDay and canGetBonus, which claim() relies on, so
 * check() has to come first. claim() tests the date again, pays the gold, saves the new count and
 * date and closes the bonus until the next UTC day. The countdown functions turn the wait into a
 * span and a text.
 */
#include "game/meta/daily_bonus.hpp"

#include "game/meta/home_keys.hpp"
#include "game/meta/saved_date.hpp"
#include "game/session/game_config.hpp"

#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace game {
namespace {

namespace keys = home_keys;

// One second short of a day, so the text goes no higher than 23 : 59 : 59.
constexpr engine::TimeSpan kLongestCountdown{engine::TimeSpan::kPerDay - engine::TimeSpan::kPerSecond};

}  // namespace

int DailyBonus::storedDayCount(const engine::KeyValueStore& store) {
    const int stored = store.getInt(keys::kDayCount, 0);
    const int clamped = std::clamp(stored, 0, kCycleDays);
    if (clamped != stored) engine::log::warn("Daily bonus: saved DAYCOUNT {} is out of range; using {}", stored, clamped);
    return clamped;
}

int DailyBonus::goldForDay(int day) {
    // Days count from 1 while the reward table counts from 0; a day outside the cycle, such as 0
    // before the first claim, is worth nothing.
    if (day < 1 || day > kCycleDays) return 0;
    return GameConfig::kDailyReward[static_cast<std::size_t>(day - 1)];
}

DailyBonus::Check DailyBonus::check(engine::KeyValueStore& store, engine::DateTime nowUtc) {
    const int stored = storedDayCount(store);
    const std::optional<engine::DateTime> lastDay = readSavedDate(store, keys::kLastDay);
    Check result;
    if (!lastDay && stored == 0) {
        writeSavedDate(store, keys::kLastDay, nowUtc);
        store.setInt(keys::kDayCount, 0);
        nextDay = nowUtc.date().addDays(1);
        canGetBonus = true;
        result.status = Status::FirstRun;
        result.highlightSlot = 0;
        return result;
    }
    if (stored != 0) {
        // A count without a date is a damaged save: the day counts as changed, so the cycle
        // goes on instead of starting over.
        if (!lastDay) engine::log::warn("Daily bonus: DAYCOUNT {} is saved without lastDay; the day counts as changed", stored);
        const engine::DateTime dayLate = lastDay.value_or(engine::DateTime::min()).date();
        // The span starts at midnight of the saved day, not at the hour of the claim: after a
        // claim at 23:50 it reads 24 h 10 min at 00:10, so the bonus is open twenty minutes later.
        const engine::TimeSpan since = nowUtc - dayLate;
        nextDay = dayLate.addDays(1);
        dayCount = stored;
        engine::log::info("Daily bonus: {:.2f} days since the last claim's day", since.totalDays());
        if (since.totalDays() >= 1.0) {
            canGetBonus = true;
            result.status = Status::DayChanged;
            result.highlightSlot = nextSlot(stored);
        } else {
            canGetBonus = false;
            result.status = Status::SameDay;
            // Slots count from 0, so after day 3 was claimed the highlight stays on slot 2.
            result.highlightSlot = stored - 1;
        }
        return result;
    }
    canGetBonus = true;
    writeSavedDate(store, keys::kLastDay, nowUtc);
    nextDay = nowUtc.date().addDays(1);
    result.status = Status::NothingClaimed;
    result.highlightSlot = 0;
    return result;
}

bool DailyBonus::openAt(const engine::KeyValueStore& store, engine::DateTime nowUtc) {
    if (storedDayCount(store) == 0) return true;
    return (nowUtc - readSavedDateOrMin(store, keys::kLastDay).date()).totalDays() >= 1.0;
}

std::optional<DailyBonus::Claim> DailyBonus::claim(engine::KeyValueStore& store, engine::DateTime nowUtc) {
    if (!canGetBonus) return std::nullopt;
    // The clock may have been set back since check() opened the bonus: a claim dated before
    // the next day would open the bonus again on a later day that was already paid.
    if (!openAt(store, nowUtc)) {
        engine::log::info("Daily bonus: the clock reads before the next day now; nothing paid");
        canGetBonus = false;
        return std::nullopt;
    }
    // Past the last day the cycle restarts at day 1; a dayCount of 0 gives day 1 too.
    const int day = dayCount + 1 > kCycleDays ? 1 : std::max(1, dayCount + 1);
    dayCount = day;
    Claim paid{day, goldForDay(day)};
    store.setInt(keys::kDayCount, day);
    GameConfig config(store);
    config.setGold(config.gold() + static_cast<float>(paid.gold));
    writeSavedDate(store, keys::kLastDay, nowUtc);
    nextDay = nowUtc.date().addDays(1);
    canGetBonus = false;
    // One flush for the whole claim, so a crash keeps either all of it or none of it.
    store.flush();
    engine::log::info("Daily bonus: day {} claimed, +{} gold", day, paid.gold);
    return paid;
}

engine::DateTime DailyBonus::nextDayOf(const engine::KeyValueStore& store) {
    return readSavedDateOrMin(store, keys::kLastDay).date().addDays(1);
}

engine::TimeSpan DailyBonus::countdown(engine::DateTime opensAt, engine::DateTime nowUtc) {
    // A moment already passed gives zero, which callers can take as open; a clock set back gives
    // the longest wait rather than more than a day.
    return std::clamp(opensAt - nowUtc, engine::TimeSpan{}, kLongestCountdown);
}

std::string DailyBonus::countdownText(engine::TimeSpan left) {
    const engine::TimeSpan shown = std::clamp(left, engine::TimeSpan{}, kLongestCountdown);
    return fmt::format("{:02} : {:02} : {:02}", shown.hours(), shown.minutes(), shown.seconds());
}

}  // namespace game
