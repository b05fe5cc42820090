/*
 * Moves the texture offset of the sprite renderer beside it by speed times the frame's time,
 * wrapping each axis.
 */
#include "engine/render/texture_scroller.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <cmath>

namespace engine {

void TextureScroller::update() {
    SpriteRenderer* sprite = getComponent<SpriteRenderer>();
    if (!sprite) return;
    const Time& time = engine().time();
    float delta = unscaledTime ? time.unscaledDeltaTime() : time.deltaTime();
    // At speed -0.25 a 0.1 s frame takes an offset of 0.01 to -0.015; the floor is -1, so it wraps
    // to 0.985.
    Vec2 offset = sprite->textureOffset + speed * delta;
    // Kept in 0..1 so that long runs do not lose precision.
    sprite->textureOffset = {offset.x - std::floor(offset.x), offset.y - std::floor(offset.y)};
}

void TextureScroller::registerType(ComponentRegistry& registry) {
    registry.add<TextureScroller>("TextureScroller")
        .field("speed", &TextureScroller::speed)
        .field("unscaledTime", &TextureScroller::unscaledTime);
}

}  // namespace engine
