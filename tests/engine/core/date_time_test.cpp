/*
 * Pins down the behaviour of DateTime, TimeSpan and the clocks through exact values: field access,
 * arithmetic, text output, parsing and credited time. Date-times and spans both count whole
 * microseconds, and out-of-range results stop at the type's limits instead of wrapping. Many tests
 * walk a table of cases, with SCOPED_TRACE naming the failing row. Where bad input is expected to
 * be logged, a LogCapture is created just before the calls so that it counts only their lines. The
 * clock tests mostly use manual clocks, so their results don't depend on when they run.
 */
#include "engine/core/date_time.hpp"

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(DateTime, CivilFieldsRoundTrip) {
    DateTime moment(2026, 12, 22, 19, 59, 36, 250000);
    EXPECT_EQ(moment.year(), 2026);
    EXPECT_EQ(moment.month(), 12);
    EXPECT_EQ(moment.day(), 22);
    EXPECT_EQ(moment.hour(), 19);
    EXPECT_EQ(moment.minute(), 59);
    EXPECT_EQ(moment.second(), 36);
    EXPECT_EQ(moment.microsecond(), 250000);
    EXPECT_EQ(moment.dayOfWeek(), 2);  // a Tuesday
    // date() drops the time part, and timeOfDay() returns what was dropped as a span: 19:59:36.25
    // is 68400 + 3540 + 36.25 = 71976.25 seconds.
    EXPECT_EQ(moment.date(), DateTime(2026, 12, 22));
    EXPECT_EQ(moment.timeOfDay(), TimeSpan::fromSeconds(19 * 3600 + 59 * 60 + 36.25));

    EXPECT_EQ(DateTime::min().microseconds(), 0);
    EXPECT_EQ(DateTime::min().dayOfWeek(), 1);  // 0001-01-01 was a Monday
    // Microseconds are counted from 0001-01-01, and 719162 days lie between that day and
    // 1970-01-01. The LL suffix makes the count itself 64-bit.
    EXPECT_EQ(DateTime(1970, 1, 1).microseconds(), 719162LL * TimeSpan::kPerDay);
    EXPECT_EQ(DateTime::max().toText(), "9999-12-31T23:59:59.999999");
    // Midnight after the last day lies one microsecond past max(), so the sum is held at max()
    // instead of becoming year 10000.
    EXPECT_EQ(DateTime::max().date().addDays(1), DateTime::max());
}

TEST(DateTime, MakeRejectsOutOfRangeFields) {
    struct Case {
        int y, mo, d, h, mi, s;
        bool valid;
    };
    // The February rows cover the whole leap rule: 2024 is a leap year, 2023 is not, 1900 is not
    // because it divides by 100 but not by 400, and 2000 is. Hour 24, minute 60 and second 60 are
    // refused, not carried over, and years run from 1 to 9999.
    const Case cases[] = {
        {2024, 2, 29, 0, 0, 0, true},   {2023, 2, 29, 0, 0, 0, false}, {1900, 2, 29, 0, 0, 0, false},
        {2000, 2, 29, 0, 0, 0, true},   {2026, 13, 1, 0, 0, 0, false}, {2026, 0, 1, 0, 0, 0, false},
        {2026, 4, 31, 0, 0, 0, false},  {2026, 1, 0, 0, 0, 0, false},  {2026, 1, 1, 24, 0, 0, false},
        {2026, 1, 1, 23, 60, 0, false}, {2026, 1, 1, 0, 0, 60, false}, {0, 1, 1, 0, 0, 0, false},
        {10000, 1, 1, 0, 0, 0, false},  {1, 1, 1, 0, 0, 0, true},      {9999, 12, 31, 23, 59, 59, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s);
        EXPECT_EQ(DateTime::make(c.y, c.mo, c.d, c.h, c.mi, c.s).has_value(), c.valid);
    }
    LogCapture capture;
    // make() reports bad fields through an empty optional. The constructor has no such way out, so
    // it logs an error and yields min().
    EXPECT_EQ(DateTime(2026, 2, 30), DateTime::min());
    EXPECT_TRUE(capture.contains("not a valid date-time", LogLevel::Error));
}

