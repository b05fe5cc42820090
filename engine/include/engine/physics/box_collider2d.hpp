#pragma once
// A rectangle centred on the offset.
#include "engine/physics/collider2d.hpp"

namespace engine {

class BoxCollider2D final : public Collider2D {
public:
    BoxCollider2D() : Collider2D(Shape::Box) {}

    /// Width and height in local units; both must be positive.
    Vec2 size{1.0f, 1.0f};

    void setSize(Vec2 newSize) {
        size = newSize;
        shapeChanged();
    }

protected:
    friend class PhysicsWorld;  // compares the shape settings on every step, without a virtual call

    void buildShapes(detail::ShapeSink& sink) const override;
    bool shapeSettingsChanged() const override { return !physics::sameSetting(size, m_appliedSize); }
    void rememberShapeSettings() override { m_appliedSize = size; }

private:
    Vec2 m_appliedSize{1.0f, 1.0f};
};

}  // namespace engine
