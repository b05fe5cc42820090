/*
 * Keeps a player's stock of lives, refilling them over time and saving them in the key-value
 * store. Elapsed time enters through load(), for the time the game was closed, and through
 * refresh(), for the time since the last call. Both hand seconds to credit(), which runs down the
 * unlimited period and lets settle() turn refill seconds into lives. The public queries and
 * changes call refresh() first, so they work on current numbers. Changes then go out through
 * write(), and notifyFullAt() reports when the stock will be full.
 */
#include "packages/lives/lives.hpp"

#include "packages/lives/keys.hpp"

#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>

namespace packages {
namespace {

constexpr LivesSettings kDefaults{};

bool validMax(int maxLives) { return maxLives >= 1; }
bool validMinutes(double minutes) { return std::isfinite(minutes) && minutes > 0.0; }

}  // namespace

// The store and both clocks are kept as plain pointers, so they must outlive this object. Settings
// are checked before load(), which clamps the saved count and refill time against them.
Lives::Lives(engine::KeyValueStore& store, const engine::WallClock& wall, const engine::MonotonicClock& monotonic,
             LivesSettings settings, std::string bootId)
    : m_store(&store), m_wall(&wall), m_monotonic(&monotonic), m_settings(kDefaults), m_bootId(std::move(bootId)) {
    if (validMax(settings.maxLives)) m_settings.maxLives = settings.maxLives;
    else engine::log::warn("Lives: maximum {} refused; using {}", settings.maxLives, m_settings.maxLives);
    if (validMinutes(settings.minutesPerLife)) m_settings.minutesPerLife = settings.minutesPerLife;
    else engine::log::warn("Lives: refill period {} min refused; using {}", settings.minutesPerLife, m_settings.minutesPerLife);
    m_hook = [](std::optional<engine::DateTime> fullAt) {
        if (fullAt) engine::log::info("Lives: full stamina at {}", fullAt->toText());
        else engine::log::info("Lives: full stamina notice withdrawn");
    };
    load();
}

void Lives::load() {
    namespace keys = lives_keys;
    const engine::DateTime now = m_wall->nowUtc();
    m_lastWall = now;
    m_lastMonotonic = m_monotonic->nowSeconds();

    // No saved count means a first run: start full, with nothing to catch up on.
    if (!m_store->has(keys::kCount)) {
        m_count = m_settings.maxLives;
        m_refillSeconds = 0.0;
        m_unlimitedSeconds = 0.0;
        m_creditedUntil = now;
        write(false);
        return;
    }

    // Damaged values are repaired towards the player: an unreadable count reads as full, a
    // bad timer as not started.
    const int storedCount = m_store->getInt(keys::kCount, INT_MIN);
    if (storedCount == INT_MIN) {
        engine::log::warn("Lives: saved count unreadable; starting full");
        m_count = m_settings.maxLives;
    } else if (storedCount < 0 || storedCount > m_settings.maxLives) {
        m_count = std::clamp(storedCount, 0, m_settings.maxLives);
        engine::log::warn("Lives: saved count {} out of range; using {}", storedCount, m_count);
    } else {
        m_count = storedCount;
    }

    const double refill = m_store->getFloat(keys::kRefillSeconds, 0.0f);
    m_refillSeconds = std::isfinite(refill) ? std::clamp(refill, 0.0, secondsPerLife()) : 0.0;
    const double unlimited = m_store->getFloat(keys::kUnlimitedSeconds, 0.0f);
    m_unlimitedSeconds = std::isfinite(unlimited) && unlimited > 0.0 ? unlimited : 0.0;

    std::optional<engine::DateTime> until = engine::DateTime::parse(m_store->getString(keys::kCreditedUntil));
    if (!until) {
        engine::log::warn("Lives: saved refill time unreadable; the refill timer restarts now");
        until = now;
    }
    m_creditedUntil = *until;

    // Closed time is measured by the wall clock, never below zero; within the same boot the
    // monotonic clock caps it at the time that really passed.
    const double wallSeconds = (now - m_creditedUntil).totalSeconds();
    const std::optional<double> bootSeconds = savedBootSeconds();
    // After a reboot the monotonic clock counts from a new start, so the saved reading is useful
    // only within the same boot. Otherwise wall time alone decides, and a clock set back gives
    // zero.
    const double closedSeconds = bootSeconds ? engine::creditedElapsedSeconds(m_lastMonotonic - *bootSeconds, wallSeconds)
                                             : std::max(0.0, wallSeconds);
    // Moves only forward. If the clock was set back from 12:00 to 11:00, the moment stays at
    // 12:00, so a later load does not pay for that hour twice.
    m_creditedUntil = std::max(m_creditedUntil, now);
    credit(closedSeconds);
    write(false);
}

void Lives::refresh() {
    const engine::DateTime now = m_wall->nowUtc();
    const double monotonicNow = m_monotonic->nowSeconds();
    const double seconds =
        engine::creditedElapsedSeconds(monotonicNow - m_lastMonotonic, (now - m_lastWall).totalSeconds());
    m_lastWall = now;
    m_lastMonotonic = monotonicNow;
    // The credited moment follows the wall clock, but is never pulled back by it and runs on
    // by the credited time while the clock is behind.
    m_creditedUntil = std::max(m_creditedUntil.addSeconds(seconds), now);
    // This comes after the credited moment has moved because credit() may write both. The other
    // order would save new lives beside an old moment, and the next load would grant them again.
    credit(seconds);
}

void Lives::credit(double seconds) {
    if (!(seconds > 0.0)) return;
    bool changed = false;
    if (m_unlimitedSeconds > 0.0) {
        m_unlimitedSeconds = std::max(0.0, m_unlimitedSeconds - seconds);
        if (m_unlimitedSeconds == 0.0) engine::log::info("Lives: unlimited lives ended");
        changed = true;
    }
    // Time spent at full is not banked towards a later life. Refill also runs on during an
    // unlimited period.
    if (m_count < m_settings.maxLives) m_refillSeconds += seconds;
    // Partial refill alone is not written. The store then still holds the older refill time with
    // its matching older moment, and load() adds the gap.
    if (settle() || changed) write(false);
}

// Turns whole periods of refill time into lives and keeps the rest. With a period of 1800 s, a
// maximum of 5, 2 lives and 4000 s counted, it adds 2 lives and leaves 400 s. The limit to the
// free places is applied before the cast to int, and reaching the maximum drops the remainder.
bool Lives::settle() {
    if (m_count >= m_settings.maxLives) {
        m_refillSeconds = 0.0;
        return false;
    }
    const double period = secondsPerLife();
    const double earned = std::min(std::floor(m_refillSeconds / period), double(m_settings.maxLives - m_count));
    if (!(earned > 0.0)) return false;
    m_count += static_cast<int>(earned);
    m_refillSeconds = m_count >= m_settings.maxLives ? 0.0 : m_refillSeconds - earned * period;
    return true;
}

void Lives::write(bool flush) {
    namespace keys = lives_keys;
    m_store->setInt(keys::kCount, m_count);
    m_store->setFloat(keys::kRefillSeconds, static_cast<float>(m_refillSeconds));
    m_store->setString(keys::kCreditedUntil, m_creditedUntil.toText());
    m_store->setFloat(keys::kUnlimitedSeconds, static_cast<float>(m_unlimitedSeconds));
    m_store->setString(keys::kBootId, m_bootId);
    // Saved as text with six decimals, since a float would round a large clock reading much more
    // coarsely.
    m_store->setString(keys::kBootSeconds, fmt::format("{:.6f}", m_lastMonotonic));
    if (flush) m_store->flush();
}

int Lives::count() {
    refresh();
    return m_count;
}

bool Lives::hasMax() {
    refresh();
    return m_count >= m_settings.maxLives;
}

bool Lives::consume(int n) {
    if (n < 0) {
        engine::log::warn("Lives: cannot consume {} lives", n);
        return false;
    }
    refresh();
    // During an unlimited period any amount succeeds and nothing is deducted or saved, even with a
    // count of zero.
    if (m_unlimitedSeconds > 0.0) return true;
    if (m_count < n) return false;
    if (n == 0) return true;
    if (m_count >= m_settings.maxLives) m_refillSeconds = 0.0;  // the refill timer starts now
    m_count -= n;
    write(true);
    notifyFullAt();
    return true;
}

void Lives::give(int n) {
    if (n < 0) {
        engine::log::warn("Lives: cannot give {} lives", n);
        return;
    }
    refresh();
    if (n == 0 || m_count >= m_settings.maxLives) return;
    // Compares with the free places instead of adding first, so a huge n cannot overflow. With 3
    // of 5 lives, n = 2 or more gives exactly 5.
    m_count = m_settings.maxLives - m_count <= n ? m_settings.maxLives : m_count + n;
    if (m_count >= m_settings.maxLives) m_refillSeconds = 0.0;
    write(true);
    notifyFullAt();
}

double Lives::secondsToNextLife() {
    refresh();
    return m_count >= m_settings.maxLives ? 0.0 : secondsPerLife() - m_refillSeconds;
}

double Lives::secondsToFull() {
    refresh();
    if (m_count >= m_settings.maxLives) return 0.0;
    // The time already counted belongs to the first missing life only: 3 of 5 lives, 1800 s each
    // and 400 s counted leave 3200 s.
    return (m_settings.maxLives - m_count) * secondsPerLife() - m_refillSeconds;
}

void Lives::startUnlimited(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        engine::log::warn("Lives: unlimited period of {} s refused", seconds);
        return;
    }
    // Settles the past first, so time already gone is not taken from the new period. Periods add
    // up: 100 s left plus 600 s gives 700 s.
    refresh();
    m_unlimitedSeconds += seconds;
    write(true);
}

