/*
 * Hands the sink the collider's points as one chain.
 */
#include "engine/physics/edge_collider2d.hpp"

#include "shape_sink.hpp"

namespace engine {

void EdgeCollider2D::buildShapes(detail::ShapeSink& sink) const {
    sink.chain(points);
}

}  // namespace engine
