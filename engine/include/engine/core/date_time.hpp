#pragma once
// Civil date-times and time spans with microsecond resolution, for calendar logic (daily
// bonus, sign-in days, quest resets, countdowns). A DateTime stores no time zone: a UTC reading
// and a local reading of a clock are both plain civil times, and which one a value holds is up
// to the code that made it. Years run from 1 to 9999 in the proleptic Gregorian calendar.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A signed length of time in whole microseconds.
class TimeSpan {
public:
    static constexpr std::int64_t kPerSecond = 1'000'000;
    static constexpr std::int64_t kPerMinute = 60 * kPerSecond;
    static constexpr std::int64_t kPerHour = 60 * kPerMinute;
    static constexpr std::int64_t kPerDay = 24 * kPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t microseconds) : m_micros(microseconds) {}

    /// From fractional amounts, rounded to the nearest microsecond and saturated at the int64
    /// range (NaN gives zero).
    static TimeSpan fromDays(double days);
    static TimeSpan fromHours(double hours);
    static TimeSpan fromMinutes(double minutes);
    static TimeSpan fromSeconds(double seconds);
    static constexpr TimeSpan fromMicroseconds(std::int64_t micros) { return TimeSpan(micros); }

    constexpr std::int64_t microseconds() const { return m_micros; }

    /// Whole length in the unit, with the fraction.
    constexpr double totalDays() const { return static_cast<double>(m_micros) / kPerDay; }
    constexpr double totalHours() const { return static_cast<double>(m_micros) / kPerHour; }
    constexpr double totalMinutes() const { return static_cast<double>(m_micros) / kPerMinute; }
    constexpr double totalSeconds() const { return static_cast<double>(m_micros) / kPerSecond; }

    /// Components of d.hh:mm:ss.ffffff, each carrying the sign of the span
    /// (-1 h 30 min has hours() == -1 and minutes() == -30).
    constexpr int days() const { return static_cast<int>(m_micros / kPerDay); }
    constexpr int hours() const { return static_cast<int>(m_micros / kPerHour % 24); }
    constexpr int minutes() const { return static_cast<int>(m_micros / kPerMinute % 60); }
    constexpr int seconds() const { return static_cast<int>(m_micros / kPerSecond % 60); }
    constexpr int milliseconds() const { return static_cast<int>(m_micros / 1000 % 1000); }

    /// Negated; the most negative span saturates to the most positive one.
    constexpr TimeSpan operator-() const {
        return TimeSpan(m_micros == INT64_MIN ? INT64_MAX : -m_micros);
    }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    std::int64_t m_micros = 0;
};

class DateTime {
public:
    static constexpr int kMinYear = 1;
    static constexpr int kMaxYear = 9999;

    /// 0001-01-01T00:00:00, the smallest value and what a missing saved date reads as.
    constexpr DateTime() = default;
    /// From civil fields. Out-of-range fields (month 13, February 30, hour 24...) are a
    /// programming error: they log an error and give min(). Use make() for untrusted fields.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int microsecond = 0);

    /// The civil time, or nullopt when a field is out of range.
    static std::optional<DateTime> make(int year, int month, int day, int hour = 0, int minute = 0,
                                        int second = 0, int microsecond = 0);
    static constexpr DateTime min() { return DateTime(); }
    static constexpr DateTime max() { return fromMicroseconds(kMaxMicros); }
    /// From microseconds since 0001-01-01T00:00:00, clamped to [min(), max()].
    static constexpr DateTime fromMicroseconds(std::int64_t micros) {
        DateTime result;
        result.m_micros = micros < 0 ? 0 : micros > kMaxMicros ? kMaxMicros : micros;
        return result;
    }

    constexpr std::int64_t microseconds() const { return m_micros; }

    int year() const;
    int month() const;   ///< 1..12
    int day() const;     ///< 1..31
    int hour() const;    ///< 0..23
    int minute() const;  ///< 0..59
    int second() const;  ///< 0..59
    int microsecond() const;
    /// 0 = Sunday .. 6 = Saturday.
    int dayOfWeek() const;

    /// Midnight at the start of the same day.
    DateTime date() const;
    /// The time since midnight.
    TimeSpan timeOfDay() const;

    /// Shifted by a (fractional) amount. A result beyond min() or max() is clamped to it and
    /// logs a warning.
    DateTime addDays(double days) const;
    DateTime addHours(double hours) const;
    DateTime addMinutes(double minutes) const;
    DateTime addSeconds(double seconds) const;
    DateTime add(TimeSpan span) const;

    DateTime operator+(TimeSpan span) const { return add(span); }
    DateTime operator-(TimeSpan span) const { return add(-span); }
    TimeSpan operator-(DateTime other) const { return TimeSpan(m_micros - other.m_micros); }
    constexpr auto operator<=>(const DateTime&) const = default;

    /// ISO-8601 "2026-12-22T19:59:36", with ".5" or ".000123" style fractional seconds only
    /// when they are not zero.
    std::string toText() const;
    /// The invariant default form "12/22/2026 19:59:36".
    std::string toInvariantText() const;

    /// Reads, with surrounding spaces allowed:
    ///  - ISO-8601 extended forms: "2026-12-22", "2026-12-22T19:59", "2026-12-22T19:59:36",
    ///    'T' or a space between date and time, fractional seconds with '.' or ',' (digits past
    ///    the sixth are cut off). A trailing "Z", "+hh:mm", "-hh:mm", "+hhmm" or "+hh" is
    ///    accepted and ignored: the result is the civil time as written, not converted.
    ///  - "MM/dd/yyyy[ HH:mm[:ss[.fff]]]" with one- or two-digit month, day and hour, an
    ///    optional " AM"/" PM" (hour 1..12 then), and "yyyy/MM/dd[ HH:mm[:ss]]".
    /// Returns nullopt for anything else, including out-of-range fields (month 13,
    /// February 30 outside leap years, 24:00, second 60). Never throws.
    static std::optional<DateTime> parse(std::string_view text);

    static constexpr bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
    /// Days in the month, 0 for a month outside 1..12.
    static constexpr int daysInMonth(int year, int month) {
        constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (month < 1 || month > 12) return 0;
        return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
    }

private:
    // 9999-12-31T23:59:59.999999 : 3652059 days from 0001-01-01.
    static constexpr std::int64_t kMaxMicros = 3652059LL * TimeSpan::kPerDay - 1;

    struct Civil {
        int year, month, day;
    };
    Civil civil() const;

    std::int64_t m_micros = 0;
};

}  // namespace engine
