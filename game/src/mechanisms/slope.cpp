/*
 * Fits a sprite to a triangular collider once, when the object wakes. fitTriangle checks the shape
 * and reports its bounds and direction, from which awake sets the sprite's size, pivot and flip.
 * The collider's points are only read, so a rejected shape still collides as before.
 */
#include "game/mechanisms/slope.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/polygon_collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr float kCornerTolerance = 1e-3f;

bool near(float a, float b) { return std::fabs(a - b) <= kCornerTolerance; }
}  // namespace

// Accepts the three corners in any order. bounds and risesRight are written only on success, so
// callers must not rely on them after false.
bool Slope::fitTriangle(const std::vector<engine::Vec2>& points, engine::Rect& bounds, bool& risesRight) {
    if (points.size() != 3) return false;
    float left = points[0].x, right = points[0].x, bottom = points[0].y, top = points[0].y;
    for (engine::Vec2 point : points) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) return false;
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        bottom = std::min(bottom, point.y);
        top = std::max(top, point.y);
    }
    // Rejecting thin shapes keeps left apart from right and bottom apart from top in the tests
    // below, and keeps awake from dividing by zero.
    if (right - left <= kCornerTolerance || top - bottom <= kCornerTolerance) return false;
    int onBase = 0;
    int onTop = 0;
    bool topAtRight = false;
    for (engine::Vec2 point : points) {
        bool atSide = near(point.x, left) || near(point.x, right);
        if (!atSide) return false;
        if (near(point.y, bottom)) {
            ++onBase;
        } else if (near(point.y, top)) {
            ++onTop;
            topAtRight = near(point.x, right);
        } else {
            return false;
        }
    }
    // Two corners on the base at both ends, the third straight above one of them.
    if (onBase != 2 || onTop != 1) return false;
    // The counts alone are not enough: (0,0), (0,0), (4,2) has two base corners and one top
    // corner, but both base corners are at the left end.
    bool baseSpans = false;
    for (engine::Vec2 a : points) {
        for (engine::Vec2 b : points) {
            if (near(a.y, bottom) && near(b.y, bottom) && near(a.x, left) && near(b.x, right)) baseSpans = true;
        }
    }
    if (!baseSpans) return false;
    // For (0,0), (4,0), (4,2) the bounds are x 0, y 0, width 4, height 2, and the slope rises to
    // the right.
    bounds = {left, bottom, right - left, top - bottom};
    risesRight = topAtRight;
    return true;
}

void Slope::awake() {
    auto* polygon = getComponent<engine::PolygonCollider2D>();
    auto* sprite = getComponent<engine::SpriteRenderer>();
    if (!polygon) {
        engine::log::warn("Slope '{}': no polygon collider to shape it", gameObject().name());
        return;
    }
    engine::Rect bounds;
    bool risesRight = true;
    if (!fitTriangle(polygon->points, bounds, risesRight)) {
        engine::log::warn("Slope '{}': its points are not a right triangle with a flat base; it stays solid but is not drawn",
                          gameObject().name());
        if (sprite) sprite->setSprite("");
        return;
    }
    if (!sprite) return;
    sprite->size = {bounds.width, bounds.height};
    // The pivot is a fraction of the size that puts the object's origin at the same place in the
    // picture as in the collider. Bounds starting at x -1 with width 4 give 0.25.
    sprite->pivot = {-bounds.x / bounds.width, -bounds.y / bounds.height};
    sprite->flipX = !risesRight;  // the picture climbs to the right
}

void registerSlope(engine::ComponentRegistry& registry) {
    registry.add<Slope>("Slope");
}

}  // namespace game
