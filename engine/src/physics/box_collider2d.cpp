/*
 * Hands the sink a single box with the collider's size.
 */
#include "engine/physics/box_collider2d.hpp"

#include "shape_sink.hpp"

namespace engine {

void BoxCollider2D::buildShapes(detail::ShapeSink& sink) const {
    sink.box({}, size);
}

}  // namespace engine
