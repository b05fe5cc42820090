/*
 * Turns numbers into text by format string and fills "{0}"-style patterns with arguments.
 * formatTextArgs copies literal text and parses placeholders, and tryFormatValue then picks plain
 * output, a standard format (a letter with optional precision) or a custom digit layout. Apart
 * from plain integers and the D and X formats, numbers first become a Decimal, so rounding and
 * point shifts work on decimal digits instead of binary fractions. A format that does not apply
 * comes back as nullopt: formatNumberArg then writes the plain value, while formatTextArgs leaves
 * the placeholder as written, and both log a warning.
 */
#include "engine/core/text_format.hpp"

#include "engine/core/log.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace engine {
namespace {

// Limits that keep a hostile pattern from asking for gigabytes of padding or digits.
constexpr int kMaxPrecision = 99;
// parsePlaceholder reads up to five digits, so widths from 10001 to 99999 are turned down by this
// bound.
constexpr int kMaxAlignment = 10000;
constexpr int kMaxArgumentIndex = 999999;
// Counted in bytes over the whole format, all sections together.
constexpr std::size_t kMaxCustomFormatLength = 1024;
// Bounds the power of ten that '%' and scaling commas can add or remove, and with it the number of
// zeros written.
constexpr int kMaxScaleAdjust = 10000;
// Significant digits kept from a double before rounding to the requested decimals.
constexpr int kDoubleFormatDigits = 15;
// Exponents from -4 up to this (exclusive) are written in fixed notation by the general form.
constexpr int kGeneralFixedExponentLimit = 15;

// A number as decimal digits: value = 0.d1d2d3... x 10^scale, sign apart.
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading or trailing zeros; empty for zero
    // 123.45 is "12345" with scale 3, and 0.00123 is "123" with scale -2. A positive scale is the
    // number of integer digits.
    int scale = 0;

    bool isZero() const { return digits.empty(); }
};

// Scale is counted from the front, so dropping zeros at the back leaves it alone: 1200 becomes
// "12" with scale 4. Zero is brought to one form, without sign or scale.
void trimTrailingZeros(Decimal& number) {
    while (!number.digits.empty() && number.digits.back() == '0') number.digits.pop_back();
    if (number.isZero()) {
        number.scale = 0;
        number.negative = false;
    }
}

// Keeps the first `count` significant digits, rounding half away from zero. A value that
// rounds to zero loses its sign, so "-0" is never written.
void roundToDigits(Decimal& number, long count) {
    if (number.isZero()) return;
    // The cut lies more than one place above the first digit, so the value is below half a unit:
    // 0.004 to one decimal has scale -2 and count -1. A count of 0 still goes on, because 0.06 to
    // one decimal must become 0.1.
    if (count < 0) {
        number = Decimal{};
        return;
    }
    if (count >= static_cast<long>(number.digits.size())) return;
    bool up = number.digits[static_cast<std::size_t>(count)] >= '5';
    number.digits.resize(static_cast<std::size_t>(count));
    if (up) {
        while (!number.digits.empty() && number.digits.back() == '9') number.digits.pop_back();
        // All kept digits were nines, or none were kept, so the carry makes a new leading digit:
        // 9.996 to two decimals keeps "999", which turns into "1" with scale 2, that is 10.
        if (number.digits.empty()) {
            // assign() rather than = "1": GCC 12 reports a false -Wrestrict for that at -O3.
            number.digits.assign(1, '1');
            number.scale += 1;
        } else {
            // The nines removed above became zeros, which are not stored: "1296" cut to three
            // digits goes from "129" through "12" to "13".
            ++number.digits.back();
        }
    }
    trimTrailingZeros(number);
}

// Scale adds the integer digits to the count: 123.456 to two decimals keeps 3 + 2 digits and gives
// 123.46.
void roundToDecimals(Decimal& number, int decimals) {
    roundToDigits(number, static_cast<long>(number.scale) + decimals);
}

Decimal fromUnsigned(std::uint64_t magnitude, bool negative) {
    Decimal number;
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    number.digits.assign(buffer, result.ptr);
    // Taken before trimming, while the length still equals the number of integer digits.
    number.scale = static_cast<int>(number.digits.size());
    number.negative = negative;
    if (number.digits == "0") number.digits.clear();
    trimTrailingZeros(number);
    return number;
}

