/*
 * Finds the body, transform or game object behind a raycast hit or a collision through its
 * collider on each call; a result without a collider gives null.
 */
#include "engine/physics/collider2d.hpp"
#include "engine/physics/collision2d.hpp"
#include "engine/physics/types.hpp"

namespace engine {

Rigidbody2D* RaycastHit2D::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit2D::transform() const {
    return collider ? &collider->transform() : nullptr;
}

GameObject* Collision2D::gameObject() const {
    return m_collider ? &m_collider->gameObject() : nullptr;
}

Transform* Collision2D::transform() const {
    return m_collider ? &m_collider->transform() : nullptr;
}

}  // namespace engine
