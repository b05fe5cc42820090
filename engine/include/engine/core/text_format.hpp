#pragma once
// Composite text formatting in the style UI code of component engines uses:
//
//   formatText("{0:D2}:{1:D2}", 4, 59)        -> "04:59"
//   formatText("{0} gold", 12.5f)             -> "12.5 gold"
//   formatNumber(1234567, "0,,.##M")          -> "1.23M"
//
// Everything is culture-invariant ('.' decimal point, ',' thousands separator) and rounds half
// away from zero. Floating values are formatted from their shortest round-trip digits (double:
// at most 15 significant digits), so binary noise such as 0.1 + 0.2 never reaches the screen
// and 2.675f to two decimals is 2.68.
//
// Placeholders: {index[,alignment][:format]}; "{{" and "}}" are literal braces. Formats:
//   standard  D[n] (integers, zero-padded), X[n]/x[n] (integers, hexadecimal), F[n] (fixed,
//             default 2 decimals), N[n] (fixed with thousands separators), G[n] (general:
//             shortest, or n significant digits)
//   custom    0 (digit or zero), # (digit if any), . (decimal point), , (thousands separator
//             between digits; directly before the point or at the end it divides by 1000
//             each), % (times 100), 'text' or "text" (literal), \c (literal c), and up to three
//             sections "positive;negative;zero". Any other character is copied as it stands.
//             Exponent forms (E+0) are not supported and come out literally.
// Text arguments ignore the format. A malformed placeholder, an index with no argument, or a
// format the argument cannot take (D on a float) is left in the output exactly as written and
// logs one warning per call; formatting never throws.
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

/// One argument of formatText. Holds a view of text arguments: it must not outlive them
/// (formatText uses it only during the call).
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Float, Double, Text };

    FormatArg(int value) : m_kind(Kind::Signed), m_signed(value), m_bits(32) {}
    FormatArg(long value) : m_kind(Kind::Signed), m_signed(value), m_bits(8 * sizeof(long)) {}
    FormatArg(long long value) : m_kind(Kind::Signed), m_signed(value), m_bits(64) {}
    FormatArg(unsigned value) : m_kind(Kind::Unsigned), m_unsigned(value), m_bits(32) {}
    FormatArg(unsigned long value) : m_kind(Kind::Unsigned), m_unsigned(value), m_bits(8 * sizeof(long)) {}
    FormatArg(unsigned long long value) : m_kind(Kind::Unsigned), m_unsigned(value), m_bits(64) {}
    FormatArg(float value) : m_kind(Kind::Float), m_double(value) {}
    FormatArg(double value) : m_kind(Kind::Double), m_double(value) {}
    FormatArg(std::string_view value) : m_kind(Kind::Text), m_text(value) {}
    FormatArg(const std::string& value) : m_kind(Kind::Text), m_text(value) {}
    FormatArg(const char* value) : m_kind(Kind::Text), m_text(value ? value : "") {}
    /// Written "True" / "False".
    FormatArg(bool value) : m_kind(Kind::Text), m_text(value ? "True" : "False") {}

    Kind kind() const { return m_kind; }
    std::int64_t signedValue() const { return m_signed; }
    std::uint64_t unsignedValue() const { return m_unsigned; }
    double floatingValue() const { return m_double; }
    std::string_view text() const { return m_text; }
    /// Width of the original integer type (32 or 64), for hexadecimal of negative values.
    int bits() const { return m_bits; }

private:
    Kind m_kind;
    std::int64_t m_signed = 0;
    std::uint64_t m_unsigned = 0;
    double m_double = 0.0;
    std::string_view m_text;
    int m_bits = 0;
};

/// formatText over an argument list already built.
std::string formatTextArgs(std::string_view pattern, std::span<const FormatArg> args);

/// Replaces the placeholders of `pattern` with the formatted arguments (see the top of this file).
template <typename... Args>
std::string formatText(std::string_view pattern, const Args&... args) {
    const FormatArg list[sizeof...(Args) + 1] = {FormatArg(args)..., FormatArg(0)};
    return formatTextArgs(pattern, std::span<const FormatArg>(list, sizeof...(Args)));
}

/// One value in a standard or custom numeric format (an empty format is the general form).
/// Returns nullopt when the format does not apply to the value's kind (D or X on a float, an
/// unknown standard letter, a precision above 99).
std::optional<std::string> tryFormatValue(const FormatArg& value, std::string_view format);

/// A number in a standard or custom numeric format, e.g. formatNumber(7, "00") == "07".
/// A format that does not apply logs a warning and gives the general text of the value.
std::string formatNumberArg(const FormatArg& value, std::string_view format);
std::string formatNumber(double value, std::string_view format);
std::string formatNumber(float value, std::string_view format);
template <std::integral T>
std::string formatNumber(T value, std::string_view format) {
    if constexpr (std::is_same_v<T, bool>) {
        return formatNumber(static_cast<int>(value), format);
    } else if constexpr (std::is_signed_v<T>) {
        // Keep 32-bit types 32 bits wide: hexadecimal of a negative int has 8 digits.
        if constexpr (sizeof(T) <= sizeof(int)) return formatNumberArg(FormatArg(static_cast<int>(value)), format);
        else return formatNumberArg(FormatArg(static_cast<long long>(value)), format);
    } else {
        if constexpr (sizeof(T) <= sizeof(unsigned)) return formatNumberArg(FormatArg(static_cast<unsigned>(value)), format);
        else return formatNumberArg(FormatArg(static_cast<unsigned long long>(value)), format);
    }
}

/// The shortest text that reads back as the same value: 1234.5 -> "1234.5", 1 -> "1",
/// 0.0001 -> "0.0001", 0.00001 -> "1E-05", 1e15 -> "1E+15" (fixed notation for exponents -4
/// to 14). NaN and
/// infinities are "NaN", "Infinity", "-Infinity"; negative zero is "0".
std::string generalText(float value);
std::string generalText(double value);

}  // namespace engine
