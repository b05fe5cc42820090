/*
 * Answers ray casts and overlap tests against the Box2D world, and tells callers when shapes at
 * rest have changed or a moving one may be near a path. A query checks its input, brings the
 * mirrored bodies up to date with syncForQuery, gathers candidates from the broad phase by
 * bounding box, then filters them and tests their real shapes. The sync has to come before Box2D
 * is read, or transforms changed since the last step would be missed. Overlap results are sorted
 * by instance id without repeats, so the single-result forms just take the first. Several queries
 * share scratch lists in Impl, whose contents last only until the next query that uses them.
 */
#include "world_impl.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Casts longer than this are cut (an infinite cast included); hits further than
// kRefineDistance are measured again over a short segment for float precision.
constexpr float kMaxCastDistance = 1e5f;
constexpr float kRefineDistance = 1000.0f;

b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
Vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Ordering by id instead of by address keeps results independent of where colliders happen to lie
// in memory.
bool byCreation(const Collider2D* x, const Collider2D* y) { return x->instanceId() < y->instanceId(); }

// A collider is found once for each fixture or chain segment that matched. Sorting puts those
// repeats side by side, which std::unique needs to remove them, and leaves the lowest id at the
// front.
void sortUnique(std::vector<Collider2D*>& colliders) {
    std::sort(colliders.begin(), colliders.end(), byCreation);
    colliders.erase(std::unique(colliders.begin(), colliders.end()), colliders.end());
}

// The radius a query treats a shape with: Box2D keeps a thin skin around polygons and edges
// for contacts, which queries leave out.
float exactRadius(const b2Shape& shape) {
    return shape.GetType() == b2Shape::e_circle ? shape.m_radius : 0.0f;
}

using RayHit = PhysicsWorld::Impl::RayHit;

// Walks the broad phase along a ray (as b2World::RayCast does, but keeping the child index
// of chain shapes). In `all` mode every accepted hit is kept; otherwise the ray is clipped
// to the nearest one.
struct RayWalker {
    // The value returned tells the tree how much of the ray is still of interest:
    // input.maxFraction leaves it as it is, a smaller fraction cuts it there, and zero ends the
    // walk.
    float RayCastCallback(const b2RayCastInput& input, int proxyId) {
        auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
        b2Fixture* fixture = proxy->fixture;
        // The shape first: most shapes whose box the ray crosses are missed, and the filter
        // reads the collider and its object.
        b2RayCastOutput output;
        if (!fixture->RayCast(&output, input, proxy->childIndex)) return input.maxFraction;
        // A filtered shape must not shorten the ray, or it would hide accepted shapes behind it.
        if (!impl->accepts(*fixture, *filter)) return input.maxFraction;
        RayHit hit{fixture, proxy->childIndex, output.fraction, output.normal};
        if (all) {
            hits->push_back(hit);
            return input.maxFraction;
        }
        // No comparison with the earlier best is needed: the ray was already cut there. After a
        // hit at 0.6 the next shape is cast with maxFraction 0.6, so it can only report a hit as
        // near or nearer.
        best = hit;
        found = true;
        return output.fraction;
    }

    const PhysicsWorld::Impl* impl;
    const b2BroadPhase* broadPhase;
    const QueryFilter* filter;
    // When this is set, `hits` must point to a list; otherwise `hits` is not touched and may stay
    // null.
    bool all = false;
    bool found = false;
    // Meaningful only once `found` is true.
    RayHit best;
    std::vector<RayHit>* hits = nullptr;
};

