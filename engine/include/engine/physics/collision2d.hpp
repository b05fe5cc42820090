#pragma once
// The record handed to onCollisionEnter/Stay/Exit. Each side of a contact gets its own view:
// `collider()` is always the other side and normals point toward the receiver.
// The record and its contact points are transient: valid during the callback only.
#include "engine/physics/types.hpp"

#include <cstdint>
#include <span>

namespace engine {

class GameObject;

namespace detail {
/// Where a collision record's points come from: they are worked out when first read. A
/// token from an earlier step gives no points.
class ContactPointSource {
public:
    virtual std::span<const ContactPoint2D> contactPoints(std::uint64_t token, int side) const = 0;

protected:
    ~ContactPointSource() = default;
};
}  // namespace detail

class Collision2D {
public:
    Collision2D() = default;
    Collision2D(Collider2D* other, Collider2D* self, Rigidbody2D* otherBody, Rigidbody2D* selfBody,
                std::span<const ContactPoint2D> contacts, Vec2 relativeVelocity, bool enabled)
        : m_collider(other), m_otherCollider(self), m_rigidbody(otherBody), m_otherRigidbody(selfBody),
          m_contacts(contacts), m_relativeVelocity(relativeVelocity), m_enabled(enabled) {}
    /// A record whose points `source` gives when asked (the physics world's own records).
    Collision2D(Collider2D* other, Collider2D* self, Rigidbody2D* otherBody, Rigidbody2D* selfBody,
                const detail::ContactPointSource* source, std::uint64_t token, int side, Vec2 relativeVelocity,
                bool enabled)
        : m_collider(other), m_otherCollider(self), m_rigidbody(otherBody), m_otherRigidbody(selfBody),
          m_source(source), m_token(token), m_side(side), m_relativeVelocity(relativeVelocity),
          m_enabled(enabled) {}

    /// The other side's collider.
    Collider2D* collider() const { return m_collider; }
    /// The other side's object.
    GameObject* gameObject() const;
    Transform* transform() const;
    /// The other side's body; null when the other collider is static (no Rigidbody2D).
    Rigidbody2D* rigidbody() const { return m_rigidbody; }
    /// The receiving side's own collider (named from the contact's point of view: the
    /// other collider of the pair, seen from `collider()`).
    Collider2D* otherCollider() const { return m_otherCollider; }
    /// The receiving side's own body, or null.
    Rigidbody2D* otherRigidbody() const { return m_otherRigidbody; }

    /// World contact points with normals from the other collider toward this one. Empty in
    /// an exit record.
    std::span<const ContactPoint2D> contacts() const {
        return m_source ? m_source->contactPoints(m_token, m_side) : m_contacts;
    }
    int contactCount() const { return static_cast<int>(contacts().size()); }
    const ContactPoint2D& contact(int index) const { return contacts()[static_cast<std::size_t>(index)]; }
    /// The other body's velocity minus this body's (a missing body counts as still), as the
    /// bodies were moving when the contact began (later: at the end of the step).
    Vec2 relativeVelocity() const { return m_relativeVelocity; }
    /// False when an effector (one-way platform) has switched the contact off: the bodies
    /// pass through each other and the contact is reported for information only.
    bool enabled() const { return m_enabled; }

private:
    Collider2D* m_collider = nullptr;
    Collider2D* m_otherCollider = nullptr;
    Rigidbody2D* m_rigidbody = nullptr;
    Rigidbody2D* m_otherRigidbody = nullptr;
    std::span<const ContactPoint2D> m_contacts;
    const detail::ContactPointSource* m_source = nullptr;
    std::uint64_t m_token = 0;
    int m_side = 0;
    Vec2 m_relativeVelocity;
    bool m_enabled = true;
};

}  // namespace engine
