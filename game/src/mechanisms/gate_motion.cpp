/*
 * Small helpers that step objects towards a position or an angle and fold angles into one range.
 * Null references are skipped, and transforms are written only when the value changes.
 */
#include "game/mechanisms/gate_motion.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"

#include <cmath>

namespace game {

void detachMarker(const engine::Ref<engine::GameObject>& marker) {
    if (engine::GameObject* object = marker.get()) object->transform().setParent(nullptr, true);
}

// Moves in x and y only: the mover keeps its own z whatever the target's depth.
void stepTowards(const engine::Ref<engine::GameObject>& mover, const engine::Ref<engine::GameObject>& target,
                 float distance) {
    engine::GameObject* moving = mover.get();
    engine::GameObject* goal = target.get();
    if (!moving || !goal) return;
    engine::Vec3 at = moving->transform().position();
    engine::Vec2 next = engine::mathf::moveTowards(at.xy(), goal->transform().position().xy(), distance);
    if (next == at.xy()) return;  // already there: no transform change for physics to push
    moving->transform().setPosition({next.x, next.y, at.z});
}

// t is a share of the remaining turn, not degrees, so repeated calls slow down near the goal.
void turnTowards(const engine::Ref<engine::GameObject>& object, float degrees, float t) {
    engine::GameObject* turning = object.get();
    if (!turning) return;
    float current = turning->transform().rotation();
    float next = engine::mathf::lerpAngle(current, degrees, t);
    if (next != current) turning->transform().setRotation(next);
}

// The result lies in (-180, 180]: 270 becomes -90 and -180 becomes 180.
float normalizedAngle(float degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    float wrapped = std::fmod(degrees, 360.0f);  // (-360, 360)
    if (wrapped > 180.0f) wrapped -= 360.0f;
    if (wrapped <= -180.0f) wrapped += 360.0f;
    return wrapped;
}

}  // namespace game
