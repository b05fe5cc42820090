/*
 * Loads the game scene by its fixed index when the registered DoJoinGame operation is called.
 */
#include "game/meta/splash_controller.hpp"

#include "engine/core/engine.hpp"

namespace game {

void SplashController::doJoinGame() {
    engine().loadScene(kGameSceneIndex);
}

void registerSplashController(engine::ComponentRegistry& registry) {
    registry.add<SplashController>("SplashController").operation("DoJoinGame", &SplashController::doJoinGame);
}

}  // namespace game
