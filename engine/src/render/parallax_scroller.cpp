#include "engine/render/parallax_scroller.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <cmath>

namespace engine {

void ParallaxScroller::lateUpdate() {
    SpriteRenderer* sprite = getComponent<SpriteRenderer>();
    if (!sprite) return;
    const Transform& transform = gameObject().transform();
    const float width = sprite->localSize().x * std::abs(transform.lossyScale().x);
    if (width <= 0.0f) return;
    // The offset depends only on where the object is, so the layer never drifts over a long
    // run; it is kept in 0..1 for the same reason.
    const float offset = transform.position().x * speed / width;
    sprite->textureOffset.x = offset - std::floor(offset);
}

void ParallaxScroller::registerType(ComponentRegistry& registry) {
    registry.add<ParallaxScroller>("ParallaxScroller").field("speed", &ParallaxScroller::speed);
}

}  // namespace engine