// Turns a fraction along the cast into a world point and distance. `direction` must be of unit
// length and `castLength` the length the ray was really cast with, since a fraction of 0.25 on a
// cast of 200 is read as a distance of 50.
RaycastHit2D makeHit(const RayHit& hit, Vec2 origin, Vec2 direction, float castLength) {
    RaycastHit2D result;
    result.collider = PhysicsWorld::Impl::colliderOf(hit.fixture);
    float distance = hit.fraction * castLength;
    Vec2 point = origin + direction * distance;
    Vec2 normal = fromB2(hit.normal);
    if (distance > kRefineDistance) {
        b2RayCastInput local;
        // The second cast runs from one unit before the estimated point to one unit past it. Its
        // fraction then spans 2 units instead of up to 100000, so a rounding error in it moves the
        // point far less. A fraction of 0.5 means that the estimate was right.
        local.p1 = toB2(point - direction);
        local.p2 = toB2(point + direction);
        local.maxFraction = 1.0f;
        b2RayCastOutput output;
        // Should the short cast miss, for instance at a grazing hit, the first estimate is kept so
        // that the hit is not lost.
        if (hit.fixture->RayCast(&output, local, hit.child)) {
            Vec2 refined = fromB2(local.p1 + output.fraction * (local.p2 - local.p1));
            point = refined;
            normal = fromB2(output.normal);
            // The short cast's fraction says nothing about the whole ray, so the distance is
            // measured again by projecting the refined point onto the direction.
            distance = (refined - origin).dot(direction);
        }
    }
    result.point = point;
    result.normal = normal;
    result.distance = distance;
    result.fraction = castLength > 0.0f ? distance / castLength : 0.0f;
    return result;
}

// A checked cast, to be used only when setUpCast returned true: the direction is normalized and
// the length is cut to kMaxCastDistance.
struct CastSetup {
    Vec2 origin;
    Vec2 direction;  // unit
    float length;
};

// Directions whose squared length is this close to 1 are of length 1 to float precision
// (within about two units in the last place, as close as dividing by the length gets).
constexpr float kUnitSquaredLow = 1.0f - 0x1p-21f;
constexpr float kUnitSquaredHigh = 1.0f + 0x1p-21f;

// Returns false for a cast that cannot hit anything sensible: non-finite origin or direction, or a
// distance that is NaN, zero or negative. An infinite distance is accepted and cut below. A
// direction of (3, 4) has squared length 25, so it is divided by 5 and becomes (0.6, 0.8).
bool setUpCast(Vec2 origin, Vec2 direction, float distance, CastSetup& out) {
    if (!finite(origin) || !finite(direction) || std::isnan(distance) || !(distance > 0.0f)) return false;
    out.origin = origin;
    const float squared = direction.squaredLength();
    if (squared >= kUnitSquaredLow && squared <= kUnitSquaredHigh) {
        // Of length 1 already (a unit vector, or one reflected off a surface): the square
        // root and the division would not make it any more so, and they are much of a short
        // cast's own cost.
        out.direction = direction;
    } else {
        float length = std::sqrt(squared);
        // Catches a direction too short to normalize, and one so long that its squared length
        // overflowed to infinity.
        if (!(length > 1e-12f) || !std::isfinite(length)) return false;
        out.direction = direction / length;
    }
    out.length = std::min(distance, kMaxCastDistance);
    // Box2D asserts on a segment whose squared length rounds to zero.
    constexpr float kShortest = 1e-6f;
    return out.length > kShortest;
}

}  // namespace

// The layer is read from the game object at the time of the query, not from the filter data stored
// in the fixture, so a layer change counts without waiting for the fixture to be refiltered.
bool PhysicsWorld::Impl::accepts(const b2Fixture& fixture, const QueryFilter& filter) const {
    // Fixtures exist only for colliders in the world (they go before a collider leaves it).
    const Collider2D* collider = colliderOf(&fixture);
    if (!collider) return false;
    if (!filter.hitTriggers && fixture.IsSensor()) return false;
    return filter.layerMask.contains(collider->gameObject().layer());
}

