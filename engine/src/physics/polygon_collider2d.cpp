/*
 * Hands the raw points to the sink, which maps, cleans and splits them.
 */
#include "engine/physics/polygon_collider2d.hpp"

#include "shape_sink.hpp"

namespace engine {

void PolygonCollider2D::buildShapes(detail::ShapeSink& sink) const {
    sink.polygon(points);
}

}  // namespace engine
