#pragma once
// Turning UTF-8 into lines: decoding, and line breaking by glyph advances.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine::ui_detail {

/// Appends the code points of `utf8` to `out`; malformed bytes become U+FFFD.
void decodeUtf8(std::string_view utf8, std::vector<char32_t>& out);

/// True for characters a line may break before or after without a space (CJK ideographs,
/// kana, hangul, full-width forms and CJK punctuation).
bool breaksAnywhere(char32_t c);
/// Punctuation that never starts a line (closing marks, commas, full stops).
bool closesPhrase(char32_t c);

struct TextLine {
    std::uint32_t begin = 0;  ///< first code point
    std::uint32_t end = 0;    ///< one past the last drawn code point (trailing spaces left out)
    int width = 0;            ///< pixels
};

/// Breaks `text` into lines no wider than `maxWidth` pixels (negative: no limit) using
/// `advance(c)` for the width of each code point. New lines always break; spaces at a wrap
/// are dropped; a word wider than a line is split; a line holds at least one character.
template <typename Advance>
void breakLines(std::span<const char32_t> text, int maxWidth, Advance advance, std::vector<TextLine>& out);

}  // namespace engine::ui_detail

#include "ui/text_layout_impl.hpp"