// Subtracting in unsigned arithmetic also covers the smallest int64_t, whose magnitude does not
// fit in the signed type.
std::uint64_t magnitudeOf(std::int64_t value) {
    return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// Shortest round-trip digits of a finite value, as float or double. `maxDigits` > 0 rounds
// further to that many significant digits.
Decimal fromFloating(double value, bool asFloat, int maxDigits) {
    Decimal number;
    // Catches -0.0 as well, which therefore loses its sign.
    if (value == 0.0) return number;
    char buffer[64];
    // The float cast matters: 0.1f gives the single digit 1, whereas the same value as a double
    // gives 0.10000000149011612. The value must be finite, since the parsing below relies on an
    // 'e' in the text.
    std::to_chars_result result = asFloat
        ? std::to_chars(buffer, buffer + sizeof buffer, std::fabs(static_cast<float>(value)), std::chars_format::scientific)
        : std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    std::size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') number.digits += c;
    }
    std::string_view exponentText = text.substr(e + 1);
    bool negativeExponent = exponentText.front() == '-';
    // from_chars does not accept a leading '+', so the sign is taken off by hand.
    if (exponentText.front() == '+' || exponentText.front() == '-') exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // Scientific text has one digit before the point and Decimal has none, hence the extra one:
    // 1.25e+02 becomes "125" with scale 3.
    number.scale = (negativeExponent ? -exponent : exponent) + 1;
    number.negative = value < 0.0;
    trimTrailingZeros(number);
    if (maxDigits > 0) roundToDigits(number, maxDigits);
    return number;
}

// Limiting doubles to 15 digits hides binary noise: 0.1 + 0.2 has the shortest form
// 0.30000000000000004 but becomes 0.3. `shortest` affects doubles only. Text yields zero, so
// tryFormatValue deals with text before it gets here.
Decimal toDecimal(const FormatArg& value, bool shortest) {
    switch (value.kind()) {
    case FormatArg::Kind::Signed: return fromUnsigned(magnitudeOf(value.signedValue()), value.signedValue() < 0);
    case FormatArg::Kind::Unsigned: return fromUnsigned(value.unsignedValue(), false);
    case FormatArg::Kind::Float: return fromFloating(value.floatingValue(), true, 0);
    case FormatArg::Kind::Double:
        return fromFloating(value.floatingValue(), false, shortest ? 0 : kDoubleFormatDigits);
    case FormatArg::Kind::Text: break;
    }
    return {};
}

bool isFloating(const FormatArg& value) {
    return value.kind() == FormatArg::Kind::Float || value.kind() == FormatArg::Kind::Double;
}

// Digit at position `index` counted from the first integer digit (negative: above it).
char digitAt(const Decimal& number, long index) {
    // Positions outside the stored digits are real zeros: the trimmed ones at the end, or those
    // between the point and the first digit of a value such as 0.00123.
    if (index < 0 || index >= static_cast<long>(number.digits.size())) return '0';
    return number.digits[static_cast<std::size_t>(index)];
}

std::string integerPart(const Decimal& number) {
    if (number.scale <= 0) return "0";
    std::string out;
    out.reserve(static_cast<std::size_t>(number.scale));
    for (long i = 0; i < number.scale; ++i) out += digitAt(number, i);
    return out;
}

// A comma goes in wherever the number of digits left is a multiple of three; in "1234567" that is
// before the 2 and before the 5.
std::string groupThousands(const std::string& digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string fixed(Decimal number, int decimals, bool grouped) {
    // Rounding has to come first because it can lengthen the integer part (9.996 becomes 10.00) or
    // clear the sign (-0.001 becomes 0.00).
    roundToDecimals(number, decimals);
    std::string out = number.negative ? "-" : "";
    std::string whole = integerPart(number);
    out += grouped ? groupThousands(whole) : whole;
    if (decimals > 0) {
        out += '.';
        // The fraction starts at index `scale`. For 1234.5 with two decimals, indexes 4 and 5 give
        // '5' and a filled-in '0'.
        for (int i = 0; i < decimals; ++i) out += digitAt(number, static_cast<long>(number.scale) + i);
    }
    return out;
}

// The exponent is padded with zeros to minDigits: 5 is written +05 by general() and +005 by
// scientific().
void appendExponent(std::string& out, char letter, int exponent, int minDigits) {
    out += letter;
    out += exponent < 0 ? '-' : '+';
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(digits.size()) < minDigits) out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    out += digits;
}

