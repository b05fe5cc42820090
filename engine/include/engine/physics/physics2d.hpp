/*
 * Static shorthand for ray casts, overlap tests, gravity and the layer collision matrix. The class
 * keeps no state of its own: what is set here changes the world that world() returns.
 */
#pragma once
// Queries and settings of the current engine's physics world, for code without a world at
// hand (PhysicsWorld::of(Engine::current())). Same contracts as the PhysicsWorld members.
#include "engine/physics/physics_world.hpp"

#include <vector>

namespace engine {

class Physics2D {
public:
    Physics2D() = delete;

    // Bit 2 is clear (~(1u << 2) = 0xFFFFFFFB), so a query given no mask skips colliders on layer
    // 2; pass kAllLayers to include them.
    static constexpr LayerMask kDefaultRaycastLayers = physics::kDefaultRaycastLayers;
    static constexpr LayerMask kAllLayers = LayerMask::everything();
    static constexpr float kInfinity = physics::kInfinity;

    static PhysicsWorld& world();

    static RaycastHit2D raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                LayerMask mask = kDefaultRaycastLayers);
    // The filter replaces the world's queriesHitTriggers and queriesStartInColliders, which the
    // mask forms use.
    static RaycastHit2D raycast(Vec2 origin, Vec2 direction, float distance, const QueryFilter& filter);
    static std::vector<RaycastHit2D> raycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                                LayerMask mask = kDefaultRaycastLayers);
    // With several matches the earliest-created collider is returned, not the nearest; null when
    // there is none.
    static Collider2D* overlapCircle(Vec2 center, float radius, LayerMask mask = kDefaultRaycastLayers);
    static std::vector<Collider2D*> overlapCircleAll(Vec2 center, float radius, LayerMask mask = kDefaultRaycastLayers);
    // `size` is the full extent: {2, 1} reaches 1 unit left and right of `center` before turning.
    static Collider2D* overlapBox(Vec2 center, Vec2 size, float angle = 0.0f, LayerMask mask = kDefaultRaycastLayers);
    static std::vector<Collider2D*> overlapBoxAll(Vec2 center, Vec2 size, float angle = 0.0f,
                                                  LayerMask mask = kDefaultRaycastLayers);
    static Collider2D* overlapPoint(Vec2 point, LayerMask mask = kDefaultRaycastLayers);

    static Vec2 gravity();
    static void setGravity(Vec2 gravity);
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    // True means the pair does not collide, the inverse of PhysicsWorld::layersCollide.
    static bool getIgnoreLayerCollision(int layerA, int layerB);
    static LayerMask getLayerCollisionMask(int layer);
    static void syncTransforms();
};

}  // namespace engine
