/*
 * Breaks code points into lines in one pass, remembering the last place where the current line may
 * end. When a character would overflow, the line ends at that place, or right before the character
 * if there is none, and the remainder is measured again as the start of the next line.
 */
#pragma once
// The line breaker (a template over the advance lookup).
#include "ui/text_layout.hpp"

namespace engine::ui_detail {

inline bool isBreakSpace(char32_t c) { return c == U' ' || c == U'\t'; }

template <typename Advance>
void breakLines(std::span<const char32_t> text, int maxWidth, Advance advance, std::vector<TextLine>& out) {
    out.clear();
    const auto count = static_cast<std::uint32_t>(text.size());
    // Trims trailing spaces and measures what is left, so a line's width covers only its drawn
    // characters and alignment is not thrown off.
    auto emit = [&](std::uint32_t begin, std::uint32_t end) {
        while (end > begin && (isBreakSpace(text[end - 1]) || text[end - 1] == U'\r')) --end;
        int width = 0;
        for (std::uint32_t k = begin; k < end; ++k) width += advance(text[k]);
        out.push_back({begin, end, width});
    };
    auto skipSpaces = [&](std::uint32_t from) {
        while (from < count && isBreakSpace(text[from])) ++from;
        return from;
    };

    std::uint32_t lineStart = 0;
    int width = 0;                 // of text[lineStart, i)
    std::uint32_t lastBreak = 0;   // the line may end here; 0 (never past lineStart) = none
    for (std::uint32_t i = 0; i < count; ++i) {
        const char32_t c = text[i];
        if (c == U'\n') {
            emit(lineStart, i);
            lineStart = i + 1;
            width = 0;
            lastBreak = 0;
            continue;
        }
        if (c == U'\r') continue;
        const int w = advance(c);
        if (isBreakSpace(c)) {  // spaces never wrap; the line may end before them
            // Leading spaces give no break point, as breaking there would emit an empty line.
            if (i > lineStart) lastBreak = i;
            width += w;
            continue;
        }
        if (i > lineStart && !closesPhrase(c) && (breaksAnywhere(c) || breaksAnywhere(text[i - 1]))) lastBreak = i;
        // The i > lineStart test puts at least one character on each wrapped line, so a width of 0
        // still makes progress.
        if (maxWidth >= 0 && i > lineStart && width + w > maxWidth) {
            // With 10-pixel characters and a limit of 50, "abc def" overflows at 'e': the line
            // ends at the space, and the next one starts at 'd' with width 10.
            std::uint32_t end = lastBreak > lineStart ? lastBreak : i;
            emit(lineStart, end);
            lineStart = skipSpaces(end);
            width = 0;
            for (std::uint32_t k = lineStart; k < i; ++k) width += advance(text[k]);
            lastBreak = 0;
        }
        width += w;
    }
    // Runs even when nothing remains, so empty text gives one empty line and a trailing new line
    // adds another.
    emit(lineStart, count);
}

}  // namespace engine::ui_detail
