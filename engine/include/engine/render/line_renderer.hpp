#pragma once
// Draws a line of a given width through a list of points (light rays, ropes, guides).
#include "engine/core/math.hpp"
#include "engine/render/renderer.hpp"

#include <vector>

namespace engine {

class LineRenderer : public Renderer {
public:
    /// The points the line passes through, in world units, or in the object's local space
    /// when useWorldSpace is false (then the line follows the object).
    std::vector<Vec3> points;
    bool useWorldSpace = true;
    /// Width in world units.
    float width = 0.1f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Joins the last point back to the first.
    bool loop = false;

    int pointCount() const { return static_cast<int>(points.size()); }
    /// Resizes the point list (new points at the origin).
    void setPointCount(int count);
    /// Sets one point; an index out of range is ignored with a warning.
    void setPoint(int index, Vec3 point);

    void draw(render_detail::WorldPass& pass) const override;

    static void registerType(ComponentRegistry& registry);
};

}  // namespace engine