// Finds the colliders containing the point. Box2D's TestPoint is false for edges and chains, which
// have no inside, so only circles and polygons can be found here. The caller must have synced
// first.
void PhysicsWorld::Impl::pointQuery(b2Vec2 point, const QueryFilter& filter, std::vector<Collider2D*>& out) {
    out.clear();
    struct Finder {
        bool QueryCallback(int proxyId) {
            auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            if (impl->accepts(*proxy->fixture, *filter) && proxy->fixture->TestPoint(point)) {
                out->push_back(colliderOf(proxy->fixture));
            }
            // Returning true keeps the tree search going; false would end it at the first
            // candidate.
            return true;
        }
        const Impl* impl;
        const b2BroadPhase* broadPhase;
        const QueryFilter* filter;
        b2Vec2 point;
        std::vector<Collider2D*>* out;
    } finder{this, &world.GetContactManager().m_broadPhase, &filter, point, &out};
    b2AABB box;
    // The box only gathers candidates, so its exact size matters little: TestPoint decides.
    box.lowerBound = point - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = point + b2Vec2(b2_epsilon, b2_epsilon);
    finder.broadPhase->Query(&finder, box);
    sortUnique(out);
}

// Finds colliders whose shapes overlap or touch `shape`, by measuring the distance between the
// two. Only child 0 of `shape` is used, so it must be a shape with a single child, such as a
// circle or a polygon. The caller must have synced first.
void PhysicsWorld::Impl::shapeQuery(const b2Shape& shape, const b2Transform& transform, const QueryFilter& filter,
                                    std::vector<Collider2D*>& out) {
    out.clear();
    struct Finder {
        bool QueryCallback(int proxyId) {
            auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            const b2Fixture* fixture = proxy->fixture;
            // The tree holds boxes enlarged by a margin, so it also offers shapes that are merely
            // close. The proxy's own box lacks that margin and rejects many of them before the
            // costlier distance computation.
            if (!b2TestOverlap(proxy->aabb, bounds) || !impl->accepts(*fixture, *filter)) return true;
            b2DistanceInput input;
            input.proxyA.Set(shape, 0);
            // Set copies the shape's own radius, skin included, so the exact radius has to be
            // written after it.
            input.proxyA.m_radius = exactRadius(*shape);
            input.proxyB.Set(fixture->GetShape(), proxy->childIndex);
            input.proxyB.m_radius = exactRadius(*fixture->GetShape());
            input.transformA = *transform;
            input.transformB = fixture->GetBody()->GetTransform();
            // With radii in use the distance is between surfaces, not cores. Circles of radius 1
            // and 2 with centers 2.5 apart give 0 and overlap; at 3.5 apart they give 0.5 and do
            // not.
            input.useRadii = true;
            b2SimplexCache cache;
            // An empty cache makes b2Distance start from scratch; it would otherwise read an
            // uninitialized simplex.
            cache.count = 0;
            b2DistanceOutput output;
            b2Distance(&output, &cache, &input);
            // The small tolerance lets shapes that just touch count despite rounding.
            if (output.distance < 10.0f * b2_epsilon) out->push_back(colliderOf(fixture));
            return true;
        }
        const Impl* impl;
        const b2BroadPhase* broadPhase;
        const QueryFilter* filter;
        const b2Shape* shape;
        const b2Transform* transform;
        b2AABB bounds;
        std::vector<Collider2D*>* out;
    } finder{this, &world.GetContactManager().m_broadPhase, &filter, &shape, &transform, {}, &out};
    // The bounds must be filled in before the search, because both the tree and the callback read
    // them.
    shape.ComputeAABB(&finder.bounds, transform, 0);
    finder.broadPhase->Query(&finder, finder.bounds);
    sortUnique(out);
}

