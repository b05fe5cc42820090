#pragma once
// The 2D physics world of an engine: a Box2D world stepped once per physics step (0.02 s),
// kept in step with the scene's transforms, reporting contacts to components and answering
// ray and overlap queries.
//
// Per physics step, after the FixedUpdate calls: script moves and setting changes are pushed
// into the simulation, the world steps, simulated poses are written back to the transforms,
// and contact calls go to every enabled component on both objects (and on the objects of the
// bodies carrying them), in the order of the colliders' creation: enter on the first step of
// a contact, stay on every later step while it lasts (also while the bodies sleep), exit when
// it ends. Contacts between two bodies that are not dynamic are reported when one of the
// colliders is a trigger (script-moved sensors against ground and other sensors).
#include "engine/core/engine.hpp"
#include "engine/physics/types.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class b2World;

namespace engine {

class Collider2D;
class Rigidbody2D;

class PhysicsWorld final : public EngineSystem {
public:
    /// The engine's world, created on first use. Create it before the first frame (the
    /// app does) so that it steps from the first physics step.
    static PhysicsWorld& of(Engine& engine);

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- settings -----------------------------------------------------------------------
    Vec2 gravity() const;
    void setGravity(Vec2 gravity);
    int velocityIterations = 8;
    int positionIterations = 3;
    /// Defaults of the queries that take only a layer mask.
    bool queriesHitTriggers = true;
    bool queriesStartInColliders = false;

    // --- layer collision matrix (32 x 32, symmetric, all pairs collide by default) --------
    void setLayerCollision(int layerA, int layerB, bool collide);
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true) {
        setLayerCollision(layerA, layerB, !ignore);
    }
    bool layersCollide(int layerA, int layerB) const;
    /// The layers that collide with `layer`.
    LayerMask collisionMask(int layer) const;

    // --- queries ------------------------------------------------------------------------
    // Every query first pushes pending script moves into the world. Zero-length or
    // non-finite casts miss; casts longer than 100 000 units are cut there. "All" variants
    // fill `out` (cleared first) and return its size.
    QueryFilter defaultFilter(LayerMask mask = physics::kDefaultRaycastLayers) const {
        return {mask, queriesHitTriggers, queriesStartInColliders};
    }

    RaycastHit2D raycast(Vec2 origin, Vec2 direction, float distance, const QueryFilter& filter);
    RaycastHit2D raycast(Vec2 origin, Vec2 direction, float distance = physics::kInfinity,
                         LayerMask mask = physics::kDefaultRaycastLayers) {
        return raycast(origin, direction, distance, defaultFilter(mask));
    }
    /// Every collider along the ray, nearest first (one hit per collider).
    int raycastAll(Vec2 origin, Vec2 direction, float distance, const QueryFilter& filter,
                   std::vector<RaycastHit2D>& out);
    std::vector<RaycastHit2D> raycastAll(Vec2 origin, Vec2 direction, float distance = physics::kInfinity,
                                         LayerMask mask = physics::kDefaultRaycastLayers);

    // Overlaps: colliders whose shape overlaps (or touches) the area. The single-result
    // forms return the earliest-created such collider, or null.
    Collider2D* overlapCircle(Vec2 center, float radius, const QueryFilter& filter);
    Collider2D* overlapCircle(Vec2 center, float radius, LayerMask mask = physics::kDefaultRaycastLayers) {
        return overlapCircle(center, radius, defaultFilter(mask));
    }
    int overlapCircleAll(Vec2 center, float radius, const QueryFilter& filter, std::vector<Collider2D*>& out);
    std::vector<Collider2D*> overlapCircleAll(Vec2 center, float radius,
                                              LayerMask mask = physics::kDefaultRaycastLayers);

    /// A box of `size` centred on `center`, turned by `angle` degrees.
    Collider2D* overlapBox(Vec2 center, Vec2 size, float angle, const QueryFilter& filter);
    Collider2D* overlapBox(Vec2 center, Vec2 size, float angle = 0.0f,
                           LayerMask mask = physics::kDefaultRaycastLayers) {
        return overlapBox(center, size, angle, defaultFilter(mask));
    }
    int overlapBoxAll(Vec2 center, Vec2 size, float angle, const QueryFilter& filter, std::vector<Collider2D*>& out);
    std::vector<Collider2D*> overlapBoxAll(Vec2 center, Vec2 size, float angle = 0.0f,
                                           LayerMask mask = physics::kDefaultRaycastLayers);

    Collider2D* overlapPoint(Vec2 point, const QueryFilter& filter);
    Collider2D* overlapPoint(Vec2 point, LayerMask mask = physics::kDefaultRaycastLayers) {
        return overlapPoint(point, defaultFilter(mask));
    }
    int overlapPointAll(Vec2 point, const QueryFilter& filter, std::vector<Collider2D*>& out);

    // --- for callers that keep a query's answer from frame to frame -----------------------
    // A cast whose answer came from still shapes only gives the same answer again while
    // `stillShapesStamp` is unchanged and no moving shape has come near its path.
    /// Changes whenever a query could see still shapes (colliders on no body or a static
    /// body) differently: shapes made or taken away on any body, a static one moved, a
    /// collider's layer or filter changed. Pushes pending script moves first.
    std::uint64_t stillShapesStamp();
    /// Whether a collider on a dynamic or kinematic body (awake or asleep) may come within
    /// `margin` of the polyline through `path`, judged by its broad-phase bounds: it may
    /// answer yes for a shape just beside the path, never no for one on it. Pushes pending
    /// script moves first. An empty path is near nothing.
    bool movingShapeNear(std::span<const Vec2> path, float margin);

    // --- state --------------------------------------------------------------------------
    /// Pushes script moves and pending collider changes into the world now (queries and
    /// steps do this themselves).
    void syncTransforms();
    bool isTouching(const Collider2D& a, const Collider2D& b) const;
    std::int64_t stepCount() const { return m_stepCount; }
    /// The underlying Box2D world, for diagnostics and benchmarks. Do not create or destroy
    /// bodies through it.
    b2World& nativeWorld();

    /// Runs one physics step of `seconds` (the engine calls it through fixedStep).
    void step(float seconds);
    void fixedStep(Engine& engine) override;

    /// The internals (engine/src/physics); opaque here.
    struct Impl;

private:
    friend class Collider2D;
    friend class Rigidbody2D;

    // Called by the components.
    void addBody(Rigidbody2D& body);
    void removeBody(Rigidbody2D& body);
    void bodyDestroyed(Rigidbody2D& body);
    void applyBodySettings(Rigidbody2D& body);
    void addCollider(Collider2D& collider);
    void removeCollider(Collider2D& collider);
    void colliderChanged(Collider2D& collider);
    void teleportBody(Rigidbody2D& body, Vec2 position, float angleRadians);

    Engine* m_engine;
    std::unique_ptr<Impl> m_impl;
    std::array<std::uint32_t, 32> m_matrix{};
    std::int64_t m_stepCount = 0;
};

}  // namespace engine
