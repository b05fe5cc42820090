/*
 * Holds moments and spans as counts of microseconds, a DateTime counting from 0001-01-01T00:00:00,
 * and converts them to and from calendar fields and text. The field constructor and parse both go
 * through make, which checks the ranges, while add works on the raw count. Reading a date back
 * splits off the whole days and passes them to civilFromDays. Parsing moves one Reader along the
 * text to fill a Fields, deals mainly with syntax and leaves the calendar check to make. No time
 * zone is stored.
 */
#include "engine/core/date_time.hpp"

#include "engine/core/log.hpp"

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
// 0001-01-01 to 1970-01-01, the epoch of the day-count formulas below.
constexpr std::int64_t kDaysTo1970 = 719162;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from 1 March, which puts the leap day at the very end, so January and
    // February belong to the year before.
    y -= m <= 2 ? 1 : 0;
    // Eras are blocks of 400 years, or 146097 days, after which the calendar repeats. The
    // adjustment makes the division round down for negative years too.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    auto yearOfEra = static_cast<unsigned>(y - era * 400);
    // (153 * n + 2) / 5 is the number of days before the n-th month after March: for April n = 1
    // and 155 / 5 = 31.
    unsigned dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. For 1970-01-01 itself the era is
    // 4 and the day of the era 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct Ymd {
    int year;
    int month;
    int day;
};

// The inverse of daysFromCivil, working through the same eras and March-based years.
constexpr Ymd civilFromDays(std::int64_t z) {
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    auto dayOfEra = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, gives
    // (146096 - 100 + 4 - 1) / 365 = 399; without the corrections it would give 400, a year
    // outside the era.
    unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t y = static_cast<std::int64_t>(yearOfEra) + era * 400;
    unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // The month counted from March, 0 to 11. Day 31 of the year gives 157 / 153 = 1, which is
    // April, and the next line then gives day 31 - 31 + 1 = 1.
    unsigned mp = (5 * dayOfYear + 2) / 153;
    unsigned d = dayOfYear - (153 * mp + 2) / 5 + 1;
    unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d)};
}

// Ties the constant to the formula at compile time, so a change to either one alone does not
// build.
static_assert(daysFromCivil(1, 1, 1) + kDaysTo1970 == 0);

// Rounds to whole microseconds, saturating at the int64 range; NaN gives 0.
std::int64_t saturatingMicros(double amount, double microsPerUnit) {
    double micros = amount * microsPerUnit;
    // NaN fails both range comparisons below and would otherwise reach llround, whose result for
    // it is unspecified.
    if (std::isnan(micros)) return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    if (micros >= 9223372036854775808.0) return kInt64Max;
    if (micros <= -9223372036854775808.0) return kInt64Min;
    // The value is now within the int64 range, as llround requires; halves round away from zero.
    return std::llround(micros);
}

// ---- parsing -----------------------------------------------------------------------------

