#pragma once
// A simple polygon through `points` (local space, either winding). Concave polygons and
// polygons with more than eight corners are split into convex pieces.
#include "engine/physics/collider2d.hpp"

#include <vector>

namespace engine {

class PolygonCollider2D final : public Collider2D {
public:
    PolygonCollider2D() : Collider2D(Shape::Polygon) {}

    std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

    void setPoints(std::vector<Vec2> newPoints) {
        points = std::move(newPoints);
        shapeChanged();
    }

protected:
    void buildShapes(detail::ShapeSink& sink) const override;
    bool shapeSettingsChanged() const override { return !physics::sameSetting(points, m_appliedPoints); }
    void rememberShapeSettings() override { m_appliedPoints = points; }

private:
    std::vector<Vec2> m_appliedPoints;
};

}  // namespace engine