// General notation: fixed for exponents in [-4, fixedLimit), otherwise d.dddE+XX.
std::string general(const Decimal& number, int fixedLimit, char exponentLetter) {
    if (number.isZero()) return "0";
    std::string out = number.negative ? "-" : "";
    int exponent = number.scale - 1;
    if (exponent >= -4 && exponent < fixedLimit) {
        out += integerPart(number);
        if (static_cast<long>(number.digits.size()) > number.scale) {
            out += '.';
            // A negative scale makes the loop start below zero and so writes the zeros after the
            // point: 0.00123 runs from -2 to 2.
            for (long i = number.scale; i < static_cast<long>(number.digits.size()); ++i) out += digitAt(number, i);
        }
        return out;
    }
    out += number.digits.front();
    if (number.digits.size() > 1) {
        out += '.';
        out.append(number.digits, 1);
    }
    appendExponent(out, exponentLetter, exponent, 2);
    return out;
}

std::string scientific(Decimal number, int decimals, char exponentLetter) {
    // One digit stands before the point, so 12345.678 with two decimals keeps three digits and
    // gives 1.23E+004.
    roundToDigits(number, decimals + 1);
    std::string out = number.negative ? "-" : "";
    out += number.isZero() ? '0' : number.digits.front();
    if (decimals > 0) {
        out += '.';
        for (int i = 1; i <= decimals; ++i) out += digitAt(number, i);
    }
    // Zero has scale 0, which would otherwise show as exponent -1.
    appendExponent(out, exponentLetter, number.isZero() ? 0 : number.scale - 1, 3);
    return out;
}

std::string padLeft(std::string text, std::size_t width, char fill) {
    if (text.size() < width) text.insert(0, width - text.size(), fill);
    return text;
}

// Expects a value that is not finite; a finite one would come out as "Infinity".
std::string specialText(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// A precision of -1 means none was given, and each format then uses its own default. Returns
// nullopt for unknown letters and for D or X on a floating value; this is tested before the NaN
// check, so NaN with D is also refused.
std::optional<std::string> standardFormat(const FormatArg& value, char letter, int precision) {
    bool floating = isFloating(value);
    char upper = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
    bool known = upper == 'D' || upper == 'X' || upper == 'F' || upper == 'N' || upper == 'G' ||
                 upper == 'R' || upper == 'E' || upper == 'P';
    if (!known || (floating && (upper == 'D' || upper == 'X'))) return std::nullopt;
    if (floating && !std::isfinite(value.floatingValue())) return specialText(value.floatingValue());

    switch (upper) {
    case 'D': {
        bool negative = value.kind() == FormatArg::Kind::Signed && value.signedValue() < 0;
        std::uint64_t magnitude = value.kind() == FormatArg::Kind::Signed ? magnitudeOf(value.signedValue())
                                                                          : value.unsignedValue();
        // Precision is a minimum digit count that leaves out the sign: -42 with D5 gives -00042.
        std::string digits = padLeft(std::to_string(magnitude), static_cast<std::size_t>(std::max(precision, 0)), '0');
        return negative ? "-" + digits : digits;
    }
    case 'X': {
        std::uint64_t bits = value.kind() == FormatArg::Kind::Signed ? static_cast<std::uint64_t>(value.signedValue())
                                                                     : value.unsignedValue();
        // A negative 32-bit value was widened to 64 bits with its sign; the mask makes -1 print as
        // eight F digits and not sixteen.
        if (value.bits() == 32) bits &= 0xffffffffULL;  // two's complement of the original width
        char buffer[24];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
        std::string digits(buffer, result.ptr);
        if (letter == 'X') {
            std::transform(digits.begin(), digits.end(), digits.begin(),
                           [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; });
        }
        return padLeft(std::move(digits), static_cast<std::size_t>(std::max(precision, 0)), '0');
    }
    case 'F': return fixed(toDecimal(value, false), precision < 0 ? 2 : precision, false);
    case 'N': return fixed(toDecimal(value, false), precision < 0 ? 2 : precision, true);
    case 'P': {
        Decimal number = toDecimal(value, false);
        // Moving the point two places multiplies by 100 without a rounding error, so 0.1234 gives
        // 12.34 %. Zero must keep scale 0, or integerPart would write "00".
        if (!number.isZero()) number.scale += 2;
        return fixed(number, precision < 0 ? 2 : precision, true) + " %";
    }
    case 'E': return scientific(toDecimal(value, false), precision < 0 ? 6 : precision, letter);
    case 'G':
    case 'R': {
        char exponentLetter = letter == 'g' ? 'e' : 'E';
        Decimal number = toDecimal(value, true);
        // R ignores its precision, and G without one or with G0 keeps the shortest digits.
        if (upper == 'R' || precision <= 0) return general(number, kGeneralFixedExponentLimit, exponentLetter);
        roundToDigits(number, precision);
        // Precision is also the limit for fixed notation: 1234.5 with G3 rounds to "123" with
        // exponent 3, which reaches the limit and gives 1.23E+03.
        return general(number, precision, exponentLetter);
    }
    default: break;
    }
    return std::nullopt;
}

// ---- custom numeric formats ------------------------------------------------------------

// Start of section 0, 1 or 2 of a "positive;negative;zero" format. A missing or empty
// section means the first one.
std::size_t findSection(std::string_view format, int section) {
    if (section == 0) return 0;
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i++];
        // Semicolons inside quotes or after a backslash are literal text and do not separate
        // sections.
        if (c == '\'' || c == '"') {
            while (i < format.size() && format[i++] != c) {}
        } else if (c == '\\') {
            if (i < format.size()) ++i;
        } else if (c == ';') {
            if (--section != 0) continue;
            // In "0.0;(0.0)" section 1 starts at index 4. The fallback result 0 also tells
            // customFormat to write the minus sign itself.
            if (i < format.size() && format[i] != ';') return i;
            return 0;
        }
    }
    return 0;
}

