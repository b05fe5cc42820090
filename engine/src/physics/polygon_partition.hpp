#pragma once
// Plane geometry for collider shapes: convex hulls and the split of a simple polygon into
// convex pieces small enough for the physics engine.
#include "engine/core/math.hpp"

#include <span>
#include <vector>

namespace engine::detail {

/// Twice the signed area (positive for counter-clockwise).
double signedArea2(std::span<const Vec2> polygon);

/// Drops consecutive points closer than `weld` (and a last point equal to the first) and
/// points lying on the line through their neighbours.
std::vector<Vec2> cleanPolygon(std::span<const Vec2> polygon, float weld);

/// The convex hull, counter-clockwise, without collinear points.
std::vector<Vec2> convexHull(std::span<const Vec2> points);

/// Simple, and turning the same way at every corner.
bool isConvex(std::span<const Vec2> polygon);

/// True when no two edges cross or touch (other than neighbours at their shared corner).
bool isSimple(std::span<const Vec2> polygon);

/// Splits a simple counter-clockwise polygon into convex counter-clockwise pieces of at most
/// `maxVertices` corners (ear clipping, then merging neighbours while they stay convex).
/// Returns false when the polygon is not simple (no ear can be cut).
bool partitionConvex(std::span<const Vec2> polygon, int maxVertices, std::vector<std::vector<Vec2>>& pieces);

/// Splits a convex counter-clockwise polygon into fans of at most `maxVertices` corners.
void splitConvex(std::span<const Vec2> polygon, int maxVertices, std::vector<std::vector<Vec2>>& pieces);

}  // namespace engine::detail
