/*
 * Turns a loop of points into convex pieces: cleanPolygon drops welded and straight corners,
 * isSimple looks for edges that meet, and partitionConvex cuts the outline into index triangles
 * and merges them back into larger pieces. convexHull and splitConvex serve outlines that are
 * already convex or have to be made so. Nothing is kept between calls; cross products of float
 * points are computed in double and compared with a tolerance taken from the largest coordinate.
 * The two splitting functions append to `pieces` and rely on counter-clockwise corners, because a
 * positive cross product stands for a left turn.
 */
#include "polygon_partition.hpp"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

// Positive when o, a, b turn left, negative when they turn right, near zero on a line: (0,0),
// (1,0), (0,1) gives 1 * 1 - 0 * 0 = 1. Widening to double before the subtraction keeps float
// rounding out of the differences.
double cross(Vec2 o, Vec2 a, Vec2 b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// A tolerance for cross products that scales with the polygon's size.
double crossTolerance(std::span<const Vec2> points) {
    float extent = 0.0f;
    for (Vec2 p : points) extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
    // Cross products grow with the square of lengths, hence the squared scale: an extent of 100
    // gives 1e-9 * 100 * 100 = 1e-5. Extents below 1 count as 1, which keeps the tolerance from
    // going under 1e-9.
    double scale = std::max(1.0, static_cast<double>(extent));
    return 1e-9 * scale * scale;
}

// Needs a, b, c counter-clockwise, since p has to lie to the left of all three edges or within the
// tolerance of them.
bool inTriangleOrOnEdge(Vec2 p, Vec2 a, Vec2 b, Vec2 c, double tolerance) {
    return cross(a, b, p) >= -tolerance && cross(b, c, p) >= -tolerance && cross(c, a, p) >= -tolerance;
}

// True when segments p1-p2 and q1-q2 cross or touch.
bool segmentsMeet(Vec2 p1, Vec2 p2, Vec2 q1, Vec2 q2, double tolerance) {
    double d1 = cross(q1, q2, p1);
    double d2 = cross(q1, q2, p2);
    double d3 = cross(p1, p2, q1);
    double d4 = cross(p1, p2, q2);
    // A true crossing: the ends of each segment lie clearly on opposite sides of the other's line.
    if (((d1 > tolerance && d2 < -tolerance) || (d1 < -tolerance && d2 > tolerance)) &&
        ((d3 > tolerance && d4 < -tolerance) || (d3 < -tolerance && d4 > tolerance))) {
        return true;
    }
    // Catches touching ends and collinear overlap. A cross product near zero only puts p on the
    // infinite line, so the slightly widened bounding box checks that it also lies between a and
    // b.
    auto onSegment = [tolerance](Vec2 a, Vec2 b, Vec2 p, double side) {
        return std::fabs(side) <= tolerance && p.x >= std::min(a.x, b.x) - 1e-6f && p.x <= std::max(a.x, b.x) + 1e-6f &&
               p.y >= std::min(a.y, b.y) - 1e-6f && p.y <= std::max(a.y, b.y) + 1e-6f;
    };
    return onSegment(q1, q2, p1, d1) || onSegment(q1, q2, p2, d2) || onSegment(p1, p2, q1, d3) ||
           onSegment(p1, p2, q2, d4);
}

bool convexIndices(std::span<const Vec2> points, const std::vector<int>& piece, double tolerance) {
    const std::size_t n = piece.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Adding n before taking 1 away keeps the unsigned index from wrapping at i = 0.
        Vec2 a = points[static_cast<std::size_t>(piece[(i + n - 1) % n])];
        Vec2 b = points[static_cast<std::size_t>(piece[i])];
        Vec2 c = points[static_cast<std::size_t>(piece[(i + 1) % n])];
        // Straight corners pass; one right turn beyond the tolerance fails the piece.
        if (cross(a, b, c) < -tolerance) return false;
    }
    return true;
}