// Positions count placeholders, not characters. "#,##0.00" has digitCount 6, decimalPos 4,
// firstZero 3 and lastZero 6, and is grouped.
struct SectionLayout {
    int digitCount = 0;      // '0' and '#' placeholders
    int decimalPos = -1;     // placeholders before the decimal point
    int firstZero = INT_MAX; // placeholder index of the first '0'
    int lastZero = 0;        // placeholder index after the last '0'
    bool grouped = false;
    int scaleAdjust = 0;
};

// First pass over a section, from `start` to the next unquoted ';' or the end. It has to skip
// quotes and escapes just as the writing loop in customFormat does, or the two would count
// different placeholders.
SectionLayout scanSection(std::string_view format, std::size_t start) {
    SectionLayout layout;
    int commaPos = -1;
    int commaCount = 0;
    std::size_t i = start;
    while (i < format.size()) {
        char c = format[i++];
        if (c == ';') break;
        switch (c) {
        case '#': ++layout.digitCount; break;
        case '0':
            if (layout.firstZero == INT_MAX) layout.firstZero = layout.digitCount;
            ++layout.digitCount;
            layout.lastZero = layout.digitCount;
            break;
        case '.':
            if (layout.decimalPos < 0) layout.decimalPos = layout.digitCount;
            break;
        case ',':
            // Commas directly before the point scale; commas between digits group.
            if (layout.digitCount > 0 && layout.decimalPos < 0) {
                if (commaPos >= 0) {
                    // Same placeholder count as the last comma, so this one extends the run. If
                    // digits came in between, the earlier comma stood between digits and meant
                    // grouping.
                    if (commaPos == layout.digitCount) {
                        ++commaCount;
                        break;
                    }
                    layout.grouped = true;
                }
                commaPos = layout.digitCount;
                commaCount = 1;
            }
            break;
        case '%': layout.scaleAdjust = std::min(layout.scaleAdjust + 2, kMaxScaleAdjust); break;
        case '\'':
        case '"':
            while (i < format.size() && format[i++] != c) {}
            break;
        case '\\':
            if (i < format.size()) ++i;
            break;
        default: break;
        }
    }
    // Without a point the integer part ends after the last placeholder. This must be settled
    // before the comma test below, which compares against it.
    if (layout.decimalPos < 0) layout.decimalPos = layout.digitCount;
    if (commaPos >= 0) {
        if (commaPos == layout.decimalPos) {
            // Each comma in the run divides by 1000: "0,," lowers the scale by 6, so 1234567890 is
            // written as 1235. "#,##0," both groups and scales, turning 1234567 into 1,235.
            layout.scaleAdjust = std::max(layout.scaleAdjust - std::min(commaCount, kMaxScaleAdjust) * 3, -kMaxScaleAdjust);
        } else {
            layout.grouped = true;
        }
    }
    return layout;
}

