/*
 * Translates drawing calls in screen points (origin bottom left, y up) into the canvas's target
 * pixels (origin top left, y down). Sprites are looked up by name in the canvas's texture cache on
 * each call, and a draw whose texture comes back null is skipped. The clip is handed to the
 * canvas, so it also limits later draws until it is changed.
 */
#include "engine/render/painter.hpp"

#include "render/canvas.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Vec2 Painter::screenSize() const {
    return {static_cast<float>(m_canvas->width()), static_cast<float>(m_canvas->height())};
}

Vec2 Painter::spriteSize(std::string_view sprite) const {
    const render_detail::TextureEntry& entry = m_canvas->textures().image(sprite);
    return {static_cast<float>(entry.width), static_cast<float>(entry.height)};
}

void Painter::drawSprite(std::string_view sprite, const SpriteQuad& quad) {
    render_detail::TextureEntry* image = m_canvas->textures().texture(sprite);
    if (!image) return;
    // The pivot is a fraction of the rectangle: x = 100, width = 40 and pivot.x = 0.5 give 120.
    Vec2 pivot{quad.rect.x + quad.pivot.x * quad.rect.width, quad.rect.y + quad.pivot.y * quad.rect.height};
    // Rotate about the pivot, then turn screen points into target pixels.
    Affine2 rotate = Affine2::compose(pivot, quad.rotation, {1.0f, 1.0f}) * Affine2::compose(-pivot, 0.0f, {1.0f, 1.0f});
    m_canvas->sprite(*image, m_canvas->screenToPixel() * rotate, quad.rect, quad.flipX, quad.flipY, {}, quad.color);
}

void Painter::fillRect(Rect rect, Color color) {
    // The upper edge in points becomes the top in pixels: on a target 600 high, y = 50 and height
    // = 100 give 450.
    float top = static_cast<float>(m_canvas->height()) - (rect.y + rect.height);
    m_canvas->fillRect({rect.x, top, rect.width, rect.height}, color);
}

void Painter::drawLine(Vec2 from, Vec2 to, float width, Color color) {
    // Each end is pushed out by half the width: a line from x = 0 to 10, 4 wide, runs from -2 to
    // 12.
    Vec2 along = (to - from).normalized() * (width * 0.5f);
    Affine2 toPixel = m_canvas->screenToPixel();
    Vec2 ends[2] = {toPixel.apply(from - along), toPixel.apply(to + along)};
    m_canvas->polyline(ends, width, color, false);
}

void Painter::fillSprite(std::string_view sprite, Rect rect, FillMethod method, FillOrigin origin, float amount,
                         bool clockwise, Color color) {
    render_detail::TextureEntry* image = m_canvas->textures().texture(sprite);
    if (!image) return;
    Affine2 unit{rect.width, 0.0f, 0.0f, rect.height, rect.x, rect.y};
    m_canvas->fill(*image, m_canvas->screenToPixel() * unit, method, origin, amount, clockwise, color);
}

void Painter::setClip(Rect rect) {
    float top = static_cast<float>(m_canvas->height()) - (rect.y + rect.height);
    // Clamped as floats first: far-off or broken values must not overflow the conversion.
    auto whole = [](float value, bool up) {
        // clamp would let NaN through, hence the separate test. The bound also keeps x1 - x0
        // within int, at 2e8 at most.
        float kept = std::isfinite(value) ? std::clamp(value, -1.0e8f, 1.0e8f) : 0.0f;
        return static_cast<int>(up ? std::ceil(kept) : std::floor(kept));
    };
    // Rounded outwards so that partly covered pixels stay inside: x = 10.2 and width = 5 give 10
    // to 16, 6 pixels.
    int x0 = whole(rect.x, false);
    int y0 = whole(top, false);
    int x1 = whole(rect.x + rect.width, true);
    int y1 = whole(top + rect.height, true);
    render_detail::PixelRect pixels{x0, y0, x1 - x0, y1 - y0};
    m_canvas->setClip(&pixels);
}

void Painter::clearClip() {
    m_canvas->setClip(nullptr);
}

}  // namespace engine