// Bounds of the collider's shapes in world space, built from their vertices and circle radii. The
// broad phase's boxes would not do, as they include the polygon skin. A circle of radius 1 at (2,
// 3) adds (1, 2) and (3, 4), which gives the rectangle {1, 2, 2, 2}.
Rect PhysicsWorld::Impl::exactBounds(const Collider2D& collider) {
    // Starting inside out makes the first point added set both corners, and lets the end of the
    // method tell whether any point was added.
    b2Vec2 lower{b2_maxFloat, b2_maxFloat};
    b2Vec2 upper{-b2_maxFloat, -b2_maxFloat};
    auto add = [&](b2Vec2 p) {
        lower = b2Min(lower, p);
        upper = b2Max(upper, p);
    };
    for (const b2Fixture* fixture : collider.m_fixtures) {
        const b2Transform& xf = fixture->GetBody()->GetTransform();
        const b2Shape* shape = fixture->GetShape();
        switch (shape->GetType()) {
        case b2Shape::e_circle: {
            b2Vec2 center = b2Mul(xf, static_cast<const b2CircleShape*>(shape)->m_p);
            b2Vec2 r{shape->m_radius, shape->m_radius};
            add(center - r);
            add(center + r);
            break;
        }
        case b2Shape::e_polygon: {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            // A polygon is convex, so its corners alone bound it, whatever the rotation.
            for (int i = 0; i < polygon->m_count; ++i) add(b2Mul(xf, polygon->m_vertices[i]));
            break;
        }
        case b2Shape::e_chain: {
            const auto* chain = static_cast<const b2ChainShape*>(shape);
            for (int i = 0; i < chain->m_count; ++i) add(b2Mul(xf, chain->m_vertices[i]));
            break;
        }
        case b2Shape::e_edge: {
            const auto* edge = static_cast<const b2EdgeShape*>(shape);
            add(b2Mul(xf, edge->m_vertex1));
            add(b2Mul(xf, edge->m_vertex2));
            break;
        }
        // Not a kind of shape, only the size of the enum; it is listed so that the switch names
        // each value.
        case b2Shape::e_typeCount: break;
        }
    }
    // Still inside out: no fixture added a point, so the result is an empty rectangle at the
    // object's position.
    if (lower.x > upper.x) {
        Vec3 position = collider.transform().position();
        return {position.x, position.y, 0.0f, 0.0f};
    }
    return {lower.x, lower.y, upper.x - lower.x, upper.y - lower.y};
}

// ---------------------------------------------------------------------------------------
// PhysicsWorld queries

RaycastHit2D PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float distance, const QueryFilter& filter) {
    Impl& impl = *m_impl;
    CastSetup cast;
    // Checked before the sync, so a cast that cannot hit costs no mirroring work.
    if (!setUpCast(origin, direction, distance, cast)) return {};
    impl.syncForQuery();
    // Box2D's ray cast reports no hit on a circle or polygon that the ray starts inside, so these
    // are looked for separately. One found here wins over anything further along the ray.
    if (filter.startInColliders) {
        impl.pointQuery(toB2(cast.origin), filter, impl.queryScratch);
        if (!impl.queryScratch.empty()) {
            RaycastHit2D inside;
            // Of several colliders around the origin, the one with the lowest id is taken. There
            // is no surface to give a normal, so it points back along the ray.
            inside.collider = impl.queryScratch.front();
            inside.point = cast.origin;
            inside.normal = -cast.direction;
            return inside;
        }
    }
    RayWalker walker{&impl, &impl.world.GetContactManager().m_broadPhase, &filter, false, false, {}, nullptr};
    b2RayCastInput input;
    input.p1 = toB2(cast.origin);
    input.p2 = toB2(cast.origin + cast.direction * cast.length);
    // The segment already ends at the cast's full length, so fractions run from 0 to 1 and makeHit
    // can multiply them by cast.length.
    input.maxFraction = 1.0f;
    walker.broadPhase->RayCast(&walker, input);
    if (!walker.found) return {};
    return makeHit(walker.best, cast.origin, cast.direction, cast.length);
}

