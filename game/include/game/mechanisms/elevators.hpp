#pragma once
// Counterweight elevators: two platforms that name each other as siblings, each hung on a rope
// over a wheel. Each frame the heavier platform goes down and its sibling up by `speed` world
// units (per frame, not scaled by time), as long as nothing lies in the way: 100 short rays
// under the sinking platform and 100 over the rising one look for barriers. Whatever has a
// body and touches a platform adds its mass to the platform's weight and rides along.
#include "engine/core/component.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/weak_callback.hpp"

#include <cstdint>
#include <vector>

namespace engine {
class BoxCollider2D;
class Rigidbody2D;
}  // namespace engine

namespace game {

class FixedWheel;

/// A wheel the rope runs over. A left wheel moves the horizontal rope links between it and
/// the right wheel by `movingSpeed` per elevator move (right when its platform rises, left
/// otherwise); a link is shown only while it lies between the two wheels.
class FixedWheel final : public engine::Component {
public:
    /// Raised by the platform hung on this wheel each time it moves, with its direction.
    class MovementEvent {
    public:
        MovementEvent() = default;
        /// A copy (a template instantiation) starts without listeners: its wheel subscribes
        /// itself when enabled.
        MovementEvent(const MovementEvent&) {}
        MovementEvent& operator=(const MovementEvent&) {
            m_listeners.clear();
            return *this;
        }
        void addListener(FixedWheel* owner, void (FixedWheel::*handler)(engine::Vec2));
        void removeListeners(const engine::Object* owner);
        void invoke(engine::Vec2 direction) const;
        std::size_t listenerCount() const { return m_listeners.size(); }

    private:
        std::vector<engine::WeakCallback<engine::Vec2>> m_listeners;
    };

    std::vector<engine::Ref<engine::GameObject>> chains;  // links of the rope between the wheels
    engine::Ref<engine::GameObject> rightWheel;            // "fixedWheelRight"
    bool isLeft = false;
    float movingSpeed = 0.03f;                              // world units per event
    MovementEvent onElevatorMovement;                       // "OnElevatorMovement"

    void onEnable() override;
    void onDisable() override;
    void handleMovement(engine::Vec2 direction);
    void updateLinks();
};

class CounterweightElevator final : public engine::Component {
public:
    static constexpr int kBarrierRays = 100;

    engine::Ref<engine::GameObject> wheel;                  // "fixedWheel"
    engine::Ref<CounterweightElevator> sibling;             // "siblingRopeElevator"
    float speed = 0.03f;                                    // world units per frame
    float skinWidth = 0.04f;                                // world units
    engine::LayerMask collisionMask = engine::LayerMask::everything();
    std::vector<engine::Ref<engine::GameObject>> chains;    // the rope's links under the wheel
    float sumWeight = 0.0f;                                 // mass now touching the platform

    void start() override;
    void update() override;
    void lateUpdate() override;
    void onCollisionEnter(const engine::Collision2D& collision) override;
    void onCollisionExit(const engine::Collision2D& collision) override;

    /// Moves the platform (its parent, when it has one) by `direction` × speed and tells the wheel.
    void move(engine::Vec2 direction);
    /// No barrier within the skin below the platform's collider.
    bool canMoveDown();
    /// No barrier within the skin above it, characters and stones aside.
    bool canMoveUp();
    /// Shows the rope links below the wheel and hides the rest (again only once the platform or
    /// the wheel has moved).
    void updateLinks();
    /// Bodies now touching the platform (one entry per touching collider).
    int contactCount() const { return static_cast<int>(m_contacts.size()); }

private:
    struct Contact {
        std::uint64_t collider;  // instance id of the other collider
        float mass;              // the mass added when the contact began
    };
    bool blocked(engine::Vec2 direction, float fromY);
    engine::Transform& mover();

    engine::Ref<engine::GameObject> m_parent;
    engine::Ref<engine::BoxCollider2D> m_collider;
    engine::Ref<engine::Rigidbody2D> m_body;
    engine::Ref<FixedWheel> m_wheel;
    std::vector<Contact> m_contacts;
    std::vector<engine::Collider2D*> m_overlaps;  // scratch of the barrier pre-check
    bool m_linksShown = false;                     // the links were last sorted with these heights
    float m_linksWheelY = 0.0f;
    float m_linksPlatformY = 0.0f;
};

void registerElevatorComponents(engine::ComponentRegistry& registry);

}  // namespace game