TEST(DateTime, ArithmeticCrossesMonthYearAndLeapDay) {
    EXPECT_EQ(DateTime(2024, 2, 28).addDays(1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2023, 2, 28).addDays(1), DateTime(2023, 3, 1));
    EXPECT_EQ(DateTime(2023, 12, 31, 23, 0, 0).addHours(1), DateTime(2024, 1, 1));
    EXPECT_EQ(DateTime(2024, 3, 1).addSeconds(-1), DateTime(2024, 2, 29, 23, 59, 59));
    // Amounts may be fractional: half a day is 12 hours.
    EXPECT_EQ(DateTime(2026, 1, 1).addDays(0.5), DateTime(2026, 1, 1, 12, 0, 0));
    EXPECT_EQ(DateTime(2026, 1, 1) + TimeSpan::fromMinutes(90) - TimeSpan::fromMinutes(30), DateTime(2026, 1, 1, 1, 0, 0));

    LogCapture capture;
    EXPECT_EQ(DateTime::min().addDays(-1), DateTime::min());
    // 1e30 seconds is far more than 64-bit microseconds can hold, so the amount has to be limited
    // before it becomes an integer.
    EXPECT_EQ(DateTime::max().addSeconds(1e30), DateTime::max());
    EXPECT_EQ(DateTime(2026, 1, 1).add(TimeSpan(std::numeric_limits<std::int64_t>::min())), DateTime::min());
    // The smallest 64-bit value has no positive counterpart, so subtraction can't simply negate
    // the span and add it. The result must still land on max().
    EXPECT_EQ(DateTime(2026, 1, 1) - TimeSpan(std::numeric_limits<std::int64_t>::min()), DateTime::max());
    // NaN counts as no change, so the date-time comes back as it was.
    EXPECT_EQ(DateTime(2026, 1, 1).addDays(kNaN), DateTime(2026, 1, 1));
    // The total is for the five limiting and NaN calls above taken together, so changing which of
    // them logs will break this line.
    EXPECT_EQ(capture.count(LogLevel::Warning), 4u);
}

