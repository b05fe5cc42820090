#pragma once
// Lays out and renders a text into two images of the same size: the letters, and (with an
// outline) the outline to draw under them. Both are white with the coverage in alpha, so
// colours are applied as tints when drawing. Buffers are reused between calls.
#include "ui/font_library.hpp"
#include "ui/text_layout.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::ui_detail {

struct TextStyle {
    int pixelSize = 24;
    int outline = 0;           ///< pixels
    float lineSpacing = 1.0f;
    float wrapWidth = -1.0f;   ///< pixels available for a line; negative: no wrapping
    int column = 0;            ///< lines aligned 0 left, 1 centred, 2 right
};

struct TextBitmap {
    int width = 0;
    int height = 0;
    int padding = 0;  ///< the outline around the letters on each side
    std::vector<std::uint8_t> fill;     ///< width * height * 4 RGBA bytes, rows from the top
    std::vector<std::uint8_t> outline;  ///< as fill; empty without an outline
    std::vector<TextLine> lines;
};

class TextRasterizer {
public:
    /// Images are never larger than this on a side; longer text is cut off.
    static constexpr int kMaxImageSide = 4096;

    explicit TextRasterizer(FontLibrary& fonts) : m_fonts(&fonts) {}

    /// Breaks `text` into lines without rendering it.
    const std::vector<TextLine>& layout(std::string_view text, const TextStyle& style);
    /// Renders `text`; the result is valid until the next call. Empty (0 x 0) when there is
    /// nothing to draw or no font.
    const TextBitmap& render(std::string_view text, const TextStyle& style);

    FontLibrary& fonts() { return *m_fonts; }

private:
    int advance(int pixelSize, char32_t c);

    FontLibrary* m_fonts;
    std::vector<char32_t> m_codes;
    TextBitmap m_bitmap;
    bool m_warnedSize = false;
};

}  // namespace engine::ui_detail
