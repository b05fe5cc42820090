#pragma once
// A ramp of solid ground: a right triangle with a flat base and one upright side, given by the
// polygon collider on its object (a level draws it as a polygon). When the ramp is created it
// fits the sprite on the same object over the triangle, mirrored for a ramp that rises to the
// left. What keeps a character from sliding down is the collider's friction (set high in the
// ramp's template) and the character's own running along the ground.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

#include <vector>

namespace game {

class Slope final : public engine::Component {
public:
    /// The triangle's box and which way it climbs; false when the points are not a right
    /// triangle with a flat base and an upright side.
    static bool fitTriangle(const std::vector<engine::Vec2>& points, engine::Rect& bounds, bool& risesRight);

    void awake() override;
};

void registerSlope(engine::ComponentRegistry& registry);

}  // namespace game