// Joins two pieces that share the edge u-v (u->v in `a`, v->u in `b`) into one cycle.
bool tryMerge(const std::vector<int>& a, const std::vector<int>& b, std::vector<int>& merged) {
    const std::size_t na = a.size();
    const std::size_t nb = b.size();
    for (std::size_t i = 0; i < na; ++i) {
        int u = a[i];
        int v = a[(i + 1) % na];
        for (std::size_t j = 0; j < nb; ++j) {
            // The shared edge runs in opposite directions because both pieces wind the same way.
            // With a = {0,1,2} and b = {0,2,3} the match is u = 2, v = 0, and the result is
            // {0,1,2} followed by 3. The merged size is na + nb - 2.
            if (b[j] != v || b[(j + 1) % nb] != u) continue;
            merged.clear();
            // a from v around to u, then b's vertices strictly between u and v.
            for (std::size_t k = 0; k < na; ++k) merged.push_back(a[(i + 1 + k) % na]);
            for (std::size_t k = 2; k < nb; ++k) merged.push_back(b[(j + k) % nb]);
            return true;
        }
    }
    return false;
}

}  // namespace

// Sums the cross product of each edge's end points, the modulo closing the loop. A unit square
// starting at (0,0) gives 0 + 1 + 1 + 0 = 2; an empty span gives 0.
double signedArea2(std::span<const Vec2> polygon) {
    double sum = 0.0;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 a = polygon[i];
        Vec2 b = polygon[(i + 1) % n];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum;
}

std::vector<Vec2> cleanPolygon(std::span<const Vec2> polygon, float weld) {
    std::vector<Vec2> points;
    points.reserve(polygon.size());
    const float weld2 = weld * weld;
    for (Vec2 p : polygon) {
        // Distance is measured from the last point kept, not the last one read, so a run of tiny
        // steps still yields a corner once it has moved far enough. With a weld of 0.5, x = 0,
        // 0.4, 0.8 keeps 0 and 0.8.
        if (!points.empty() && (p - points.back()).squaredLength() <= weld2) continue;
        points.push_back(p);
    }
    while (points.size() > 1 && (points.back() - points.front()).squaredLength() <= weld2) points.pop_back();
    // Collinear corners add nothing and break the convexity tests.
    const double tolerance = crossTolerance(points);
    bool removed = true;
    while (removed && points.size() >= 3) {
        removed = false;
        for (std::size_t i = 0; i < points.size() && points.size() >= 3; ++i) {
            const std::size_t n = points.size();
            Vec2 a = points[(i + n - 1) % n];
            Vec2 b = points[i];
            Vec2 c = points[(i + 1) % n];
            // Long edges enlarge the cross product, so the longer one, squared, widens the
            // threshold; edges shorter than 1 leave it as it is. The tip of a spike that folds
            // straight back also measures near zero and is removed.
            double edge = std::max((b - a).squaredLength(), (c - b).squaredLength());
            if (std::fabs(cross(a, b, c)) <= tolerance * std::max(1.0, edge)) {
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                // Erasing a corner shifts the indices and changes the angles next to it, so the
                // scan starts over. Fully collinear input ends with two points, which is why
                // callers must check the size.
                break;
            }
        }
    }
    return points;
}

std::vector<Vec2> convexHull(std::span<const Vec2> input) {
    std::vector<Vec2> points(input.begin(), input.end());
    // Sorting by x, then y, lets one pass build the lower chain and a pass back the upper one. It
    // also puts equal points side by side, as std::unique requires.
    std::sort(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) return points;
    const double tolerance = crossTolerance(points);
    std::vector<Vec2> hull(2 * points.size());
    std::size_t k = 0;
    for (Vec2 p : points) {  // lower hull
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= tolerance) --k;
        hull[k++] = p;
    }
    // Starts at the second-to-last point, since the rightmost one already ends the lower chain.
    // `lower` is one above that chain's length, so popping cannot remove its points.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {  // upper hull
        Vec2 p = points[i];
        while (k >= lower && cross(hull[k - 2], hull[k - 1], p) <= tolerance) --k;
        hull[k++] = p;
    }
    // The upper pass ends on the starting point again, so that duplicate is cut off. Collinear
    // input leaves just its two extremes.
    hull.resize(k - 1);
    return hull;
}

bool isConvex(std::span<const Vec2> polygon) {
    std::vector<int> all(polygon.size());
    for (std::size_t i = 0; i < polygon.size(); ++i) all[i] = static_cast<int>(i);
    // Turning the same way at every corner is not enough: a star drawn in one stroke does.
    return convexIndices(polygon, all, crossTolerance(polygon)) && isSimple(polygon);
}

