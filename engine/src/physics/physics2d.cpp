/*
 * Offers physics queries and settings as static calls without passing a world around. Each call
 * goes through world(), which looks up the current engine's PhysicsWorld anew, so nothing is
 * cached here and a change of the current engine takes effect on the next call. Arguments and
 * results pass through unchanged, except in getIgnoreLayerCollision.
 */
#include "engine/physics/physics2d.hpp"

namespace engine {

// Engine::current() must name the intended engine at the time of the call, since it alone decides
// which world answers.
PhysicsWorld& Physics2D::world() {
    return PhysicsWorld::of(Engine::current());
}

RaycastHit2D Physics2D::raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    return world().raycast(origin, direction, distance, mask);
}

RaycastHit2D Physics2D::raycast(Vec2 origin, Vec2 direction, float distance, const QueryFilter& filter) {
    return world().raycast(origin, direction, distance, filter);
}

std::vector<RaycastHit2D> Physics2D::raycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    return world().raycastAll(origin, direction, distance, mask);
}

Collider2D* Physics2D::overlapCircle(Vec2 center, float radius, LayerMask mask) {
    return world().overlapCircle(center, radius, mask);
}

std::vector<Collider2D*> Physics2D::overlapCircleAll(Vec2 center, float radius, LayerMask mask) {
    return world().overlapCircleAll(center, radius, mask);
}

Collider2D* Physics2D::overlapBox(Vec2 center, Vec2 size, float angle, LayerMask mask) {
    return world().overlapBox(center, size, angle, mask);
}

std::vector<Collider2D*> Physics2D::overlapBoxAll(Vec2 center, Vec2 size, float angle, LayerMask mask) {
    return world().overlapBoxAll(center, size, angle, mask);
}

Collider2D* Physics2D::overlapPoint(Vec2 point, LayerMask mask) {
    return world().overlapPoint(point, mask);
}

Vec2 Physics2D::gravity() {
    return world().gravity();
}

void Physics2D::setGravity(Vec2 gravity) {
    world().setGravity(gravity);
}

void Physics2D::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    world().ignoreLayerCollision(layerA, layerB, ignore);
}

bool Physics2D::getIgnoreLayerCollision(int layerA, int layerB) {
    // The world answers whether the layers collide, the opposite question, so the result is
    // negated to match the `ignore` flag of ignoreLayerCollision.
    return !world().layersCollide(layerA, layerB);
}

LayerMask Physics2D::getLayerCollisionMask(int layer) {
    return world().collisionMask(layer);
}

void Physics2D::syncTransforms() {
    world().syncTransforms();
}

}  // namespace engine
