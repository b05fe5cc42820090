/*
 * Turns a string into alpha bitmaps for fill and outline. render first runs layout, which decodes
 * into m_codes and breaks it into lines that index those codes, then sizes the image from the
 * widest line and the line count, and blends each glyph at a moving pen. The codes and the bitmap
 * are members reused by each call, so a returned reference holds its contents only until the next
 * layout or render.
 */
#include "ui/text_rasterizer.hpp"

#include "engine/core/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine::ui_detail {
namespace {

// Lays `coverage` over the alpha channel of `image` at (left, top), clipped to the image.
void blend(std::vector<std::uint8_t>& image, int width, int height, const Glyph& glyph, int left, int top) {
    for (int y = 0; y < glyph.height; ++y) {
        int row = top + y;
        // Glyphs may reach past the image, at its edges or after the size limit cut it, so each
        // pixel is clipped before indexing.
        if (row < 0 || row >= height) continue;
        for (int x = 0; x < glyph.width; ++x) {
            int column = left + x;
            if (column < 0 || column >= width) continue;
            unsigned a = glyph.coverage[static_cast<std::size_t>(y * glyph.width + x)];
            if (a == 0) continue;
            std::uint8_t& out = image[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(column)) * 4u + 3u];
            // Overlapping glyphs add up without passing 255: 128 over 128 gives 128 + 64 = 192,
            // and anything over 255 stays 255. Adding 127 rounds the division.
            out = static_cast<std::uint8_t>(a + (out * (255u - a) + 127u) / 255u);
        }
    }
}

void clearWhite(std::vector<std::uint8_t>& image, std::size_t bytes) {
    image.resize(bytes);
    for (std::size_t i = 0; i < bytes; i += 4) {
        // Colour stays white and only alpha carries the letter shapes, so the text colour can be
        // applied when drawing.
        image[i] = image[i + 1] = image[i + 2] = 255;
        image[i + 3] = 0;
    }
}

}  // namespace

int TextRasterizer::advance(int pixelSize, char32_t c) {
    if (c == U'\t') return 4 * m_fonts->advance(pixelSize, U' ');
    return m_fonts->advance(pixelSize, c);
}

const std::vector<TextLine>& TextRasterizer::layout(std::string_view text, const TextStyle& style) {
    m_codes.clear();
    decodeUtf8(text, m_codes);
    // The small margin absorbs float error, so a width of 199.995 still counts as 200 pixels
    // instead of losing one.
    int maxWidth = style.wrapWidth < 0.0f ? -1 : static_cast<int>(std::floor(style.wrapWidth + 0.01f));
    const int size = style.pixelSize;
    breakLines(m_codes, maxWidth, [this, size](char32_t c) { return advance(size, c); }, m_bitmap.lines);
    return m_bitmap.lines;
}

const TextBitmap& TextRasterizer::render(std::string_view text, const TextStyle& style) {
    TextBitmap& bitmap = m_bitmap;
    bitmap.width = bitmap.height = 0;
    bitmap.padding = 0;
    bitmap.outline.clear();
    if (text.empty() || !m_fonts->available()) {
        // The lines are shared with the previous call, so they must be emptied or the old line
        // count would remain.
        bitmap.lines.clear();
        return bitmap;
    }
    // The text width excludes the outline, so lines wrap where they would without one.
    TextStyle inner = style;
    if (inner.wrapWidth >= 0.0f) inner.wrapWidth = std::max(0.0f, inner.wrapWidth);
    // Must come before the drawing loop, which reads both the lines and m_codes.
    layout(text, inner);

    const int pixelSize = std::clamp(style.pixelSize, 1, FontLibrary::kMaxPixelSize);
    const int outline = std::clamp(style.outline, 0, pixelSize);
    FontMetrics metrics = m_fonts->metrics(pixelSize);
    float spacing = std::isfinite(style.lineSpacing) ? std::clamp(style.lineSpacing, 0.1f, 10.0f) : 1.0f;
    // At least one pixel, so lines keep moving down even with tiny spacing; a line skip of 24 at
    // spacing 1.5 gives 36.
    const int lineStep = std::max(1, static_cast<int>(std::lround(static_cast<float>(metrics.lineSkip) * spacing)));
    int textWidth = 0;
    for (const TextLine& line : bitmap.lines) textWidth = std::max(textWidth, line.width);
    const int lineCount = static_cast<int>(bitmap.lines.size());
    // Computed in 64 bits so that very long text cannot overflow before the size is cut.
    long long width = static_cast<long long>(textWidth) + 2LL * outline;
    // The last line needs its full height rather than a step: three lines with step 36, font
    // height 28 and outline 2 take 72 + 28 + 4 = 104.
    long long height = static_cast<long long>(lineCount - 1) * lineStep + metrics.height + 2LL * outline;
    if (width > kMaxImageSide || height > kMaxImageSide) {
        if (!m_warnedSize) {
            log::warn("UI: text of {}x{} pixels is cut to {} pixels a side", width, height, kMaxImageSide);
            m_warnedSize = true;
        }
        width = std::min<long long>(width, kMaxImageSide);
        height = std::min<long long>(height, kMaxImageSide);
    }
    // Width and height stay 0, which tells the caller there is no image, but the lines are kept so
    // their count is still right.
    if (textWidth <= 0 || width <= 0 || height <= 0) {
        return bitmap;  // only spaces or new lines: nothing to show
    }
    bitmap.width = static_cast<int>(width);
    bitmap.height = static_cast<int>(height);
    bitmap.padding = outline;
    const std::size_t bytes = static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height) * 4u;
    clearWhite(bitmap.fill, bytes);
    // Both images get the same size, so they can be drawn on the same quad and line up.
    if (outline > 0) clearWhite(bitmap.outline, bytes);

    for (int index = 0; index < lineCount; ++index) {
        const TextLine& line = bitmap.lines[static_cast<std::size_t>(index)];
        int top = outline + index * lineStep;
        // Only happens when the height was cut; all later lines would lie lower still.
        if (top >= bitmap.height) break;
        // Columns 0, 1 and 2 take none, half or all of the spare width: a 120-pixel line in 200
        // starts at 0, 40 or 80, after the outline padding.
        int pen = outline + (textWidth - line.width) * style.column / 2;
        for (std::uint32_t i = line.begin; i < line.end; ++i) {
            char32_t c = m_codes[i];
            int step = advance(pixelSize, c);
            if (c != U' ' && c != U'\t') {
                // A missing glyph draws nothing, yet the pen still advances, so the text matches
                // the widths used for line breaking.
                if (const Glyph* glyph = m_fonts->glyph(pixelSize, 0, c)) {
                    blend(bitmap.fill, bitmap.width, bitmap.height, *glyph, pen + glyph->offsetX, top);
                }
                if (outline > 0) {
                    if (const Glyph* glyph = m_fonts->glyph(pixelSize, outline, c)) {
                        // Outline glyphs sit `outline` pixels higher than the fill; the padding
                        // leaves room for this, so the first line starts at row 0.
                        blend(bitmap.outline, bitmap.width, bitmap.height, *glyph, pen + glyph->offsetX, top - outline);
                    }
                }
            }
            pen += step;
        }
    }
    return bitmap;
}

}  // namespace engine::ui_detail
