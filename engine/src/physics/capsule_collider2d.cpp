/*
 * Hands the sink a single capsule with the collider's size and direction.
 */
#include "engine/physics/capsule_collider2d.hpp"

#include "shape_sink.hpp"

namespace engine {

void CapsuleCollider2D::buildShapes(detail::ShapeSink& sink) const {
    sink.capsule({}, size, direction);
}

}  // namespace engine
