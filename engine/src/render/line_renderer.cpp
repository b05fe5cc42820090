/*
 * Edits a line's points, passes the line to the world pass for drawing and registers its fields by
 * name.
 */
#include "engine/render/line_renderer.hpp"

#include "render/world_pass.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"

namespace engine {

void LineRenderer::setPointCount(int count) {
    // A negative count empties the list; growing keeps the points already there.
    points.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void LineRenderer::setPoint(int index, Vec3 point) {
    // Setting a point never grows the list: with 3 points, index 3 is logged and ignored.
    if (index < 0 || index >= pointCount()) {
        log::warn("LineRenderer on '{}': point {} is outside 0..{}", gameObject().name(), index, pointCount() - 1);
        return;
    }
    points[static_cast<std::size_t>(index)] = point;
}

void LineRenderer::draw(render_detail::WorldPass& pass) const {
    pass.drawLine(*this);
}

void LineRenderer::registerType(ComponentRegistry& registry) {
    // The sorting fields belong to the Renderer base, so the casts turn their member pointers into
    // LineRenderer's.
    registry.add<LineRenderer>("LineRenderer")
        .field("points", &LineRenderer::points)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("width", &LineRenderer::width)
        .field("color", &LineRenderer::color)
        .field("loop", &LineRenderer::loop)
        .field("sortingLayer", static_cast<std::string LineRenderer::*>(&Renderer::sortingLayer))
        .field("sortingOrder", static_cast<int LineRenderer::*>(&Renderer::sortingOrder));
}

}  // namespace engine
