#pragma once
// An open chain of line segments through `points` (local space), solid from both sides and
// smooth across its inner corners. It has no area: it adds no mass to a body.
#include "engine/physics/collider2d.hpp"

#include <vector>

namespace engine {

class EdgeCollider2D final : public Collider2D {
public:
    EdgeCollider2D() : Collider2D(Shape::Edge) {}

    std::vector<Vec2> points{{-0.5f, 0.0f}, {0.5f, 0.0f}};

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
