/*
 * Copies the level's four edges into the boundaries of the main camera's follower. awake makes the
 * first attempt, and start makes one more if the follower or its boundaries were not found then.
 */
#include "game/mechanisms/level_bounds.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "packages/camera2d/camera_follower.hpp"

#include <cmath>

namespace game {

void LevelBounds::awake() {
    // Before the camera's first frame, which centres it inside the bounds it has then.
    m_applied = apply(false);
}

void LevelBounds::start() {
    if (!m_applied) apply(true);
}

// Returns true when no retry is needed, which includes unusable edges: they are reported once and
// start does not try again.
bool LevelBounds::apply(bool lastChance) {
    // The finite checks come first because a NaN edge makes both comparisons false and would pass
    // them.
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(bottom) || !std::isfinite(top) || right <= left ||
        top <= bottom) {
        engine::log::warn("LevelBounds '{}': edges {} {} {} {} enclose nothing; the camera keeps its own", gameObject().name(),
                          left, right, bottom, top);
        return true;
    }
    packages::CameraFollower* follower = packages::CameraFollower::main();
    auto* boundaries = follower ? follower->getComponent<packages::NumericBoundaries>() : nullptr;
    if (!boundaries) {
        // Missing boundaries are normal during awake, so only the last attempt warns.
        if (lastChance) engine::log::warn("LevelBounds '{}': the main camera has no boundaries to set", gameObject().name());
        return false;
    }
    boundaries->leftBoundary = left;
    boundaries->rightBoundary = right;
    boundaries->bottomBoundary = bottom;
    boundaries->topBoundary = top;
    return true;
}

void registerLevelBounds(engine::ComponentRegistry& registry) {
    registry.add<LevelBounds>("LevelBounds")
        .field("left", &LevelBounds::left)
        .field("right", &LevelBounds::right)
        .field("bottom", &LevelBounds::bottom)
        .field("top", &LevelBounds::top);
}

}  // namespace game