TEST(DateTime, DifferenceIsATimeSpan) {
    // The gap is 1 day, 2:03:04.5. The plain accessors give one part each, while the total ones
    // express the whole span in a single unit: 86400 + 7200 + 180 + 4.5 = 93784.5 seconds.
    TimeSpan span = DateTime(2026, 12, 23, 2, 3, 4, 500000) - DateTime(2026, 12, 22);
    EXPECT_EQ(span.days(), 1);
    EXPECT_EQ(span.hours(), 2);
    EXPECT_EQ(span.minutes(), 3);
    EXPECT_EQ(span.seconds(), 4);
    EXPECT_EQ(span.milliseconds(), 500);
    EXPECT_DOUBLE_EQ(span.totalHours(), 26.0 + 3.0 / 60 + 4.5 / 3600);
    EXPECT_DOUBLE_EQ(span.totalSeconds(), 93784.5);
    EXPECT_NEAR(span.totalDays(), 1.0854, 1e-4);

    TimeSpan back = DateTime(2026, 1, 1) - DateTime(2026, 1, 1, 1, 30, 0);
    // In a negative span each part carries the sign: minus 90 minutes reads as -1 hour and -30
    // minutes, not as -2 hours and +30 minutes.
    EXPECT_EQ(back.hours(), -1);
    EXPECT_EQ(back.minutes(), -30);
    EXPECT_DOUBLE_EQ(back.totalHours(), -1.5);
    EXPECT_LT(back, TimeSpan());

    // A countdown to the next midnight, written the way the daily panels show it.
    DateTime now(2026, 12, 22, 19, 54, 54);
    // date() is today's midnight, so one day later is the next one: 24:00:00 less 19:54:54 leaves
    // 04:05:06.
    TimeSpan left = now.date().addDays(1) - now;
    EXPECT_EQ(formatText("{0:00} : {1:00} : {2:00}", left.hours(), left.minutes(), left.seconds()), "04 : 05 : 06");

    // Factories taking a double saturate at the 64-bit limits for infinite or huge input, and NaN
    // becomes a zero span.
    EXPECT_EQ(TimeSpan::fromSeconds(kInf).microseconds(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(TimeSpan::fromDays(-1e300).microseconds(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(TimeSpan::fromHours(kNaN).microseconds(), 0);
}

TEST(DateTime, WritesIsoText) {
    EXPECT_EQ(DateTime(2026, 12, 22, 19, 59, 36).toText(), "2026-12-22T19:59:36");
    // The fraction is written only when it isn't zero, and its trailing zeros are dropped: 500000
    // microseconds gives ".5". Leading zeros must stay, since 123 microseconds is ".000123" and
    // not ".123".
    EXPECT_EQ(DateTime(2026, 12, 22, 19, 59, 36, 500000).toText(), "2026-12-22T19:59:36.5");
    EXPECT_EQ(DateTime(2026, 12, 22, 19, 59, 36, 123).toText(), "2026-12-22T19:59:36.000123");
    EXPECT_EQ(DateTime(5, 1, 2).toText(), "0005-01-02T00:00:00");
    EXPECT_EQ(DateTime(2026, 1, 5, 7, 3, 9).toInvariantText(), "01/05/2026 07:03:09");
}

TEST(DateTime, ParsesIsoAndInvariantForms) {
    struct Case {
        const char* text;
        DateTime expected;
    };
    const DateTime evening(2026, 12, 22, 19, 59, 36);
    // Dashes or leading-year slashes mean year first, while a leading one- or two-digit number
    // before a slash is the month. On the 12-hour clock 7 PM becomes 19, 12 AM becomes 0 and 12:30
    // PM stays at 12:30. Seconds may be left out, and white space around the text is ignored.
    const Case cases[] = {
        {"2026-12-22", DateTime(2026, 12, 22)},
        {"2026-12-22T19:59:36", evening},
        {"2026-12-22t19:59:36", evening},
        {"2026-12-22 19:59:36", evening},
        {"2026-12-22T19:59", DateTime(2026, 12, 22, 19, 59, 0)},
        {"2026-12-22T19:59:36.5", DateTime(2026, 12, 22, 19, 59, 36, 500000)},
        {"2026-12-22T19:59:36,25", DateTime(2026, 12, 22, 19, 59, 36, 250000)},
        {"2026-12-22T19:59:36.1234567", DateTime(2026, 12, 22, 19, 59, 36, 123456)},
        // Digits past microseconds are cut off, never carried into the next second.
        {"2026-12-22T19:59:36.99999999999999999999", DateTime(2026, 12, 22, 19, 59, 36, 999999)},
        // Zone designators are accepted and the civil time kept as written.
        {"2026-12-22T19:59:36Z", evening},
        {"2026-12-22T19:59:36+08:00", evening},
        {"2026-12-22T19:59:36-0530", evening},
        {"2026-12-22T19:59:36.5+08", DateTime(2026, 12, 22, 19, 59, 36, 500000)},
        {"  2026-12-22T19:59:36\n", evening},
        {"12/22/2026 19:59:36", evening},
        {"12/22/2026", DateTime(2026, 12, 22)},
        {"1/5/2026 7:03:09", DateTime(2026, 1, 5, 7, 3, 9)},
        {"12/22/2026 7:59:36 PM", evening},
        {"12/22/2026 12:00:00 am", DateTime(2026, 12, 22)},
        {"12/22/2026 12:30 PM", DateTime(2026, 12, 22, 12, 30, 0)},
        {"2026/12/22 19:59:36", evening},
        {"02/29/2024 00:00:00", DateTime(2024, 2, 29)},
        {"0001-01-01T00:00:00", DateTime::min()},
        {"9999-12-31T23:59:59.999999", DateTime::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<DateTime> parsed = DateTime::parse(c.text);
        // ASSERT ends the test here, because the next line would dereference an empty optional.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.expected) << parsed->toText();
    }
}

TEST(DateTime, RejectsGarbageAndOutOfRangeText) {
    // Many rows are one step away from an accepted form: an hour without minutes, a point without
    // digits, a zone after a bare date, a one-digit zone, a two-digit year, or T after a slashed
    // date. With AM or PM the hour must be 1 to 12, so both 13 PM and 0 AM fail. The twenty-digit
    // year doesn't fit 64 bits and must be refused, not wrapped.
    const char* cases[] = {
        "",
        "   ",
        "garbage",
        "2026-13-01",
        "2023-02-29",
        "2026-04-31T10:00:00",
        "2026-12-22T24:00:00",
        "2026-12-22T19:60",
        "2026-12-22T19:59:60",
        "2026-12-22T19",
        "2026-12-22T",
        "2026-12-22T19:59:36.",
        "2026-12-22X19:59:36",
        "2026-12-22T19:59:36+25:00",
        "2026-12-22T19:59:36+08:",
        "2026-12-22T19:59:36Zjunk",
        "2026-12-22Z",
        "2026-1-5",
        "99999-01-01",
        "0000-01-01",
        "-2026-12-22",
        "12/22/26 10:00",
        "13/01/2026",
        "123/01/2026",
        "12/22/2026 13:00:00 PM",
        "12/22/2026 0:00:00 AM",
        "12/22/2026 10:00:00 XM",
        "12/22/2026T10:00:00",
        "99999999999999999999-01-01",
        "2026-12-22T19:59:36+0",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::optional<DateTime> parsed = DateTime::parse(text);
        // The streamed text is evaluated only when the check fails, which is when parsed holds a
        // value.
        EXPECT_FALSE(parsed.has_value()) << parsed->toText();
    }
    // The explicit length carries the view past the embedded NUL. Built from a plain pointer it
    // would end there and read as the valid date 2026-12-22.
    EXPECT_FALSE(DateTime::parse(std::string_view("2026-12-22\0T10:00", 16)).has_value());
}

TEST(DateTime, TextRoundTripsThroughParse) {
    const DateTime values[] = {DateTime::min(), DateTime::max(), DateTime(2024, 2, 29, 23, 59, 59, 1),
                               DateTime(2026, 12, 22, 19, 59, 36, 500000), DateTime(1, 12, 31)};
    for (DateTime value : values) {
        SCOPED_TRACE(value.toText());
        EXPECT_EQ(DateTime::parse(value.toText()), value);
        // The invariant form has no fraction, so only the value cut to whole seconds can come back
        // from it.
        DateTime wholeSeconds = value - TimeSpan(value.microsecond());
        EXPECT_EQ(DateTime::parse(value.toInvariantText()), wholeSeconds);
    }
}

TEST(DateTime, RandomTextNeverBreaksTheParser) {
    const char alphabet[] = "0123456789-/:T .Z+,APM";
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    Random random(17);
    for (int i = 0; i < 5000; ++i) {
        std::string text;
        int length = random.range(0, 28);
        for (int k = 0; k < length; ++k) text += alphabet[random.range(0, sizeof alphabet - 1)];
        // Most texts need only be refused without a crash. One that is accepted must give a value
        // that survives being written and parsed again.
        if (std::optional<DateTime> parsed = DateTime::parse(text)) {
            EXPECT_EQ(DateTime::parse(parsed->toText()), parsed) << text;
        }
    }
}

// ---- clocks ------------------------------------------------------------------------------

TEST(Clock, CreditIsTheSmallerOfRealAndWallTime) {
    struct Case {
        const char* name;
        double monotonic, wall, credited;
    };
    // Credit is the smaller reading, so a wall clock set a day ahead gives min(600, 87000) = 600.
    // A negative or non-finite reading on either side gives 0, even when the other one is usable.
    const Case cases[] = {
        {"both clocks agree", 600, 600, 600},
        {"wall clock set forward a day", 600, 86400 + 600, 600},
        {"wall clock set back", 600, -3600, 0},
        {"wall clock slower", 600, 300, 300},
        {"nothing passed", 0, 0, 0},
        {"negative monotonic", -5, 100, 0},
        {"NaN monotonic", kNaN, 100, 0},
        {"NaN wall", 100, kNaN, 0},
        {"infinite wall", 100, kInf, 0},
        {"infinite both", kInf, kInf, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(creditedElapsedSeconds(c.monotonic, c.wall), c.credited);
    }
}

TEST(Clock, ManualWallClockAppliesItsOffsetAcrossMidnight) {
    ManualWallClock clock(DateTime(2026, 12, 22, 20, 0, 0), 8 * 60);
    // The offset is in minutes: 20:00 UTC plus 480 minutes is 04:00 on the next day, so the local
    // and UTC dates differ.
    EXPECT_EQ(clock.nowLocal(), DateTime(2026, 12, 23, 4, 0, 0));
    EXPECT_NE(clock.nowLocal().date(), clock.nowUtc().date());

    clock.advance(TimeSpan::fromHours(5));
    EXPECT_EQ(clock.nowUtc(), DateTime(2026, 12, 23, 1, 0, 0));
    clock.setUtc(DateTime(2026, 12, 1));  // a user moving the clock back
    EXPECT_EQ(clock.nowUtc(), DateTime(2026, 12, 1));
    // Minus 300 minutes is five hours behind, which takes midnight on 1 December back to 19:00 on
    // 30 November.
    clock.setUtcOffsetMinutes(-300);
    EXPECT_EQ(clock.nowLocal(), DateTime(2026, 11, 30, 19, 0, 0));
}

TEST(Clock, ManualMonotonicClockNeverGoesBack) {
    ManualMonotonicClock clock(10.0);
    clock.advance(2.5);
    EXPECT_EQ(clock.nowSeconds(), 12.5);

    LogCapture capture;
    // A negative advance, a NaN advance and a set to an earlier time each leave the reading at
    // 12.5 and log one warning.
    clock.advance(-1.0);
    clock.advance(kNaN);
    clock.set(5.0);
    EXPECT_EQ(clock.nowSeconds(), 12.5);
    EXPECT_EQ(capture.count(LogLevel::Warning), 3u);
    clock.set(20.0);
    EXPECT_EQ(clock.nowSeconds(), 20.0);
}

TEST(Clock, SystemClocksGiveSaneReadings) {
    SystemWallClock wall;
    DateTime utc = wall.nowUtc();
    DateTime local = wall.nowLocal();
    EXPECT_GT(utc, DateTime(2020, 1, 1));
    // The two readings are taken one after the other, so the bound is a little wider than the
    // largest real zone offset of 14 hours.
    EXPECT_LE(std::abs((local - utc).totalHours()), 15.0);

    SystemMonotonicClock monotonic;
    double first = monotonic.nowSeconds();
    // Two quick readings may be equal, so the check allows no change and rules out only a step
    // back.
    EXPECT_GE(monotonic.nowSeconds(), first);
}

}  // namespace
}  // namespace engine
