/*
 * Converts collider outlines into Box2D shapes in body space and collects them in m_shapes. begin
 * sets the placement and clears the previous result, so it has to run before the shape calls.
 * Those check their input, map it through toBody and append; boxes, capsule middles and polygon
 * pieces all pass through addConvex, which enforces Box2D's vertex and size limits. Failures go
 * through reject, which sets m_unusable and a reason unless the placement is collapsed.
 */
#include "shape_sink.hpp"

#include "polygon_partition.hpp"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

// Box2D merges corners closer than half a linear slop and asserts on what is left; welding
// a little wider here keeps every shape it receives valid.
constexpr float kWeld = b2_linearSlop;
// An area of one slop squared, doubled because signedArea2 returns twice the area.
constexpr double kMinArea2 = 2.0 * b2_linearSlop * b2_linearSlop;
constexpr float kMinRadius = 1e-4f;

b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

float columnLength(float x, float y) { return std::hypot(x, y); }

}  // namespace

void ShapeSink::begin(const Affine2& toBody, Vec2 offset) {
    m_toBody = toBody;
    m_offset = offset;
    m_shapes.clear();
    m_unusable = false;
    m_problem = "";
}

bool ShapeSink::collapsed() const {
    // The column lengths are the scales of the two local axes. The determinant also catches a
    // shear that lays both axes on one line while each is still long.
    return columnLength(m_toBody.a, m_toBody.b) < 1e-6f || columnLength(m_toBody.c, m_toBody.d) < 1e-6f ||
           std::fabs(m_toBody.determinant()) < 1e-12f;
}

void ShapeSink::reject(const char* why) {
    // A placement scaled to nothing (a pop-in animation) quietly has no shape.
    if (collapsed()) return;
    // Only records the failure; the calling method has to return by itself.
    m_unusable = true;
    m_problem = why;
}

void ShapeSink::circle(Vec2 center, float radius) {
    // A Box2D circle cannot become an ellipse, so the larger axis scale wins: radius 1 under a
    // scale of (2, 3) becomes 3.
    float scale = std::max(columnLength(m_toBody.a, m_toBody.b), columnLength(m_toBody.c, m_toBody.d));
    float scaled = radius * scale;
    Vec2 c = toBody(center);
    if (!std::isfinite(radius) || radius <= 0.0f || !finite(center) || !finite(m_offset)) {
        reject("the radius must be positive");
        return;
    }
    // Written as a negated comparison so that NaN, which fails every ordering test, is rejected
    // too.
    if (!(scaled >= kMinRadius) || !finite(c)) {
        reject("the shape is too small");
        return;
    }
    b2CircleShape shape;
    shape.m_p = toB2(c);
    shape.m_radius = scaled;
    m_shapes.emplace_back(shape);
}

void ShapeSink::box(Vec2 center, Vec2 size) {
    if (!(size.x > 0.0f && size.y > 0.0f) || !finite(size) || !finite(center) || !finite(m_offset)) {
        reject("the size must be positive");
        return;
    }
    Vec2 half = size * 0.5f;
    // Mapping each corner separately lets rotation and shear turn the box into a parallelogram. A
    // mirrored placement reverses the corner order, which the hull in addConvex puts right.
    Vec2 corners[4] = {toBody(center + Vec2{-half.x, -half.y}), toBody(center + Vec2{half.x, -half.y}),
                       toBody(center + Vec2{half.x, half.y}), toBody(center + Vec2{-half.x, half.y})};
    if (!addConvex(corners)) reject("the shape is too small");
}

void ShapeSink::capsule(Vec2 center, Vec2 size, CapsuleDirection2D direction) {
    if (!(size.x > 0.0f && size.y > 0.0f) || !finite(size) || !finite(center) || !finite(m_offset)) {
        reject("the size must be positive");
        return;
    }
    float sx = columnLength(m_toBody.a, m_toBody.b);
    float sy = columnLength(m_toBody.c, m_toBody.d);
    // Has to come before the divisions by sx and sy, which may be zero here.
    if (collapsed()) return;
    Vec2 ux{m_toBody.a / sx, m_toBody.b / sx};
    Vec2 uy{m_toBody.c / sy, m_toBody.d / sy};
    float width = size.x * sx;
    float height = size.y * sy;
    bool vertical = direction == CapsuleDirection2D::Vertical;
    float radius = (vertical ? width : height) * 0.5f;
    // Distance from the centre to each end circle's centre. A vertical 1 x 3 capsule at scale 1
    // has radius 0.5 and half = 1.5 - 0.5 = 1. It turns negative when the capsule is wider than
    // long.
    float half = (vertical ? height : width) * 0.5f - radius;
    Vec2 axis = vertical ? uy : ux;
    Vec2 side = vertical ? ux : uy;
    Vec2 c = toBody(center);
    if (!finite(c) || std::min(width, height) * 0.5f < kMinRadius) {
        reject("the shape is too small");
        return;
    }
    if (half <= b2_linearSlop) {
        // Shorter than wide: the round ends meet, a circle inside the size.
        b2CircleShape shape;
        shape.m_p = toB2(c);
        // `radius` comes from the cross direction and may be the larger one here: a vertical 4 x 1
        // has radius 2, but the circle gets 0.5.
        shape.m_radius = std::min(width, height) * 0.5f;
        m_shapes.emplace_back(shape);
        return;
    }
    for (float sign : {-1.0f, 1.0f}) {
        b2CircleShape end;
        end.m_p = toB2(c + axis * (sign * half));
        end.m_radius = radius;
        m_shapes.emplace_back(end);
    }
    // The rectangle spans the two circle centres and is as wide as the circles, so the three
    // shapes together form the capsule.
    Vec2 corners[4] = {c - side * radius - axis * half, c + side * radius - axis * half,
                       c + side * radius + axis * half, c - side * radius + axis * half};
    addConvex(corners);
}

