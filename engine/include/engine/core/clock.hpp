#pragma once
// Injectable clocks. Game code asks a WallClock for calendar time (daily bonus, sign-in,
// quest reset) and a MonotonicClock for elapsed real time; tests and the headless runner use
// the manual versions so that runs do not depend on the machine's clock.
#include "engine/core/date_time.hpp"

namespace engine {

/// Calendar time, which the user can change at will.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual DateTime nowUtc() const = 0;
    /// The same moment as civil time in the device's time zone.
    virtual DateTime nowLocal() const = 0;
};

/// The machine's clock; the local reading uses the process time zone (TZ).
class SystemWallClock final : public WallClock {
public:
    DateTime nowUtc() const override;
    /// Falls back to UTC, with a warning, when the local time cannot be determined.
    DateTime nowLocal() const override;
};

/// A wall clock that only moves when told to. Local time is UTC plus a fixed offset.
class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(DateTime utc = DateTime(2026, 1, 1), int utcOffsetMinutes = 0)
        : m_utc(utc), m_offsetMinutes(utcOffsetMinutes) {}

    DateTime nowUtc() const override { return m_utc; }
    DateTime nowLocal() const override { return m_utc.addMinutes(m_offsetMinutes); }

    /// Jumps to a UTC time, backwards too (a user moving the device clock).
    void setUtc(DateTime utc) { m_utc = utc; }
    void advance(TimeSpan span) { m_utc = m_utc.add(span); }
    void advanceSeconds(double seconds) { m_utc = m_utc.addSeconds(seconds); }
    void setUtcOffsetMinutes(int minutes) { m_offsetMinutes = minutes; }
    int utcOffsetMinutes() const { return m_offsetMinutes; }

private:
    DateTime m_utc;
    int m_offsetMinutes;
};

/// Seconds from an arbitrary fixed origin that never go backwards.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual double nowSeconds() const = 0;
};

/// Time since boot, counting while the machine sleeps; comparable within one boot only.
class SystemMonotonicClock final : public MonotonicClock {
public:
    double nowSeconds() const override;
};

/// A monotonic clock moved by hand. Requests that would move it backwards (a negative or NaN
/// step, or set() to an earlier time) are refused with a warning.
class ManualMonotonicClock final : public MonotonicClock {
public:
    explicit ManualMonotonicClock(double startSeconds = 0.0) : m_seconds(startSeconds) {}

    double nowSeconds() const override { return m_seconds; }
    void advance(double seconds);
    void set(double seconds);

private:
    double m_seconds;
};

/// Real time to credit for a time-based refill, given how far the monotonic clock and the
/// wall clock moved over the same interval: min(monotonicDelta, max(0, wallDelta)). Setting
/// the wall clock forward credits nothing beyond the time that really passed, setting it back
/// credits nothing at all, and a negative or non-finite input gives 0.
double creditedElapsedSeconds(double monotonicDelta, double wallDelta);

}  // namespace engine
