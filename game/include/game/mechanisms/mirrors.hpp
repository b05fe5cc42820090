#pragma once
// Mirror handles: a handle whose position along its rail turns one or two mirrors.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace game {

/// Turns `mirror` towards (handle x relative to its parent × `angle`) degrees, clamped to
/// ±45, and `mirror2` towards twice that, each frame by the fraction of the frame time in
/// seconds of the remaining angle.
class MirrorHandle final : public engine::Component {
public:
    static constexpr float kMaxAngle = 45.0f;

    float x = 0.0f;      // the last target angle, degrees
    float angle = 0.0f;  // degrees per world unit
    engine::Ref<engine::GameObject> mirror;   // "guong"
    engine::Ref<engine::GameObject> mirror2;  // "guong2", optional, detached before the first frame

    void start() override;
    void update() override;
};

/// Makes its object a handle that slides along a rail: a body characters push, kept within
/// `range` world units either side of the rail's centre. The rail is the object's parent: a
/// handle without one is put on `rail` before its first frame, or on a new rail where it
/// starts when `rail` is not set either.
class SlidingHandle final : public engine::Component {
public:
    float range = 5.0f;
    engine::Ref<engine::GameObject> rail;

    void awake() override;
    void fixedUpdate() override;
    void lateUpdate() override;

private:
    void keepOnRail();
};

void registerMirrorComponents(engine::ComponentRegistry& registry);

}  // namespace game
