/*
 * Walks an enemy between its markers at a frame-rate independent speed, with mirror turning it by
 * negating its x scale.
 */
#include "game/mechanisms/walking_enemy.hpp"

#include "engine/core/engine.hpp"

namespace game {

void WalkingEnemy::start() { prepareMarkers("enemeMove"); }

void WalkingEnemy::update() { advance(speed * engine().time().deltaTime()); }

void WalkingEnemy::mirror() {
    engine::Vec3 scale = transform().localScale();
    transform().setLocalScale({-scale.x, scale.y, scale.z});
}

}  // namespace game
