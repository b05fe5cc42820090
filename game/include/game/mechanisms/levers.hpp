#pragma once
// The lever acts by the side to which it is tilted: it moves a gate between two markers, or,
// without a gate, turns two mirrors. How the lever comes to tilt is the push rig's business.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace game {

class Lever final : public engine::Component {
public:
    engine::Ref<engine::GameObject> gate;      // "Rope", optional
    engine::Ref<engine::GameObject> gateRest;  // "pos1": where the gate goes while tilted clockwise or level
    engine::Ref<engine::GameObject> gateOpen;  // "pos2": while tilted counter-clockwise
    engine::Ref<engine::GameObject> mirror;    // "guong", turned when there is no gate
    engine::Ref<engine::GameObject> mirror2;   // "guong2"

    /// True while the lever leans counter-clockwise: its world rotation, brought into
    /// (-180°, 180°], is above 0. Held exactly level it is on the other side.
    bool tiltedCounterClockwise() const;

    void start() override;
    void update() override;
};

/// Makes a lever tilt when a character walks into it: a character on one side of the pivot
/// moving towards the other side pushes the lever over to `maxTilt` degrees, turning at
/// `turnSpeed` degrees per second; it stays where it was pushed. Uses the trigger collider of
/// its object. An optional `base` child is detached and set upright before the first frame so
/// that it does not tilt with the lever.
class LeverPush final : public engine::Component {
public:
    float maxTilt = 30.0f;     // degrees either way
    float turnSpeed = 150.0f;  // degrees per second
    float minPushSpeed = 0.5f; // world units per second of the character towards the pivot
    engine::Ref<engine::GameObject> base;

    void start() override;
    void update() override;
    void onTriggerStay(engine::Collider2D& other) override;

private:
    float m_target = 0.0f;
};

void registerLeverComponents(engine::ComponentRegistry& registry);

}  // namespace game