std::string customFormat(Decimal number, std::string_view format) {
    std::size_t section = findSection(format, number.isZero() ? 2 : number.negative ? 1 : 0);
    SectionLayout layout;
    // Runs at most twice: a value that rounds to zero may switch section, and the second pass
    // skips the rounding because the number is zero by then. With "0.00;-0.00;zero", 0.004 ends up
    // as "zero".
    while (true) {
        layout = scanSection(format, section);
        if (!number.isZero()) {
            number.scale += layout.scaleAdjust;
            // digitCount - decimalPos is the number of fraction placeholders, so this keeps as
            // many decimals as the section can show.
            roundToDigits(number, static_cast<long>(number.scale) + layout.digitCount - layout.decimalPos);
            if (number.isZero()) {
                std::size_t zeroSection = findSection(format, 2);
                if (zeroSection != section) {
                    section = zeroSection;
                    continue;
                }
            }
        }
        break;
    }

    // Counted in placeholders from the decimal point: integer positions > 0, fraction <= 0.
    int forcedInteger = layout.firstZero < layout.decimalPos ? layout.decimalPos - layout.firstZero : 0;
    int forcedFraction = layout.lastZero > layout.decimalPos ? layout.decimalPos - layout.lastZero : 0;
    // Position of the next digit, where 1 is the units and 0 the first decimal. It starts at the
    // number or the layout, whichever has more integer places.
    long digitPos = std::max<long>(number.scale, layout.decimalPos);
    // Positive: integer digits without a placeholder. Negative: placeholders to pass before the
    // first stored digit. For 5 in "000" it is -2, so two zeros come before the 5.
    long adjust = static_cast<long>(number.scale) - layout.decimalPos;
    std::size_t next = 0;  // next digit of `number` to write
    bool hasMore = !number.isZero();
    bool pointWritten = false;

    std::string out;
    // The first section carries the minus sign itself; the others spell out their own.
    if (number.negative && section == 0) out += '-';

    auto writeDigit = [&](char digit) {
        out += digit;
        // Relies on digitPos still being that of the digit just written; callers lower it
        // afterwards. Position 4 is the thousands digit, so the comma follows it.
        if (layout.grouped && digitPos > 1 && (digitPos - 1) % 3 == 0) out += ',';
    };
    auto takeDigit = [&]() -> char {
        char digit = number.digits[next++];
        hasMore = next < number.digits.size();
        return digit;
    };

    std::size_t i = section;
    while (i < format.size()) {
        char c = format[i++];
        if (c == ';') break;
        // More integer digits than placeholders: all extra ones go before the first placeholder.
        if (adjust > 0 && (c == '#' || c == '0' || c == '.')) {
            // For 1234 in "0.0" this writes 123 and leaves the 4 to the placeholder. A '.'
            // triggers it too, so that ".00" puts the 12 of 12.5 in front of the point.
            while (adjust > 0) {
                writeDigit(hasMore ? takeDigit() : '0');
                --digitPos;
                --adjust;
            }
        }
        switch (c) {
        case '#':
        case '0': {
            char digit = 0;
            // Still left of the first stored digit: a zero is written only from the first '0'
            // placeholder onwards, and a '#' before it writes nothing. This also fills the zeros
            // of 0.05 in "0.00".
            if (adjust < 0) {
                ++adjust;
                if (digitPos <= forcedInteger) digit = '0';
            } else if (hasMore) {
                digit = takeDigit();
            } else if (digitPos > forcedFraction) {
                digit = '0';
            }
            if (digit != 0) writeDigit(digit);
            --digitPos;
            break;
        }
        case '.':
            if (digitPos != 0 || pointWritten) break;
            // The point is left out when no decimal would follow: 3 in "0.##" is written as 3.
            if (forcedFraction < 0 || (layout.decimalPos < layout.digitCount && hasMore)) {
                out += '.';
                pointWritten = true;
            }
            break;
        case ',': break;
        case '%': out += '%'; break;
        case '\'':
        case '"':
            while (i < format.size() && format[i] != c) out += format[i++];
            // Steps over the closing quote; an unclosed quote has copied the rest of the format.
            if (i < format.size()) ++i;
            break;
        case '\\':
            if (i < format.size()) out += format[i++];
            break;
        default: out += c; break;
        }
    }
    return out;
}