// Fills `out` with one hit per collider, nearest first, and returns how many there are. `out` is
// cleared before the checks, so a rejected cast leaves it empty instead of holding old hits.
int PhysicsWorld::raycastAll(Vec2 origin, Vec2 direction, float distance, const QueryFilter& filter,
                             std::vector<RaycastHit2D>& out) {
    Impl& impl = *m_impl;
    out.clear();
    CastSetup cast;
    if (!setUpCast(origin, direction, distance, cast)) return 0;
    impl.syncForQuery();
    if (filter.startInColliders) {
        impl.pointQuery(toB2(cast.origin), filter, impl.queryScratch);
        for (Collider2D* collider : impl.queryScratch) {
            RaycastHit2D inside;
            inside.collider = collider;
            inside.point = cast.origin;
            inside.normal = -cast.direction;
            out.push_back(inside);
        }
    }
    std::vector<RayHit>& hits = impl.rayHits;
    // The list is kept between calls to reuse its memory, so the previous cast's hits have to go
    // first.
    hits.clear();
    RayWalker walker{&impl, &impl.world.GetContactManager().m_broadPhase, &filter, false, false, {}, nullptr};
    // In this mode the ray is never cut, so a collider with several fixtures or chain segments can
    // be hit more than once; the sorting below reduces that to one.
    walker.all = true;
    walker.hits = &hits;
    b2RayCastInput input;
    input.p1 = toB2(cast.origin);
    input.p2 = toB2(cast.origin + cast.direction * cast.length);
    input.maxFraction = 1.0f;
    walker.broadPhase->RayCast(&walker, input);
    for (const RayHit& hit : hits) out.push_back(makeHit(hit, cast.origin, cast.direction, cast.length));
    // One hit per collider (its nearest), nearest first.
    std::sort(out.begin(), out.end(), [](const RaycastHit2D& x, const RaycastHit2D& y) {
        // Grouping by collider with the nearest hit first lets std::unique keep the right one.
        // With A before B by id, hits A at 5, B at 3 and A at 4 sort to A4, A5, B3; A5 is dropped,
        // and the second sort gives B3, A4.
        if (x.collider != y.collider) return byCreation(x.collider, y.collider);
        return x.distance < y.distance;
    });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const RaycastHit2D& x, const RaycastHit2D& y) { return x.collider == y.collider; }),
              out.end());
    std::sort(out.begin(), out.end(), [](const RaycastHit2D& x, const RaycastHit2D& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        // Hits at equal distance are ordered by id, so the order does not depend on how the tree
        // was walked.
        return byCreation(x.collider, y.collider);
    });
    return static_cast<int>(out.size());
}

// Returns a new vector on each call; the overload taking a filter lets a frequent caller reuse its
// own.
std::vector<RaycastHit2D> PhysicsWorld::raycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    std::vector<RaycastHit2D> hits;
    raycastAll(origin, direction, distance, defaultFilter(mask), hits);
    return hits;
}

// A radius of 0 is allowed and tests a point by distance. Unlike overlapPointAll, this can also
// find an edge or chain that passes through it. Negative or non-finite input finds nothing.
int PhysicsWorld::overlapCircleAll(Vec2 center, float radius, const QueryFilter& filter, std::vector<Collider2D*>& out) {
    out.clear();
    if (!finite(center) || !std::isfinite(radius) || radius < 0.0f) return 0;
    m_impl->syncForQuery();
    b2CircleShape circle;
    // The center goes into the shape itself, in world coordinates, which is why the transform is
    // the identity.
    circle.m_p = toB2(center);
    circle.m_radius = radius;
    b2Transform identity;
    identity.SetIdentity();
    m_impl->shapeQuery(circle, identity, filter, out);
    return static_cast<int>(out.size());
}

// Returns the collider with the lowest id, not the nearest one, or null when nothing overlaps or
// the input is rejected.
Collider2D* PhysicsWorld::overlapCircle(Vec2 center, float radius, const QueryFilter& filter) {
    overlapCircleAll(center, radius, filter, m_impl->queryScratch);
    return m_impl->queryScratch.empty() ? nullptr : m_impl->queryScratch.front();
}

