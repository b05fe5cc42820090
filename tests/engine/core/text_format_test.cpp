/*
 * Checks number formatting, shortest general text and composite patterns against tables of exact
 * strings. Number formats turn a value into text, general text is used where no format is given,
 * and composite patterns place arguments through both. Bad input must not throw: a faulty
 * placeholder stays as written and an unusable number format falls back to plain text, with a
 * warning captured from the log. The last test feeds random patterns to both entry points.
 */
#include "engine/core/text_format.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {
namespace {

// The value is held as a double, so whole numbers in this table are also formatted as doubles.
struct NumberCase {
    double value;
    const char* format;
    const char* expected;
};

TEST(TextFormat, CustomNumberFormats) {
    // For 1234567 with "0,,.##M" the two commas divide by 1000 twice, 1.234567 rounds to 1.23 and
    // M is copied. Literals between digits keep their place, so 1234 with "0-00" gives 12-34.
    // Sections split by semicolons serve positive, negative and zero values, and rounding counts:
    // -0.001 with "0.0;(0.0);zero" rounds to 0.0 and takes the third.
    const NumberCase cases[] = {
        // Shortened counters: commas before the point divide by a thousand each.
        {1234567, "0,,.##M", "1.23M"},
        {1000000, "0,,.##M", "1M"},
        {999999, "0,,.##M", "1M"},  // 0.999999 rounds up to 1.00, written without decimals
        {-1234567, "0,,.##M", "-1.23M"},
        {1500000000, "0,,,.###B", "1.5B"},
        {1234567890, "0,,,.###B", "1.235B"},
        {1234500000, "0,,,.###B", "1.235B"},  // half away from zero
        {-1500000000, "0,,,.###B", "-1.5B"},
        // Zero padding and optional decimals.
        {7, "00", "07"},
        {123, "00", "123"},
        {-7, "00", "-07"},
        {0, "00", "00"},
        {0.5, "0.##", "0.5"},
        {2, "0.##", "2"},
        {0.05, "0.##", "0.05"},
        {-0.001, "0.##", "0"},  // rounds to zero: no "-0"
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.125, "0.00", "0.13"},
        {1.005, "0.##", "1.01"},  // decimal reading of the double, not its binary expansion
        {0, "#", ""},
        {0.5, "#.##", ".5"},
        // Grouping, literals and sections.
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {5, "#,##0", "5"},
        {1234567, "#,##0,", "1,235"},
        {0.1234, "0.0%", "12.3%"},
        {1234, "0-00", "12-34"},
        {12, "'#'0", "#12"},
        {42, "\\#0 pts", "#42 pts"},
        {-5, "0;(0)", "(5)"},
        {5, "0;(0)", "5"},
        {0, "0;(0);zero", "zero"},
        {-0.001, "0.0;(0.0);zero", "zero"},
        {-0.01, "0;(0)", "0"},
        {3, "abc", "abc"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " with \"" << c.format << "\"");
        EXPECT_EQ(formatNumber(c.value, c.format), c.expected);
    }
}

TEST(TextFormat, StandardNumberFormats) {
    EXPECT_EQ(formatNumber(4, "D2"), "04");
    // The precision counts digits and not the sign, so -5 is padded to three digits behind the
    // minus.
    EXPECT_EQ(formatNumber(-5, "D3"), "-005");
    EXPECT_EQ(formatNumber(123, "D2"), "123");
    EXPECT_EQ(formatNumber(255, "X"), "FF");
    EXPECT_EQ(formatNumber(255, "x4"), "00ff");
    EXPECT_EQ(formatNumber(-1, "X"), "FFFFFFFF");  // the int's own width
    EXPECT_EQ(formatNumber(1234.5678, "F1"), "1234.6");
    // Halves round away from zero, so -0.5 becomes -1 and not 0.
    EXPECT_EQ(formatNumber(-0.5, "F0"), "-1");
    EXPECT_EQ(formatNumber(3, "F"), "3.00");
    EXPECT_EQ(formatNumber(1234567.0, "N0"), "1,234,567");
    EXPECT_EQ(formatNumber(-1234.5, "N"), "-1,234.50");
    EXPECT_EQ(formatNumber(0.25, "P0"), "25 %");
    // Three significant digits cannot write 1234 plainly, so G switches to an exponent. It uses at
    // least two exponent digits where E uses three.
    EXPECT_EQ(formatNumber(1234.5678, "G3"), "1.23E+03");
    EXPECT_EQ(formatNumber(12345.0, "E2"), "1.23E+004");
    // The magnitude of this value does not fit in long long, so negating it in its own type would
    // overflow.
    EXPECT_EQ(formatNumber(std::numeric_limits<long long>::min(), "D"), "-9223372036854775808");
    // A double cannot hold this value exactly; the final 615 shows the integer keeps its own type
    // on the way.
    EXPECT_EQ(formatNumber(std::numeric_limits<unsigned long long>::max(), "N0"), "18,446,744,073,709,551,615");
}

