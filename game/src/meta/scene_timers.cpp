/*
 * Two small ways to change scene by a configured name: one component loads its scene when a
 * countdown runs out, the other when its button operation is called. Both go directly to the
 * engine, without the exit transition or the latch of SceneChanges.
 */
#include "game/meta/scene_timers.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"

namespace game {

namespace {
constexpr float kCountdownSeconds = 5.0f;
constexpr float kAfterLoad = 150.0f;  // far enough that the scene is gone before it comes round again
}

void LoadingScenesControll::onEnable() {
    // Overwrites whatever the registered countTime field was given, so each enabling starts a full
    // five seconds.
    countTime = kCountdownSeconds;
}

void LoadingScenesControll::update() {
    // Unscaled time keeps the countdown running even while game time is slowed or stopped.
    countTime -= engine().time().unscaledDeltaTime();
    if (countTime > 0.0f) return;
    countTime = kAfterLoad;
    next();
}

void LoadingScenesControll::next() {
    engine().loadScene(nextScenes);
}

void GotoSceneButtonController::onButtonPressed() {
    engine().loadScene(gotoSceneName);
}

void registerSceneTimers(engine::ComponentRegistry& registry) {
    registry.add<LoadingScenesControll>("LoadingScenesControll")
        .field("NextScenes", &LoadingScenesControll::nextScenes)
        .field("countTime", &LoadingScenesControll::countTime)
        .operation("Next", &LoadingScenesControll::next);
    registry.add<GotoSceneButtonController>("GotoSceneButtonController")
        .field("GotoSceneName", &GotoSceneButtonController::gotoSceneName)
        .operation("OnButtonPressed", &GotoSceneButtonController::onButtonPressed);
}

}  // namespace game