std::string generalOf(const FormatArg& value) {
    switch (value.kind()) {
    case FormatArg::Kind::Signed: return std::to_string(value.signedValue());
    case FormatArg::Kind::Unsigned: return std::to_string(value.unsignedValue());
    case FormatArg::Kind::Float: return generalText(static_cast<float>(value.floatingValue()));
    case FormatArg::Kind::Double: return generalText(value.floatingValue());
    case FormatArg::Kind::Text: return std::string(value.text());
    }
    return {};
}

// ---- composite patterns ----------------------------------------------------------------

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Text for a log line: long patterns are cut (on a UTF-8 character boundary) and marked.
std::string forLog(std::string_view text) {
    constexpr std::size_t kMaxLogged = 80;
    if (text.size() <= kMaxLogged) return std::string(text);
    std::size_t cut = kMaxLogged;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

// Reads up to `maxDigits` decimal digits at `pos`; false when there are none or too many.
bool readNumber(std::string_view text, std::size_t& pos, int maxDigits, int& value) {
    std::size_t start = pos;
    value = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        // The digit limit is also what keeps `value` from overflowing. On failure `pos` may
        // already have moved.
        if (static_cast<int>(pos - start) >= maxDigits) return false;
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    return pos > start;
}

void skipSpaces(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
}

// A negative alignment puts the text on the left and pads after it. `format` is a view into the
// pattern, so the pattern must outlive it.
struct Placeholder {
    int index = 0;
    int alignment = 0;
    std::string_view format;
};

// Parses "{index[,alignment][:format]}" starting at the '{' at `pos`; on success `pos` is past
// the closing brace.
std::optional<Placeholder> parsePlaceholder(std::string_view pattern, std::size_t& pos, std::string& reason) {
    Placeholder placeholder;
    // Works on a copy, so the caller's position is unchanged when parsing fails.
    std::size_t p = pos + 1;
    if (!readNumber(pattern, p, 6, placeholder.index) || placeholder.index > kMaxArgumentIndex) {
        reason = "expected an argument index";
        return std::nullopt;
    }
    skipSpaces(pattern, p);
    if (p < pattern.size() && pattern[p] == ',') {
        ++p;
        skipSpaces(pattern, p);
        bool left = p < pattern.size() && pattern[p] == '-';
        if (left) ++p;
        int width = 0;
        if (!readNumber(pattern, p, 5, width) || width > kMaxAlignment) {
            reason = "bad alignment";
            return std::nullopt;
        }
        placeholder.alignment = left ? -width : width;
        skipSpaces(pattern, p);
    }
    if (p < pattern.size() && pattern[p] == ':') {
        std::size_t start = ++p;
        while (p < pattern.size() && pattern[p] != '}' && pattern[p] != '{') ++p;
        placeholder.format = pattern.substr(start, p - start);
    }
    // A '{' inside the format part stops the scan above and ends up here as well.
    if (p >= pattern.size() || pattern[p] != '}') {
        reason = "placeholder not closed";
        return std::nullopt;
    }
    pos = p + 1;
    return placeholder;
}

// End of the text to copy unchanged for a malformed placeholder starting at `start`: through
// the next '}', or up to the next '{' so that a following placeholder still works.
std::size_t malformedEnd(std::string_view pattern, std::size_t start) {
    // Starts past the opening brace, so the result is beyond `start` and the caller's loop moves
    // on. "{x {0}" copies "{x " and then still fills {0}.
    for (std::size_t i = start + 1; i < pattern.size(); ++i) {
        if (pattern[i] == '}') return i + 1;
        if (pattern[i] == '{') return i;
    }
    return pattern.size();
}

}  // namespace

