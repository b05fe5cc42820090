#pragma once
// Turns the sideways movement of its object into a slower scroll of the image of the sprite
// on the same object: a sprite fixed to the camera then shows a far layer (hills, mountains)
// that drifts by `speed` of the camera's movement while the level in front moves by all of
// it. The image must repeat seamlessly from its right edge to its left.
#include "engine/core/component.hpp"

namespace engine {

class ParallaxScroller : public Component {
public:
    /// Share of the object's movement the image shows (0 = still, 1 = as near as the level).
    float speed = 0.3f;

    void lateUpdate() override;

    static void registerType(ComponentRegistry& registry);
};

}  // namespace engine
