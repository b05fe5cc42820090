/*
 * Hands the sink a single circle with the collider's radius.
 */
#include "engine/physics/circle_collider2d.hpp"

#include "shape_sink.hpp"

namespace engine {

void CircleCollider2D::buildShapes(detail::ShapeSink& sink) const {
    sink.circle({}, radius);
}

}  // namespace engine