void ShapeSink::polygon(std::span<const Vec2> points) {
    m_scratch.clear();
    for (Vec2 p : points) {
        if (!finite(p)) {
            reject("a point is not a finite number");
            return;
        }
        m_scratch.push_back(toBody(p));
    }
    std::vector<Vec2> outline = cleanPolygon(m_scratch, kWeld);
    if (outline.size() < 3 || std::fabs(signedArea2(outline)) < kMinArea2) {
        reject("the points enclose no area");
        return;
    }
    // Clockwise input or a mirrored placement gives a negative area, while isConvex and
    // partitionConvex expect counter-clockwise order.
    if (signedArea2(outline) < 0.0) std::reverse(outline.begin(), outline.end());
    if (outline.size() <= b2_maxPolygonVertices && isConvex(outline)) {
        if (!addConvex(outline)) reject("the points enclose no area");
        return;
    }
    std::vector<std::vector<Vec2>> pieces;
    if (!partitionConvex(outline, b2_maxPolygonVertices, pieces)) {
        // Not a simple polygon (it crosses itself): the best shape left is its hull.
        m_problem = "the outline crosses itself; its convex hull is used";
        // The problem is noted without reject, so m_unusable is not set and the hull pieces still
        // count as shapes.
        pieces.clear();
        splitConvex(convexHull(outline), b2_maxPolygonVertices, pieces);
    }
    // A sliver below the minimum area is left out while the other pieces stay.
    for (const auto& piece : pieces) addConvex(piece);
}

void ShapeSink::chain(std::span<const Vec2> points) {
    Chain result;
    // Box2D asserts on chain links of a linear slop or less.
    constexpr float kMinLink2 = 4.0f * b2_linearSlop * b2_linearSlop;
    for (Vec2 p : points) {
        if (!finite(p)) {
            reject("a point is not a finite number");
            return;
        }
        Vec2 v = toBody(p);
        if (!finite(v)) return;
        if (!result.vertices.empty()) {
            Vec2 last{result.vertices.back().x, result.vertices.back().y};
            // The limit is two slops, compared as squares to avoid a root. Measuring from the last
            // kept vertex means many short steps still produce one once they add up to enough
            // distance.
            if ((v - last).squaredLength() <= kMinLink2) continue;
        }
        result.vertices.push_back(toB2(v));
    }
    if (result.vertices.size() < 2) {
        reject("an edge needs two distinct points");
        return;
    }
    const std::size_t n = result.vertices.size();
    // Ghost neighbours continue the end segments straight on.
    result.previous = result.vertices[0] + (result.vertices[0] - result.vertices[1]);
    // For (0,0), (1,0), (1,1) the ghosts are (-1,0) and (1,2), so neither end looks like a corner
    // to Box2D's chain collision.
    result.next = result.vertices[n - 1] + (result.vertices[n - 1] - result.vertices[n - 2]);
    m_shapes.emplace_back(std::move(result));
}

bool ShapeSink::addConvex(std::span<const Vec2> corners) {
    for (Vec2 p : corners) {
        // Finite input can still overflow while being mapped, so the result is checked as well.
        if (!finite(p)) return false;
    }
    // Sorts out order and winding, so callers may pass convex corners either way round, and drops
    // straight corners.
    std::vector<Vec2> hull = convexHull(corners);
    // Weld corners Box2D would merge, so that what it keeps is what was checked here.
    std::vector<Vec2> welded;
    for (Vec2 p : hull) {
        if (!welded.empty() && (p - welded.back()).squaredLength() <= kWeld * kWeld) continue;
        welded.push_back(p);
    }
    while (welded.size() > 1 && (welded.back() - welded.front()).squaredLength() <= kWeld * kWeld) welded.pop_back();
    // Welding can remove corners, so count and area are tested afterwards; false means that no
    // shape was added.
    if (welded.size() < 3 || std::fabs(signedArea2(welded)) < kMinArea2) return false;
    std::vector<std::vector<Vec2>> pieces;
    splitConvex(welded, b2_maxPolygonVertices, pieces);
    for (const auto& piece : pieces) {
        // The fixed array is large enough because splitConvex got the same limit for the corners
        // of a piece.
        b2Vec2 vertices[b2_maxPolygonVertices];
        const int count = static_cast<int>(piece.size());
        for (int i = 0; i < count; ++i) vertices[i] = toB2(piece[static_cast<std::size_t>(i)]);
        b2PolygonShape shape;
        shape.Set(vertices, count);
        m_shapes.emplace_back(shape);
    }
    return true;
}

}  // namespace engine::detail