TEST(TextFormat, FloatsUseTheirOwnDecimalDigits) {
    // 2.675f is 2.67499995... in binary; read as the float it was, it rounds up like its text.
    EXPECT_EQ(formatNumber(2.675f, "0.00"), "2.68");
    EXPECT_EQ(formatNumber(0.1 + 0.2, "0.################"), "0.3");
    EXPECT_EQ(formatNumber(1234567.0f, "0,,.##M"), "1.23M");
    EXPECT_EQ(formatNumber(std::nan(""), "0.00"), "NaN");
    EXPECT_EQ(formatNumber(-std::numeric_limits<double>::infinity(), "F2"), "-Infinity");
}

TEST(TextFormat, GeneralTextIsShortestRoundTrip) {
    struct Case {
        double value;
        bool asFloat;
        const char* expected;
    };
    // The rows fix where exponents begin: 0.0001 and 123456789012345 are written plainly, 1e-05
    // and 1e15 are not. Negative zero loses its sign.
    const Case cases[] = {
        {1234.5, true, "1234.5"},
        {1, false, "1"},
        {999999, true, "999999"},
        {0.1, true, "0.1"},  // not 0.100000001: the float's own shortest digits
        {0.0001, false, "0.0001"},
        {1e-05, false, "1E-05"},
        {1.5e-07, true, "1.5E-07"},
        {123456789012345.0, false, "123456789012345"},
        {1e15, false, "1E+15"},
        {-2.5, false, "-2.5"},
        {-0.0, false, "0"},
        {0.1 + 0.2, false, "0.30000000000000004"},
        {std::numeric_limits<float>::max(), true, "3.4028235E+38"},
        {std::numeric_limits<double>::infinity(), false, "Infinity"},
        {std::nan(""), true, "NaN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The cast selects the float overload. Passed as a double, the float nearest 0.1 would
        // show the extra digits of its widened value.
        std::string text = c.asFloat ? generalText(static_cast<float>(c.value)) : generalText(c.value);
        EXPECT_EQ(text, c.expected);
        // Float rows are left out because parsing their short text as a double gives a different
        // number from the widened float. Infinity and NaN are skipped too, as NaN never equals
        // itself.
        if (std::isfinite(c.value) && !c.asFloat) {
            EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value);
        }
    }
}

struct PatternCase {
    const char* pattern;
    const char* expected;
};

