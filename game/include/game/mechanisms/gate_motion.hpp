#pragma once
// Straight-line motion of gates, buttons and platforms between marker points. A marker point
// is an object whose world position is a target; markers that start as children of a moving
// part are detached before the first frame so that they stay put in the world.
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {
class GameObject;
}

namespace game {

/// Makes a marker a top-level object, keeping its world placement. An unset marker is skipped.
void detachMarker(const engine::Ref<engine::GameObject>& marker);

/// Moves `mover` at most `distance` world units towards `target`'s position along a straight
/// line, never past it (it lands exactly on the target). The mover's z is kept. Does nothing
/// when either is unset.
void stepTowards(const engine::Ref<engine::GameObject>& mover, const engine::Ref<engine::GameObject>& target,
                 float distance);

/// Turns `object` towards a world rotation of `degrees` by the fraction `t` of the remaining
/// angle, the shorter way round (a spherical interpolation about the view axis).
void turnTowards(const engine::Ref<engine::GameObject>& object, float degrees, float t);

/// An angle in degrees brought into (-180, 180].
float normalizedAngle(float degrees);

}  // namespace game

namespace game::update_order {
// Within a frame: whatever turns mirrors first, then the light emitters trace their rays
// (so a turned mirror changes the path in the same frame), then the gates lit by them move.
inline constexpr int kMirrorTurners = 0;
inline constexpr int kLightEmitters = 10;
inline constexpr int kLitGates = 20;
}  // namespace game::update_order
