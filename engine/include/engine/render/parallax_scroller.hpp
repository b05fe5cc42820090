#pragma once
// Turns the sideways movement of its object into a slower drift of a repeating picture: the
// object's first two children are copies of one image, `width` local units wide each, laid
// side by side and shifted by `speed` of the object's movement, wrapping round. On an object
// fixed to the camera this shows a far layer (hills, mountains) that drifts by that share of
// the camera's movement while the level in front moves by all of it. The image must repeat
// seamlessly from its right edge to its left. Two placed copies are drawn as plain pictures;
// a scrolled texture offset would be drawn through the much slower wrapping path.
#include "engine/core/component.hpp"

namespace engine {

class ParallaxScroller : public Component {
public:
    /// Share of the object's movement the picture shows (0 = still, 1 = as near as the level).
    float speed = 0.3f;
    /// Width of one copy in the object's local units.
    float width = 21.4f;

    void lateUpdate() override;

    static void registerType(ComponentRegistry& registry);
};

}  // namespace engine