bool Lives::isUnlimited() {
    refresh();
    return m_unlimitedSeconds > 0.0;
}

double Lives::unlimitedSecondsLeft() {
    refresh();
    return m_unlimitedSeconds;
}

void Lives::setMaxLives(int maxLives) {
    if (!validMax(maxLives)) {
        engine::log::warn("Lives: maximum {} refused", maxLives);
        return;
    }
    refresh();
    m_settings.maxLives = maxLives;
    // Lowering the maximum cuts the count, from 4 to 3 for a new maximum of 3, and settle() then
    // clears the refill time because the stock is full.
    m_count = std::min(m_count, maxLives);
    settle();
    write(false);
}

void Lives::setMinutesPerLife(double minutes) {
    if (!validMinutes(minutes)) {
        engine::log::warn("Lives: refill period {} min refused", minutes);
        return;
    }
    // Past time is settled at the old period first. Going from 30 to 10 minutes with 1500 s
    // counted then yields 2 lives, if there is room, and keeps 300 s.
    refresh();
    m_settings.minutesPerLife = minutes;
    settle();  // a shorter period may already be covered by the time counted so far
    write(false);
}

void Lives::save() {
    refresh();
    write(false);
}

// Gives the saved monotonic reading only if it comes from the current boot. An empty boot id never
// matches, which leaves load() with the wall clock.
std::optional<double> Lives::savedBootSeconds() const {
    namespace keys = lives_keys;
    if (m_bootId.empty() || m_store->getString(keys::kBootId) != m_bootId) return std::nullopt;
    const std::string text = m_store->getString(keys::kBootSeconds);
    double seconds = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // An unreadable reading, or one ahead of the clock now, cannot be from this boot's clock.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) || seconds > m_lastMonotonic) {
        engine::log::warn("Lives: saved boot clock '{}' unusable; counting closed time by the wall clock", text);
        return std::nullopt;
    }
    return seconds;
}

