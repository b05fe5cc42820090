#pragma once
// A 2D rigid body. Colliders on its object and on descendants without a body of their own
// are its shapes (a compound body). The body exists while the component is enabled and its
// object active; a disabled body takes its colliders out of the simulation.
//
// Settings are plain fields (scene files set them by these names). A write to a field
// reaches the simulation before the next physics step; the setters apply it at once, so a
// query made in the same frame sees it. Changes made inside contact callbacks are legal.
#include "engine/core/component.hpp"
#include "engine/physics/types.hpp"

#include <span>
#include <vector>

class b2Body;

namespace engine {

class PhysicsWorld;

class Rigidbody2D final : public Component {
public:
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    /// Kilograms. Kept as configured for every body type (a kinematic body keeps its mass
    /// for game code to read). Values below 0.0001 are raised to it.
    float mass = 1.0f;
    float gravityScale = 1.0f;
    bool fixedRotation = false;
    /// Linear and angular damping per second.
    float linearDrag = 0.0f;
    float angularDrag = 0.05f;
    /// NeverSleep can be switched at any time; StartAsleep counts when the body is created.
    RigidbodySleepMode2D sleepMode = RigidbodySleepMode2D::StartAwake;

    Rigidbody2D() = default;
    /// Copies the settings; the copy gets its own body when enabled.
    Rigidbody2D(const Rigidbody2D& other);
    ~Rigidbody2D() override;

    void setBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    void setKinematic(bool kinematic) { setBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
    void setMass(float kilograms);
    void setGravityScale(float scale);
    void setFixedRotation(bool fixed);

    /// Metres per second. Set on a disabled body, it applies when the body is enabled.
    Vec2 velocity() const;
    void setVelocity(Vec2 velocity);
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);

    /// The body's world position and rotation (degrees), as last simulated or placed.
    Vec2 position() const;
    float rotation() const;
    Vec2 worldCenterOfMass() const;
    /// Places the body (and its object) at once, without sweeping through what lies between.
    void setPosition(Vec2 position);
    void setRotation(float degrees);
    /// Moves the body to `position` during the next physics step, sweeping and pushing what
    /// is in the way; its velocity is left as it was afterwards. The last call before the
    /// step wins. Moves of more than 2 units in one step are made as a placement.
    void movePosition(Vec2 position);
    void moveRotation(float degrees);

    /// Force mode: the velocity changes by force / mass x the physics step at the next step;
    /// impulse mode: by force / mass at once. Only dynamic bodies respond.
    void addForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    /// Torque in newton-metres (impulse mode: angular impulse).
    void addTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    /// True while the body rests (also when it is not simulated).
    bool isSleeping() const;
    bool isAwake() const { return !isSleeping(); }
    void wakeUp();
    void sleep();
    /// True while the body takes part in the simulation (enabled on an active object).
    bool isSimulated() const { return m_body != nullptr; }
    /// The colliders whose shapes this body carries, in attachment order.
    std::span<Collider2D* const> attachedColliders() const { return m_attached; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;

    void applySettingsNow();

    PhysicsWorld* m_world = nullptr;
    b2Body* m_body = nullptr;
    std::vector<Collider2D*> m_attached;
    std::size_t m_worldIndex = 0;

    // What the simulation was last given, to spot field writes.
    RigidbodyType2D m_appliedType = RigidbodyType2D::Dynamic;
    float m_appliedMass = 1.0f;
    float m_appliedGravityScale = 1.0f;
    bool m_appliedFixedRotation = false;
    float m_appliedLinearDrag = 0.0f;
    float m_appliedAngularDrag = 0.05f;
    RigidbodySleepMode2D m_appliedSleepMode = RigidbodySleepMode2D::StartAwake;
    bool m_massDirty = false;

    // Velocity kept while there is no body.
    Vec2 m_storedVelocity;
    float m_storedAngularVelocity = 0.0f;

    bool m_hasMovePosition = false;
    bool m_hasMoveRotation = false;
    bool m_moveActive = false;  // the step in progress moves the body
    Vec2 m_movePosition;
    float m_moveRotation = 0.0f;
    Vec2 m_velocityBeforeMove;
    float m_angularVelocityBeforeMove = 0.0f;

    // Pose last written to the transform, to skip unchanged write-backs.
    Vec2 m_writtenPosition;
    float m_writtenAngle = 0.0f;
    int m_depth = 0;
};

}  // namespace engine
