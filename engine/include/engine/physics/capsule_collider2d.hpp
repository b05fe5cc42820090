#pragma once
// A capsule filling a `size` rectangle: a vertical capsule has round ends at the top and
// bottom with a radius of half the width (a horizontal one: half the height). A capsule
// shorter than it is wide is a circle.
#include "engine/physics/collider2d.hpp"

namespace engine {

class CapsuleCollider2D final : public Collider2D {
public:
    CapsuleCollider2D() : Collider2D(Shape::Capsule) {}

    Vec2 size{0.5f, 1.0f};
    CapsuleDirection2D direction = CapsuleDirection2D::Vertical;

    void setSize(Vec2 newSize) {
        size = newSize;
        shapeChanged();
    }
    void setDirection(CapsuleDirection2D newDirection) {
        direction = newDirection;
        shapeChanged();
    }

protected:
    friend class PhysicsWorld;  // compares the shape settings on every step, without a virtual call

    void buildShapes(detail::ShapeSink& sink) const override;
    bool shapeSettingsChanged() const override {
        return !physics::sameSetting(size, m_appliedSize) || direction != m_appliedDirection;
    }
    void rememberShapeSettings() override {
        m_appliedSize = size;
        m_appliedDirection = direction;
    }

private:
    Vec2 m_appliedSize{0.5f, 1.0f};
    CapsuleDirection2D m_appliedDirection = CapsuleDirection2D::Vertical;
};

}  // namespace engine
