#pragma once
// Turns a collider's local shape description into Box2D shapes in its body's space: the
// offset and the collider-to-body placement (with scale and mirroring) are applied here,
// and shapes Box2D cannot take (no area, too many corners, concave) are fixed or dropped.
#include "engine/core/transform.hpp"
#include "engine/physics/types.hpp"

#include <box2d/box2d.h>

#include <span>
#include <variant>
#include <vector>

namespace engine::detail {

class ShapeSink {
public:
    /// A chain through `vertices` with ghost neighbours for smooth ends; one-sided in Box2D,
    /// so the world adds it twice, once per direction.
    struct Chain {
        std::vector<b2Vec2> vertices;
        b2Vec2 previous;
        b2Vec2 next;
    };
    using Shape = std::variant<b2CircleShape, b2PolygonShape, Chain>;

    /// Starts a build: collider space -> body space, and the collider's offset.
    void begin(const Affine2& toBody, Vec2 offset);

    void circle(Vec2 center, float radius);
    void box(Vec2 center, Vec2 size);
    void capsule(Vec2 center, Vec2 size, CapsuleDirection2D direction);
    void polygon(std::span<const Vec2> points);
    void chain(std::span<const Vec2> points);

    const std::vector<Shape>& shapes() const { return m_shapes; }
    /// True when some part was dropped although the placement has a non-zero scale (the
    /// settings themselves are unusable); `problem` says why.
    bool unusable() const { return m_unusable; }
    const char* problem() const { return m_problem; }

private:
    Vec2 toBody(Vec2 local) const { return m_toBody.apply(local + m_offset); }
    bool collapsed() const;
    void reject(const char* why);
    bool addConvex(std::span<const Vec2> corners);

    Affine2 m_toBody;
    Vec2 m_offset;
    std::vector<Shape> m_shapes;
    std::vector<Vec2> m_scratch;
    bool m_unusable = false;
    const char* m_problem = "";
};

}  // namespace engine::detail
