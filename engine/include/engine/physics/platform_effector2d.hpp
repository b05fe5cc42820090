#pragma once
// Makes the non-trigger colliders on its object one-way platforms: a contact that begins
// from outside the surface arc around the platform's up direction (from below or the side)
// is switched off for as long as it lasts. Switched-off contacts are still reported, with
// Collision2D::enabled() false, and push nothing.
#include "engine/core/component.hpp"

namespace engine {

class PlatformEffector2D final : public Component {
public:
    bool useOneWay = true;
    /// Degrees, centred on the platform's up direction: contacts whose normal lies inside it
    /// are kept.
    float surfaceArc = 180.0f;
    /// Turns the up direction, degrees counter-clockwise.
    float rotationalOffset = 0.0f;
};

}  // namespace engine
