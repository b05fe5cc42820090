/*
 * Draws a string as one or two images, a fill and an optional outline, rasterized at the canvas's
 * pixel size. draw works out the wrap width and asks refresh for images; refresh renders again
 * only when an input that shapes the bitmap has changed. Colour and alignment within the rectangle
 * are applied to the quad, so fading or moving text needs no new bitmap. Image names belong to the
 * UI system that issued them and go back to it on release.
 */
#include "engine/ui/text.hpp"

#include "engine/core/text_format.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui_system.hpp"
#include "ui/draw_context.hpp"
#include "ui/text_rasterizer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

// Image names and the built state are left out: each Text releases its own names, so sharing them
// would release the same name twice. The copy renders its own images when first drawn.
Text::Text(const Text& other)
    : Graphic(other),
      text(other.text),
      fontSize(other.fontSize),
      alignment(other.alignment),
      wrap(other.wrap),
      lineSpacing(other.lineSpacing),
      outlineColor(other.outlineColor),
      outlineWidth(other.outlineWidth),
      numberFormat(other.numberFormat) {}

void Text::setNumber(float value) {
    text = formatText(numberFormat, value);
}

Text::~Text() {
    releaseImages();
}

void Text::onDestroy() {
    releaseImages();
}

void Text::releaseImages() {
    // Makes a second call harmless, as both onDestroy and the destructor release.
    if (!m_imageOwner) return;
    if (!m_fillImage.empty()) m_imageOwner->releaseImageName(std::move(m_fillImage));
    if (!m_outlineImage.empty()) m_imageOwner->releaseImageName(std::move(m_outlineImage));
    // A moved-from string has an unspecified value, so it is cleared to make the empty() checks
    // reliable.
    m_fillImage.clear();
    m_outlineImage.clear();
    m_imageOwner = nullptr;
    m_hasImage = false;
    m_built.valid = false;
}

bool Text::refresh(ui_detail::DrawContext& context, float canvasScale, float wrapWidth) {
    // Rasterizing at the real pixel size keeps letters sharp: font size 20 on a canvas scaled by
    // 1.5 renders at 30 pixels.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(static_cast<float>(fontSize) * canvasScale)), 1,
                                     ui_detail::FontLibrary::kMaxPixelSize);
    // A thin but positive outline still gets one pixel: 0.2 at scale 1 rounds to 0 and is raised
    // to 1.
    const int outline = outlineWidth > 0.0f && std::isfinite(outlineWidth)
                            ? std::max(1, static_cast<int>(std::lround(outlineWidth * canvasScale)))
                            : 0;
    const int column = static_cast<int>(alignment) % 3;
    // All negative widths mean no wrapping and count as equal; otherwise differences below half a
    // pixel are ignored, so tiny layout changes do not cause a new render.
    const bool sameWrap = wrapWidth < 0.0f ? m_built.wrapWidth < 0.0f
                                           : m_built.wrapWidth >= 0.0f && std::abs(m_built.wrapWidth - wrapWidth) < 0.5f;
    if (m_built.valid && sameWrap && m_built.pixelSize == pixelSize && m_built.outline == outline &&
        m_built.column == column && m_built.lineSpacing == lineSpacing && m_built.text == text) {
        return m_hasImage;
    }
    m_built.text.assign(text);
    m_built.pixelSize = pixelSize;
    m_built.outline = outline;
    m_built.lineSpacing = lineSpacing;
    m_built.wrapWidth = wrapWidth;
    m_built.column = column;
    // Marked valid before rendering, so unchanged text that gives no image, such as spaces only,
    // is not rendered again on every draw.
    m_built.valid = true;
    m_hasImage = false;
    m_lineCount = 0;
    m_renderedSize = {};
    if (!context.text) return false;

    ++m_renderCount;
    ui_detail::TextStyle style{pixelSize, outline, lineSpacing, wrapWidth, column};
    const ui_detail::TextBitmap& bitmap = context.text->render(text, style);
    m_lineCount = static_cast<int>(bitmap.lines.size());
    if (bitmap.width <= 0 || bitmap.height <= 0) return false;
    // Converted back to canvas units: 300 pixels at scale 1.5 are reported as 200.
    m_renderedSize = {static_cast<float>(bitmap.width) / canvasScale, static_cast<float>(bitmap.height) / canvasScale};
    if (!context.render || !context.system) return false;

    // Names must return to the system that issued them, before new ones are acquired. Releasing
    // also clears m_built.valid, which is why it is set again at the end.
    if (m_imageOwner != context.system) releaseImages();
    m_imageOwner = context.system;
    if (m_fillImage.empty()) m_fillImage = context.system->acquireImageName();
    if (!context.render->setImage(m_fillImage, bitmap.width, bitmap.height, bitmap.fill)) return false;
    if (outline > 0) {
        if (m_outlineImage.empty()) m_outlineImage = context.system->acquireImageName();
        if (!context.render->setImage(m_outlineImage, bitmap.width, bitmap.height, bitmap.outline)) return false;
    }
    m_imageWidth = bitmap.width;
    m_imageHeight = bitmap.height;
    m_imagePadding = bitmap.padding;
    // The state (valid, sizes) must match the texts of the images even if the text changes
    // while it is being drawn.
    m_built.valid = true;
    m_hasImage = true;
    return true;
}

