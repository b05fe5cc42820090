#include "engine/render/parallax_scroller.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"

#include <cmath>

namespace engine {

void ParallaxScroller::lateUpdate() {
    Transform& transform = gameObject().transform();
    if (transform.childCount() < 2 || !(width > 0.0f)) return;
    const float scale = std::abs(transform.lossyScale().x);
    if (!(scale > 0.0f)) return;
    // The shift depends only on where the object is, so the layer never drifts over a long
    // run; it is kept in 0..1 of a copy for the same reason.
    const float shift = transform.position().x * speed / (width * scale);
    const float fraction = shift - std::floor(shift);
    for (int index = 0; index < 2; ++index) {
        Transform& copy = *transform.child(index);
        Vec3 at = copy.localPosition();
        at.x = (static_cast<float>(index) - fraction) * width;
        copy.setLocalPosition(at);
    }
}

void ParallaxScroller::registerType(ComponentRegistry& registry) {
    registry.add<ParallaxScroller>("ParallaxScroller")
        .field("speed", &ParallaxScroller::speed)
        .field("width", &ParallaxScroller::width);
}

}  // namespace engine