class Reader {
public:
    // Keeps a view and no copy, so the text must outlive the reader.
    explicit Reader(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    bool eat(char c) {
        // peek gives '\0' at the end, so the second test stops eat('\0') from matching there and
        // moving past the text.
        if (peek() != c || atEnd()) return false;
        ++m_pos;
        return true;
    }
    std::size_t position() const { return m_pos; }

    /// Reads between minCount and maxCount digits. Unless `digitsMayFollow`, a longer run of
    /// digits than maxCount is not this field and fails.
    bool number(int minCount, int maxCount, int& value, bool digitsMayFollow = false) {
        // A failed read does not go back to where it started; the callers give up on the whole
        // text in that case.
        int count = 0;
        value = 0;
        while (!atEnd() && isDigit(peek()) && count < maxCount) {
            value = value * 10 + (m_text[m_pos++] - '0');
            ++count;
        }
        // With maxCount 2, "2024" stops after 20 and fails on the next digit. readZone allows more
        // digits so that "0530" splits into 05 and 30.
        if (!digitsMayFollow && !atEnd() && isDigit(peek())) return false;
        return count >= minCount;
    }

    /// Fractional digits after the separator: at least one; the first six make microseconds.
    bool fraction(int& micros) {
        int count = 0;
        micros = 0;
        while (!atEnd() && isDigit(peek())) {
            // Digits after the sixth are consumed but dropped, so .1234567 becomes 123456 and is
            // not rounded.
            if (count < 6) micros = micros * 10 + (peek() - '0');
            ++count;
            ++m_pos;
        }
        // Scales short fractions up to microseconds: ".5" reads 5 and ends as 500000.
        for (int i = count; i < 6; ++i) micros *= 10;
        return count > 0;
    }

    void skipSpaces() {
        while (!atEnd() && peek() == ' ') ++m_pos;
    }

    /// Case-insensitive two-letter word such as "AM".
    bool word(const char* letters) {
        // The position moves only on a full match, so after a failed "PM" the caller can still try
        // "AM". The letters given must be upper case, since only the text is converted.
        if (m_pos + 2 > m_text.size()) return false;
        for (std::size_t i = 0; i < 2; ++i) {
            char c = m_text[m_pos + i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != letters[i]) return false;
        }
        m_pos += 2;
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// Time fields keep their zeros when the text ends after the date, which makes it midnight.
struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, micros = 0;
};

// "hh:mm[:ss[.f+]]" with an hour of `minHourDigits`..2 digits.
bool readTime(Reader& in, int minHourDigits, Fields& f) {
    if (!in.number(minHourDigits, 2, f.hour) || !in.eat(':') || !in.number(2, 2, f.minute)) return false;
    if (!in.eat(':')) return true;
    if (!in.number(2, 2, f.second)) return false;
    // Either a point or a comma may separate the fraction, but at least one digit has to follow.
    if (in.eat('.') || in.eat(',')) return in.fraction(f.micros);
    return true;
}

// "Z", "+hh", "+hhmm" or "+hh:mm" (or with '-'); the offset is checked, then dropped.
bool readZone(Reader& in) {
    if (in.eat('Z') || in.eat('z')) return true;
    if (!in.eat('+') && !in.eat('-')) return false;
    int hours = 0;
    int minutes = 0;
    if (!in.number(2, 2, hours, true) || hours > 23) return false;
    if (in.atEnd()) return true;
    // The colon is optional, but once anything follows the hours two minute digits are required:
    // "+05" and "+05:30" pass, "+05:" does not.
    in.eat(':');
    return in.number(2, 2, minutes) && minutes <= 59;
}

bool readIso(Reader& in, Fields& f) {
    if (!in.number(4, 4, f.year) || !in.eat('-') || !in.number(2, 2, f.month) || !in.eat('-') ||
        !in.number(2, 2, f.day)) {
        return false;
    }
    if (in.atEnd()) return true;
    if (!in.eat('T') && !in.eat('t') && !in.eat(' ')) return false;
    if (!readTime(in, 2, f)) return false;
    // The offset does not shift the time: "2024-01-01T10:00:00+02:00" is read as 10:00.
    if (!in.atEnd() && !readZone(in)) return false;
    return in.atEnd();
}

// The width of the first number decides the field order: four digits mean year/month/day, one or
// two mean month/day/year, and three are refused. Both "2024/3/5" and "3/5/2024" are 5 March 2024.
bool readSlashed(Reader& in, Fields& f) {
    int first = 0;
    std::size_t start = in.position();
    if (!in.number(1, 4, first)) return false;
    bool yearFirst = in.position() - start == 4;
    if (!yearFirst && in.position() - start > 2) return false;
    if (!in.eat('/')) return false;
    if (yearFirst) {
        f.year = first;
        if (!in.number(1, 2, f.month) || !in.eat('/') || !in.number(1, 2, f.day)) return false;
    } else {
        f.month = first;
        if (!in.number(1, 2, f.day) || !in.eat('/') || !in.number(4, 4, f.year)) return false;
    }
    if (in.atEnd()) return true;
    if (!in.eat(' ')) return false;
    in.skipSpaces();
    if (!readTime(in, 1, f)) return false;
    // Without a suffix the hour is taken as it stands, on the 24-hour clock.
    if (in.atEnd()) return true;
    in.skipSpaces();
    bool pm = in.word("PM");
    if (!pm && !in.word("AM")) return false;
    // With AM or PM the hour must be on the 12-hour clock, so "13:00 PM" and "0:30 AM" fail.
    if (f.hour < 1 || f.hour > 12) return false;
    // The remainder turns 12 into 0 first, so 12 AM is 0, 12 PM is 12 and 3 PM is 15.
    f.hour = f.hour % 12 + (pm ? 12 : 0);
    return in.atEnd();
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

TimeSpan TimeSpan::fromDays(double days) { return TimeSpan(saturatingMicros(days, static_cast<double>(kPerDay))); }
TimeSpan TimeSpan::fromHours(double hours) { return TimeSpan(saturatingMicros(hours, static_cast<double>(kPerHour))); }
TimeSpan TimeSpan::fromMinutes(double minutes) {
    return TimeSpan(saturatingMicros(minutes, static_cast<double>(kPerMinute)));
}
TimeSpan TimeSpan::fromSeconds(double seconds) {
    return TimeSpan(saturatingMicros(seconds, static_cast<double>(kPerSecond)));
}

// Invalid fields do not throw: the error is logged and m_micros keeps its default. Callers that
// have to notice bad input should use make.
DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int microsecond) {
    if (std::optional<DateTime> value = make(year, month, day, hour, minute, second, microsecond)) {
        m_micros = value->m_micros;
    } else {
        log::error("DateTime: {:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:06} is not a valid date-time; using {}", year,
                   month, day, hour, minute, second, microsecond, DateTime::min().toText());
    }
}

std::optional<DateTime> DateTime::make(int year, int month, int day, int hour, int minute, int second,
                                       int microsecond) {
    // Seconds stop at 59, so a leap second written as :60 is refused.
    if (year < kMinYear || year > kMaxYear || day < 1 || day > daysInMonth(year, month) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59 || microsecond < 0 || microsecond > 999999) {
        return std::nullopt;
    }
    std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
    DateTime result;
    // 0001-01-02T00:00:01 is one day and one second, 86400000000 + 1000000 = 86401000000.
    result.m_micros = days * TimeSpan::kPerDay + hour * TimeSpan::kPerHour + minute * TimeSpan::kPerMinute +
                      second * TimeSpan::kPerSecond + microsecond;
    return result;
}

DateTime::Civil DateTime::civil() const {
    Ymd ymd = civilFromDays(m_micros / TimeSpan::kPerDay - kDaysTo1970);
    return {ymd.year, ymd.month, ymd.day};
}

int DateTime::year() const { return civil().year; }
int DateTime::month() const { return civil().month; }
int DateTime::day() const { return civil().day; }
// The count starts at midnight, so whole hours modulo 24 give the hour of the day; minutes and
// seconds work the same way.
int DateTime::hour() const { return static_cast<int>(m_micros / TimeSpan::kPerHour % 24); }
int DateTime::minute() const { return static_cast<int>(m_micros / TimeSpan::kPerMinute % 60); }
int DateTime::second() const { return static_cast<int>(m_micros / TimeSpan::kPerSecond % 60); }
int DateTime::microsecond() const { return static_cast<int>(m_micros % TimeSpan::kPerSecond); }
// 0001-01-01 was a Monday.
int DateTime::dayOfWeek() const { return static_cast<int>((m_micros / TimeSpan::kPerDay + 1) % 7); }

DateTime DateTime::date() const { return fromMicroseconds(m_micros - m_micros % TimeSpan::kPerDay); }
TimeSpan DateTime::timeOfDay() const { return TimeSpan(m_micros % TimeSpan::kPerDay); }

DateTime DateTime::add(TimeSpan span) const {
    // Any shift beyond the whole range clamps anyway; bounding it first keeps the sum in range.
    std::int64_t delta = span.microseconds();
    // The extra microsecond carries a capped shift past the limit even from the opposite end of
    // the range, so the check below still sees it and warns.
    if (delta > kMaxMicros + 1) delta = kMaxMicros + 1;
    if (delta < -kMaxMicros - 1) delta = -kMaxMicros - 1;
    std::int64_t result = m_micros + delta;
    if (result < 0 || result > kMaxMicros) {
        log::warn("DateTime: {} shifted by {} s leaves the calendar range; clamped", toText(), span.totalSeconds());
    }
    return fromMicroseconds(result);
}

DateTime DateTime::addDays(double days) const { return add(TimeSpan::fromDays(days)); }
DateTime DateTime::addHours(double hours) const { return add(TimeSpan::fromHours(hours)); }
DateTime DateTime::addMinutes(double minutes) const { return add(TimeSpan::fromMinutes(minutes)); }
DateTime DateTime::addSeconds(double seconds) const { return add(TimeSpan::fromSeconds(seconds)); }

std::string DateTime::toText() const {
    Civil c = civil();
    std::string text =
        fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", c.year, c.month, c.day, hour(), minute(), second());
    // Padding to six digits keeps leading zeros in place: 50000 becomes "050000" and, trimmed,
    // ".05". A non-zero value has a digit that stops the trimming.
    if (int micros = microsecond(); micros != 0) {
        std::string fraction = fmt::format("{:06}", micros);
        while (fraction.back() == '0') fraction.pop_back();
        text += '.';
        text += fraction;
    }
    return text;
}

// Writes the month first and leaves out the microseconds; parse reads this form back through
// readSlashed.
std::string DateTime::toInvariantText() const {
    Civil c = civil();
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", c.month, c.day, c.year, hour(), minute(), second());
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);

    Fields f;
    bool read = false;
    // ISO text always has its first '-' right after the four-digit year.
    if (text.size() >= 5 && text[4] == '-') {
        Reader in(text);
        read = readIso(in, f);
    } else {
        // Text without that '-' goes to the slashed reader, which also turns away anything that is
        // no date at all, including empty text.
        Reader in(text);
        read = readSlashed(in, f);
    }
    if (!read) return std::nullopt;
    // Well-formed text can still name a day that does not exist, such as 2024-02-30; make returns
    // nullopt for it.
    return make(f.year, f.month, f.day, f.hour, f.minute, f.second, f.micros);
}

}  // namespace engine