// Reads the id Linux generates at each boot. Where the file cannot be read the result is empty,
// which savedBootSeconds() takes as an unknown boot.
std::string Lives::currentBootId() {
    std::ifstream file("/proc/sys/kernel/random/boot_id");
    std::string id;
    if (!std::getline(file, id)) return {};
    while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
    return id;
}

void Lives::afterUpdate(engine::Engine& /*engine*/) { refresh(); }

void Lives::notifyFullAt() {
    if (!m_hook) return;
    if (m_count >= m_settings.maxLives) {
        // A withdrawal is sent only if a time was announced before; below the maximum, each call
        // announces a newly computed time.
        if (m_noticePending) m_hook(std::nullopt);
        m_noticePending = false;
        return;
    }
    m_noticePending = true;
    m_hook(m_wall->nowLocal().addSeconds(secondsToFull()));
}

std::string Lives::formatCountdown(double seconds) {
    constexpr double kLongest = 1e9;  // keeps the conversion below defined for absurd inputs
    // Rounds up, so 0.2 s still shows 00:01 and zero appears only when the time is over. 3725 s
    // gives 1:02:05; negative or non-finite input gives 00:00.
    const long long total =
        std::isfinite(seconds) && seconds > 0.0 ? static_cast<long long>(std::ceil(std::min(seconds, kLongest))) : 0;
    const long long hours = total / 3600;
    const long long minutes = total / 60 % 60;
    const long long secs = total % 60;
    if (hours > 0) return fmt::format("{}:{:02}:{:02}", hours, minutes, secs);
    return fmt::format("{:02}:{:02}", minutes, secs);
}

}  // namespace packages