std::vector<Collider2D*> PhysicsWorld::overlapCircleAll(Vec2 center, float radius, LayerMask mask) {
    std::vector<Collider2D*> found;
    overlapCircleAll(center, radius, defaultFilter(mask), found);
    return found;
}

// `size` is the full width and height and `angle` is in degrees. Negative sizes are rejected,
// while zero is allowed.
int PhysicsWorld::overlapBoxAll(Vec2 center, Vec2 size, float angle, const QueryFilter& filter,
                                std::vector<Collider2D*>& out) {
    out.clear();
    if (!finite(center) || !finite(size) || !std::isfinite(angle) || size.x < 0.0f || size.y < 0.0f) return 0;
    m_impl->syncForQuery();
    // A box with no width or height still covers its line (or point).
    constexpr float kThinnest = 1e-6f;
    b2PolygonShape box;
    // SetAsBox takes half extents, so a size of (4, 2) is passed as 2 and 1. The lower limit keeps
    // the polygon's corners apart when a side is zero.
    box.SetAsBox(std::max(size.x * 0.5f, kThinnest), std::max(size.y * 0.5f, kThinnest), toB2(center),
                 angle * kDegToRad);
    b2Transform identity;
    identity.SetIdentity();
    m_impl->shapeQuery(box, identity, filter, out);
    return static_cast<int>(out.size());
}

// As with overlapCircle, the lowest id wins when several colliders overlap the box.
Collider2D* PhysicsWorld::overlapBox(Vec2 center, Vec2 size, float angle, const QueryFilter& filter) {
    overlapBoxAll(center, size, angle, filter, m_impl->queryScratch);
    return m_impl->queryScratch.empty() ? nullptr : m_impl->queryScratch.front();
}

std::vector<Collider2D*> PhysicsWorld::overlapBoxAll(Vec2 center, Vec2 size, float angle, LayerMask mask) {
    std::vector<Collider2D*> found;
    overlapBoxAll(center, size, angle, defaultFilter(mask), found);
    return found;
}

// Edges and chains are not found, since pointQuery relies on containment.
int PhysicsWorld::overlapPointAll(Vec2 point, const QueryFilter& filter, std::vector<Collider2D*>& out) {
    out.clear();
    if (!finite(point)) return 0;
    m_impl->syncForQuery();
    m_impl->pointQuery(toB2(point), filter, out);
    return static_cast<int>(out.size());
}

Collider2D* PhysicsWorld::overlapPoint(Vec2 point, const QueryFilter& filter) {
    overlapPointAll(point, filter, m_impl->queryScratch);
    return m_impl->queryScratch.empty() ? nullptr : m_impl->queryScratch.front();
}

}  // namespace engine

