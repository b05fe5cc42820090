/*
 * Draws an image widget as a sprite or, without one, as a plain tinted rectangle, optionally
 * fitted to the sprite's proportions or filled only in part.
 */
#include "engine/ui/ui_image.hpp"

#include "ui/draw_context.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void UiImage::setAnimatedSprite(std::string_view name) {
    if (sprite != name) sprite.assign(name);
}

void UiImage::draw(ui_detail::DrawContext& context, const UiPlacement& placement, float alpha) {
    Color tint = drawColor(alpha);
    if (tint.a <= 0.0f) return;
    Painter& painter = *context.painter;
    Rect rect = placement.screenRect();
    if (rect.width <= 0.0f || rect.height <= 0.0f) return;
    const bool plain = sprite.empty();
    std::string_view image = plain ? std::string_view(context.whiteImage) : std::string_view(sprite);
    if (preserveAspect && !plain) {
        Vec2 size = painter.spriteSize(image);
        if (size.x > 0.0f && size.y > 0.0f) {
            // The smaller ratio keeps the whole sprite inside: 100 x 50 in a 200 x 200 rectangle
            // gives min(2, 4) = 2, so 200 x 100, centred with 50 left free above and below.
            float fit = std::min(rect.width / size.x, rect.height / size.y);
            Vec2 shown{size.x * fit, size.y * fit};
            rect = {rect.x + (rect.width - shown.x) * 0.5f, rect.y + (rect.height - shown.y) * 0.5f, shown.x, shown.y};
        }
    }
    if (type == ImageType::Filled) {
        // NaN and infinity count as 0 and draw nothing. An amount of 1 falls through to the
        // ordinary drawing below.
        float amount = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;
        if (amount <= 0.0f) return;
        if (amount < 1.0f) {
            painter.fillSprite(image, rect, fillMethod, fillOrigin, amount, fillClockwise, tint);
            return;
        }
    }
    if (plain) {
        painter.fillRect(rect, tint);
        return;
    }
    SpriteQuad quad;
    quad.rect = rect;
    quad.color = tint;
    // A negative scale mirrors the sprite on that axis.
    quad.flipX = placement.scale.x < 0.0f;
    quad.flipY = placement.scale.y < 0.0f;
    painter.drawSprite(image, quad);
}

}  // namespace engine
