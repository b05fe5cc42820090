/*
 * Supplies wall-clock and monotonic time, a monotonic clock moved by hand, and the rule for how
 * much elapsed time to credit. Wall time is the Unix time shifted to count from 0001-01-01, with
 * UTC as the fallback when the local conversion fails. The system's monotonic readings have no
 * calendar meaning; only the difference between two of them is useful.
 */
#include "engine/core/clock.hpp"

#include "engine/core/log.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {
namespace {

// 0001-01-01 to 1970-01-01 in microseconds.
constexpr std::int64_t kUnixEpochMicros = 719162LL * TimeSpan::kPerDay;

std::int64_t unixMicrosNow() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

DateTime SystemWallClock::nowUtc() const { return DateTime::fromMicroseconds(kUnixEpochMicros + unixMicrosNow()); }

DateTime SystemWallClock::nowLocal() const {
    std::int64_t micros = unixMicrosNow();
    // Floor division so that times before 1970 keep a non-negative sub-second part.
    std::int64_t seconds = micros / TimeSpan::kPerSecond - (micros % TimeSpan::kPerSecond < 0 ? 1 : 0);
    // For micros = -1 the seconds come out as -1 and the fraction as 999999.
    std::int64_t fraction = micros - seconds * TimeSpan::kPerSecond;
    std::time_t asTime = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&asTime, &local) == nullptr) {
        log::warn("Clock: local time unavailable; using UTC");
        return nowUtc();
    }
    // std::tm counts years from 1900 and months from 0. Its seconds can reach 60 on a leap second,
    // which make refuses, hence the cap at 59.
    std::optional<DateTime> civil = DateTime::make(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                   local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                                                   static_cast<int>(fraction));
    if (!civil) {
        log::warn("Clock: local time out of range; using UTC");
        return nowUtc();
    }
    return *civil;
}

double SystemMonotonicClock::nowSeconds() const {
    // Boot time keeps counting while the machine sleeps, so a game left open through a
    // suspend still earns the refills of that time (the steady clock stops then).
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ManualMonotonicClock::advance(double seconds) {
    // Comparisons with NaN are false, so the negated form refuses NaN together with negative
    // steps.
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
        log::warn("Clock: monotonic clock cannot advance by {} s; ignored", seconds);
        return;
    }
    m_seconds += seconds;
}

void ManualMonotonicClock::set(double seconds) {
    // Setting the current time again is accepted; only going back is refused.
    if (!(seconds >= m_seconds) || !std::isfinite(seconds)) {
        log::warn("Clock: monotonic clock cannot go from {} s to {} s; ignored", m_seconds, seconds);
        return;
    }
    m_seconds = seconds;
}

// Credits the smaller of the two deltas, so changing the wall clock gains nothing: 60 s of
// monotonic time with the wall clock moved on by a day gives 60, and with it moved back gives 0. A
// negative monotonic delta, as after a reboot restarts the boot clock, also gives 0.
double creditedElapsedSeconds(double monotonicDelta, double wallDelta) {
    if (!std::isfinite(monotonicDelta) || !std::isfinite(wallDelta) || monotonicDelta < 0.0) return 0.0;
    return std::min(monotonicDelta, std::max(0.0, wallDelta));
}

}  // namespace engine