std::optional<std::string> tryFormatValue(const FormatArg& value, std::string_view format) {
    // Text ignores its format string and does not fail.
    if (value.kind() == FormatArg::Kind::Text) return std::string(value.text());
    if (format.empty()) return generalOf(value);

    char first = format.front();
    bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    // A lone letter, or a letter followed only by digits, is a standard format; "F2" goes there,
    // while "0.00" and "F2x" are custom layouts.
    if (letter && std::all_of(format.begin() + 1, format.end(), isDigit)) {
        int precision = -1;
        if (format.size() > 1) {
            std::size_t pos = 1;
            // At most two digits are read, so "F100" is refused.
            if (!readNumber(format, pos, 2, precision) || precision > kMaxPrecision) return std::nullopt;
        }
        return standardFormat(value, first, precision);
    }

    if (format.size() > kMaxCustomFormatLength) return std::nullopt;
    // Has to come before toDecimal, which can only split finite values into digits.
    if (isFloating(value) && !std::isfinite(value.floatingValue())) return specialText(value.floatingValue());
    return customFormat(toDecimal(value, false), format);
}

std::string formatNumberArg(const FormatArg& value, std::string_view format) {
    if (std::optional<std::string> text = tryFormatValue(value, format)) return *std::move(text);
    log::warn("Text: number format \"{}\" does not apply to {}; writing it plainly", forLog(format), generalOf(value));
    return generalOf(value);
}

std::string formatNumber(double value, std::string_view format) { return formatNumberArg(FormatArg(value), format); }
std::string formatNumber(float value, std::string_view format) { return formatNumberArg(FormatArg(value), format); }

// Kept apart from the double overload so that 0.1f is written as 0.1.
std::string generalText(float value) {
    if (!std::isfinite(value)) return specialText(value);
    return general(fromFloating(value, true, 0), kGeneralFixedExponentLimit, 'E');
}

std::string generalText(double value) {
    if (!std::isfinite(value)) return specialText(value);
    return general(fromFloating(value, false, 0), kGeneralFixedExponentLimit, 'E');
}

// Malformed or unusable placeholders stay in the result unchanged, and only the first problem in a
// call is logged, so a bad pattern gives one warning each time it is used.
std::string formatTextArgs(std::string_view pattern, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    bool warned = false;
    auto warnOnce = [&](std::string_view piece, std::string_view reason) {
        if (warned) return;
        warned = true;
        log::warn("Text: \"{}\" in format \"{}\" left as written: {}", forLog(piece), forLog(pattern), reason);
    };

    std::size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '}') {
            bool escaped = i + 1 < pattern.size() && pattern[i + 1] == '}';
            if (!escaped) warnOnce("}", "unmatched '}'");
            // Written either way: "}}" is the escape for one brace, and a lone one is kept after
            // the warning.
            out += '}';
            i += escaped ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }

        std::size_t start = i;
        std::string reason;
        std::optional<Placeholder> placeholder = parsePlaceholder(pattern, i, reason);
        if (!placeholder) {
            i = malformedEnd(pattern, start);
            out.append(pattern.substr(start, i - start));
            warnOnce(pattern.substr(start, i - start), reason);
            continue;
        }
        std::string_view written = pattern.substr(start, i - start);
        // The index was read from digits alone and cannot be negative, so the upper bound is
        // enough.
        if (placeholder->index >= static_cast<int>(args.size())) {
            out.append(written);
            warnOnce(written, fmt::format("there are only {} arguments", args.size()));
            continue;
        }
        const FormatArg& arg = args[static_cast<std::size_t>(placeholder->index)];
        std::optional<std::string> text = tryFormatValue(arg, placeholder->format);
        if (!text) {
            out.append(written);
            warnOnce(written,
                     fmt::format("format \"{}\" does not apply to {}", forLog(placeholder->format), generalOf(arg)));
            continue;
        }
        auto width = static_cast<std::size_t>(std::abs(placeholder->alignment));
        // Width is counted in bytes and only ever adds spaces; longer text is not cut. With
        // alignment -5, "ab" gets three spaces after it.
        if (text->size() < width) {
            std::string padding(width - text->size(), ' ');
            *text = placeholder->alignment < 0 ? *text + padding : padding + *text;
        }
        out += *text;
    }
    return out;
}

}  // namespace engine