bool isSimple(std::span<const Vec2> polygon) {
    const std::size_t n = polygon.size();
    const double tolerance = crossTolerance(polygon);
    for (std::size_t i = 0; i < n; ++i) {
        // Starting two past i compares each pair once and skips consecutive edges, which share a
        // corner. A triangle has no pair left to compare and passes.
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (segmentsMeet(polygon[i], polygon[(i + 1) % n], polygon[j], polygon[(j + 1) % n], tolerance)) {
                return false;
            }
        }
    }
    return true;
}

bool partitionConvex(std::span<const Vec2> polygon, int maxVertices, std::vector<std::vector<Vec2>>& pieces) {
    const std::size_t n = polygon.size();
    if (n < 3 || !isSimple(polygon)) return false;
    const double tolerance = crossTolerance(polygon);
    // Works on indices rather than points, so that tryMerge can recognise a shared edge by exact
    // comparison.
    std::vector<int> remaining(n);
    for (std::size_t i = 0; i < n; ++i) remaining[i] = static_cast<int>(i);
    std::vector<std::vector<int>> triangles;
    auto at = [&](int index) { return polygon[static_cast<std::size_t>(index)]; };
    while (remaining.size() > 3) {
        bool cut = false;
        const std::size_t count = remaining.size();
        // Looks for an ear: a left turn whose triangle contains no other remaining corner. Cutting
        // it leaves a polygon with one corner less.
        for (std::size_t i = 0; i < count && !cut; ++i) {
            int ia = remaining[(i + count - 1) % count];
            int ib = remaining[i];
            int ic = remaining[(i + 1) % count];
            if (cross(at(ia), at(ib), at(ic)) <= tolerance) continue;  // reflex corner
            bool ear = true;
            for (int other : remaining) {
                if (other == ia || other == ib || other == ic) continue;
                if (inTriangleOrOnEdge(at(other), at(ia), at(ib), at(ic), tolerance)) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            // The triangle holds the new diagonal as ic->ia while the remaining outline runs
            // ia->ic, the opposite directions tryMerge looks for.
            triangles.push_back({ia, ib, ic});
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
            cut = true;
        }
        // Nothing has been appended to `pieces` yet, so the caller's list is unchanged on failure.
        if (!cut) return false;
    }
    // The last three corners form the final triangle, so n corners give n - 2 triangles.
    triangles.push_back(remaining);

    // Merge neighbours across shared diagonals while the result stays convex and small.
    std::vector<int> merged;
    bool changed = true;
    // Every merge restarts the search, because the grown piece may now fit one that was passed
    // over. Each merge removes a piece, so the loop ends. A square is cut into {3,0,1} and
    // {1,2,3}, then joined as {3,0,1,2}. The greedy order does not promise the fewest pieces.
    while (changed) {
        changed = false;
        for (std::size_t a = 0; a < triangles.size() && !changed; ++a) {
            for (std::size_t b = a + 1; b < triangles.size() && !changed; ++b) {
                if (!tryMerge(triangles[a], triangles[b], merged)) continue;
                if (static_cast<int>(merged.size()) > maxVertices || !convexIndices(polygon, merged, tolerance)) continue;
                triangles[a] = merged;
                triangles.erase(triangles.begin() + static_cast<std::ptrdiff_t>(b));
                changed = true;
            }
        }
    }
    for (const auto& piece : triangles) {
        std::vector<Vec2> corners;
        corners.reserve(piece.size());
        for (int index : piece) corners.push_back(at(index));
        pieces.push_back(std::move(corners));
    }
    return true;
}

void splitConvex(std::span<const Vec2> polygon, int maxVertices, std::vector<std::vector<Vec2>>& pieces) {
    const std::size_t n = polygon.size();
    if (n < 3) return;
    // With fewer than 3 corners per fan, `end` would not move past `start` and the loop below
    // would not finish.
    const std::size_t limit = static_cast<std::size_t>(std::max(3, maxVertices));
    if (n <= limit) {
        pieces.emplace_back(polygon.begin(), polygon.end());
        return;
    }
    // Fans around the first corner, each sharing an edge with the next.
    std::size_t start = 1;
    while (start + 1 < n) {
        // Corner 0 and the range start..end make up to `limit` corners. Ten corners with a limit
        // of 8 give 0,1..7 and then 0,7,8,9.
        std::size_t end = std::min(n - 1, start + limit - 2);
        std::vector<Vec2> fan{polygon[0]};
        for (std::size_t i = start; i <= end; ++i) fan.push_back(polygon[i]);
        pieces.push_back(std::move(fan));
        start = end;
    }
}

}  // namespace engine::detail
