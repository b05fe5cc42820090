#pragma once
// A circle centred on the offset. Under a non-uniform scale the radius follows the larger
// of the two scale factors.
#include "engine/physics/collider2d.hpp"

namespace engine {

class CircleCollider2D final : public Collider2D {
public:
    CircleCollider2D() : Collider2D(Shape::Circle) {}

    float radius = 0.5f;

    void setRadius(float newRadius) {
        radius = newRadius;
        shapeChanged();
    }

protected:
    friend class PhysicsWorld;  // compares the shape settings on every step, without a virtual call

    void buildShapes(detail::ShapeSink& sink) const override;
    bool shapeSettingsChanged() const override { return !physics::sameSetting(radius, m_appliedRadius); }
    void rememberShapeSettings() override { m_appliedRadius = radius; }

private:
    float m_appliedRadius = 0.5f;
};

}  // namespace engine