TEST(TextFormat, CompositePatterns) {
    EXPECT_EQ(formatText("{0:D2}:{1:D2}", 4, 59), "04:59");
    EXPECT_EQ(formatText("{0:00} : {1:00} : {2:00}", 4, 5, 6), "04 : 05 : 06");
    EXPECT_EQ(formatText("你获得了 {0} 金币", 25), "你获得了 25 金币");
    EXPECT_EQ(formatText("{1} before {0}", "a", std::string("b")), "b before a");
    EXPECT_EQ(formatText("{0} gold, {1}", 12.5f, 0.1f), "12.5 gold, 0.1");
    // Doubled braces stand for single ones, so "{{0}}" is literal text and not a placeholder.
    EXPECT_EQ(formatText("{{0}} is {0}", 7), "{0} is 7");
    EXPECT_EQ(formatText("}}{{"), "}{");
    // A positive width pads on the left and a negative one on the right. The format is applied
    // first: 7 becomes 07, then is padded to three characters.
    EXPECT_EQ(formatText("[{0,5}|{0,-5}|{1,3:00}]", "ab", 7), "[   ab|ab   | 07]");
    EXPECT_EQ(formatText("{0 , -3}!", 1), "1  !");
    EXPECT_EQ(formatText("{0:0,,.##M}", 1234567), "1.23M");
    EXPECT_EQ(formatText("{0:F1} {0:N0}", 1234.56), "1234.6 1,235");
    EXPECT_EQ(formatText("{0} {1}", true, -3L), "True -3");
    EXPECT_EQ(formatText("{0:D2}", std::string("text ignores formats")), "text ignores formats");
}

TEST(TextFormat, MalformedPatternsAreLeftAsWrittenWithOneWarning) {
    // The arguments are 7 and 2.5, so indexes 0 and 1 exist and 2 or 3 are faults. Valid
    // placeholders beside a broken one are still filled in.
    const PatternCase cases[] = {
        {"{", "{"},
        {"gold {0", "gold {0"},
        {"{x} and {0}", "{x} and 7"},
        {"{2}", "{2}"},
        {"a } b", "a } b"},
        {"{0:D2", "{0:D2"},
        {"{-1}", "{-1}"},
        {"{99999999999999999999}", "{99999999999999999999}"},
        {"{0,}", "{0,}"},
        {"{0,99999999}", "{0,99999999}"},
        {"{ 0}", "{ 0}"},
        {"{0:D999}", "{0:D999}"},
        {"{0:Q}", "{0:Q}"},
        {"{1:D2}", "{1:D2}"},         // 2.5 cannot take D
        {"{0} {3} {x} {", "7 {3} {x} {"},  // several faults, still one warning
        {"{0:0{1}", "{0:02.5"},           // the broken one stops before the next placeholder
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        // A fresh capture per row makes the count belong to that pattern alone.
        LogCapture capture;
        EXPECT_EQ(formatText(c.pattern, 7, 2.5), c.expected);
        EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
    }
    LogCapture capture;
    EXPECT_EQ(formatText("fine {0}", 1), "fine 1");
    EXPECT_EQ(capture.count(LogLevel::Warning), 0u);
}

TEST(TextFormat, UnusableNumberFormatWarnsAndWritesPlainly) {
    LogCapture capture;
    // Called directly, the formatter writes the plain value; inside a composite pattern the same
    // mismatch leaves the placeholder as written.
    EXPECT_EQ(formatNumber(2.5, "D2"), "2.5");
    EXPECT_TRUE(capture.contains("D2", LogLevel::Warning));
}

TEST(TextFormat, RandomPatternsNeverThrowOrCrash) {
    // Built mostly from characters the parsers treat specially, so random strings reach odd
    // combinations often. The digits 0 to 3 match the four arguments passed below.
    const char alphabet[] = "{}0123:,-D.#;'\\%XFN ";
    Random random(11);
    for (int i = 0; i < 3000; ++i) {
        std::string pattern;
        int length = random.range(0, 16);
        // The upper bound is exclusive and sizeof counts the terminating zero, so subtracting 1
        // keeps that zero out of the pattern.
        for (int k = 0; k < length; ++k) pattern += alphabet[random.range(0, sizeof alphabet - 1)];
        LogCapture capture;
        EXPECT_NO_THROW((void)formatText(pattern, -12345, 0.5f, 1e300, "s")) << pattern;
        // Takes up to nine leading characters; substr stops at the end when the pattern is
        // shorter.
        std::string format = pattern.substr(0, static_cast<std::size_t>(random.range(0, 10)));
        EXPECT_NO_THROW((void)formatNumber(-987654.321, format)) << format;
    }
}

}  // namespace
}  // namespace engine