void Text::draw(ui_detail::DrawContext& context, const UiPlacement& placement, float alpha) {
    Color fill = drawColor(alpha);
    // The outline takes on the fill's alpha, so both fade together.
    Color edge{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * fill.a};
    if (fill.a <= 0.0f && (outlineWidth <= 0.0f || edge.a <= 0.0f)) return;
    const float canvasScale = context.canvasScale > 0.0f ? context.canvasScale : 1.0f;
    // The bitmap already includes the canvas scale, so only the rest is applied: a placement scale
    // of 3 on a canvas scale of 1.5 leaves 2, and a 100-pixel image is drawn 200 wide. The
    // absolute value keeps mirrored text readable.
    const Vec2 nodeScale{std::abs(placement.scale.x) / canvasScale, std::abs(placement.scale.y) / canvasScale};
    if (nodeScale.x <= 0.0f || nodeScale.y <= 0.0f) return;
    const Rect rect = placement.screenRect();
    // Wrapping is measured in bitmap pixels: a rectangle 400 wide at node scale 2 wraps at 200.
    const float wrapWidth = wrap ? rect.width / nodeScale.x : -1.0f;
    if (!refresh(context, canvasScale, wrapWidth)) return;

    const float width = static_cast<float>(m_imageWidth) * nodeScale.x;
    const float height = static_cast<float>(m_imageHeight) * nodeScale.y;
    const float padX = static_cast<float>(m_imagePadding) * nodeScale.x;
    const float padY = static_cast<float>(m_imagePadding) * nodeScale.y;
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    // The padding is moved outside the rectangle so that the letters, not the outline, meet its
    // edge. Centred text needs no correction because both sides are padded equally.
    float x = column == 0 ? rect.x - padX : column == 1 ? rect.x + (rect.width - width) * 0.5f : rect.x + rect.width - width + padX;
    // Y grows upward and row 0 is the top. With rect.y 100, height 50, an image 30 high and
    // padding 2, y is 122: the image ends at 152 and its letters at 150.
    float y = row == 0 ? rect.y + rect.height - height + padY : row == 1 ? rect.y + (rect.height - height) * 0.5f : rect.y - padY;
    if (std::abs(nodeScale.x - 1.0f) < 1e-3f && std::abs(nodeScale.y - 1.0f) < 1e-3f) {
        // Whole pixels keep the letters sharp.
        x = std::round(x);
        y = std::round(y);
    }
    SpriteQuad quad;
    quad.rect = {x, y, width, height};
    // The outline image name is kept after the outline is switched off, so the padding of the
    // current bitmap decides whether it applies. It is drawn first so the fill covers its inner
    // part.
    if (m_imagePadding > 0 && !m_outlineImage.empty() && edge.a > 0.0f) {
        quad.color = edge;
        context.painter->drawSprite(m_outlineImage, quad);
    }
    if (fill.a > 0.0f) {
        quad.color = fill;
        context.painter->drawSprite(m_fillImage, quad);
    }
}

}  // namespace engine