namespace engine {

namespace {

// Whether the segment (a, b) meets the box (slab test; a degenerate segment is a point).
bool segmentMeetsBox(b2Vec2 a, b2Vec2 b, const b2AABB& box) {
    // `low` to `high` is the part of the segment, as fractions from a to b, inside the slabs
    // tested so far. From (0, 0) to (10, 0), a box with x from 4 to 6 and y from -1 to 1 leaves
    // 0.4 to 0.6 after x, and y keeps it.
    float low = 0.0f;
    float high = 1.0f;
    const float start[2] = {a.x, a.y};
    const float delta[2] = {b.x - a.x, b.y - a.y};
    const float lower[2] = {box.lowerBound.x, box.lowerBound.y};
    const float upper[2] = {box.upperBound.x, box.upperBound.y};
    for (int axis = 0; axis < 2; ++axis) {
        // A segment that does not move along this axis would mean dividing by almost zero. It is
        // inside the slab for its whole length or not at all, so its start decides.
        if (std::fabs(delta[axis]) < 1e-12f) {
            if (start[axis] < lower[axis] || start[axis] > upper[axis]) return false;
            continue;
        }
        const float inverse = 1.0f / delta[axis];
        float t0 = (lower[axis] - start[axis]) * inverse;
        float t1 = (upper[axis] - start[axis]) * inverse;
        // Running toward smaller coordinates, the segment meets the upper side first.
        if (t0 > t1) std::swap(t0, t1);
        low = std::max(low, t0);
        high = std::min(high, t1);
        // An empty range means that the segment leaves one slab before entering the other. Equal
        // values still pass, so touching a side or corner counts.
        if (low > high) return false;
    }
    return true;
}

}  // namespace

// A caller can keep results that depend only on shapes at rest for as long as this value stays the
// same. The sync comes first because it may rebuild shapes and raise the counters; read earlier,
// the sum would miss changes already made to transforms.
std::uint64_t PhysicsWorld::stillShapesStamp() {
    m_impl->syncForQuery();
    // Queries read layers from the objects, so a layer set a moment ago counts at once. All
    // three only grow, so their sum changes whenever one does.
    return m_impl->shapeStamp + m_impl->stillChanges + GameObject::layerStamp();
}

// A cautious test: true means that the box of a shape on a non-static body comes within the margin
// of the path, not that the shape itself does. Layers and triggers are not considered, and a
// kinematic or dynamic body counts even while at rest. An empty path is near nothing.
bool PhysicsWorld::movingShapeNear(std::span<const Vec2> path, float margin) {
    if (path.empty()) return false;
    Impl& impl = *m_impl;
    impl.syncForQuery();
    const float pad = std::isfinite(margin) ? std::max(margin, 0.0f) : 0.0f;
    b2AABB bounds;
    bounds.lowerBound = {b2_maxFloat, b2_maxFloat};
    bounds.upperBound = {-b2_maxFloat, -b2_maxFloat};
    for (Vec2 point : path) {
        if (!finite(point)) return true;  // no bounds to judge by: assume the worst
        bounds.lowerBound = b2Min(bounds.lowerBound, toB2(point));
        bounds.upperBound = b2Max(bounds.upperBound, toB2(point));
    }
    const b2Vec2 padding{pad, pad};
    bounds.lowerBound -= padding;
    bounds.upperBound += padding;
    for (const Rigidbody2D* body : impl.bodies) {
        const b2Body* native = body->m_body;
        // A body that has no Box2D body has no shapes to test.
        if (!native || native->GetType() == b2_staticBody) continue;
        for (const b2Fixture* fixture = native->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            // Bodies are never switched off inside Box2D (they are destroyed), so every
            // child of the shape has its broad-phase proxy.
            const int children = fixture->GetShape()->GetChildCount();
            for (int child = 0; child < children; ++child) {
                // The broad phase's bounds of the shape, grown by the margin: a shape
                // within it of the path has bounds that the path meets.
                b2AABB box = fixture->GetAABB(child);
                // A cheap rejection against the whole path. The margin is already in `bounds`, so
                // the shape's box must be grown only after this test, or the margin would count
                // twice.
                if (!b2TestOverlap(box, bounds)) continue;
                box.lowerBound -= padding;
                box.upperBound += padding;
                // A single point forms no segment and the loop below would skip it, so it is
                // tested as a segment of zero length.
                if (path.size() == 1 && segmentMeetsBox(toB2(path[0]), toB2(path[0]), box)) return true;
                for (std::size_t i = 1; i < path.size(); ++i) {
                    // A bend in the path can put a box inside the overall bounds yet far from the
                    // path, so the segments are tested one by one. With a margin of 1, a box with
                    // x from 5 to 6 grows to 4 to 7 and is met by a segment at x = 4.5 that
                    // crosses its height.
                    if (segmentMeetsBox(toB2(path[i - 1]), toB2(path[i]), box)) return true;
                }
            }
        }
    }
    return false;
}

}  // namespace engine
