/*
 * Runs one scene change at a time: the camera's exit transition plays first, and its end notice
 * then loads the new scene. A shared ticket held by that notice marks the change as under way, and
 * a second request is refused with false until the ticket is handed on or gone. A true result
 * means the exit was started, not that the scene has loaded.
 */
#include "game/meta/scene_changes.hpp"

#include "game/core/event_bus.hpp"
#include "game/core/loading_scene_manager.hpp"
#include "game/core/ui_manager.hpp"
#include "game/session/level_names.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "packages/camera2d/camera_follower.hpp"

namespace game {

// False in two cases: no ticket is alive any more, or the live one has already been handed on.
bool SceneChanges::isLoading() {
    std::shared_ptr<Ticket> ticket = s_ticket.lock();
    return ticket && !ticket->handedOn;
}

bool SceneChanges::loadScene(std::string scene, std::string page) {
    return begin(std::move(scene), std::move(page), true);
}

// Passes false for throughLoadingScreen, so this variant loads straight through the engine, while
// loadScene goes by way of LoadingSceneManager.
bool SceneChanges::loadSceneWithLoading(std::string scene, std::string page) {
    return begin(std::move(scene), std::move(page), false);
}

bool SceneChanges::begin(std::string scene, std::string page, bool throughLoadingScreen) {
    if (isLoading()) {
        engine::log::warn("SceneChanges: '{}' not loaded: another scene change is under way", scene);
        return false;
    }
    if (!engine::Engine::tryCurrent()) {
        engine::log::error("SceneChanges: no engine is running; '{}' not loaded", scene);
        return false;
    }
    // The exit's end notice owns the ticket; the latch reads the ticket, so a notice that is
    // destroyed without running releases the latch too.
    auto ticket = std::make_shared<Ticket>();
    s_ticket = ticket;
    engine::log::info("SceneChanges: leaving for {}", scene);
    packages::CameraTransitions::playExit([ticket, scene = std::move(scene), page = std::move(page), throughLoadingScreen] {
        // Set before the load calls below, so code they run already sees isLoading() as false.
        ticket->handedOn = true;
        EventBus::instance().clearAllListeners();
        if (throughLoadingScreen) {
            LoadingSceneManager::loadScene(scene, page);
            return;
        }
        UIManager::pageOpen = page;
        // Looked up again because the notice may run later than begin(), when the engine may be
        // gone.
        engine::Engine* engine = engine::Engine::tryCurrent();
        if (engine && !engine->loadScene(scene)) {
            engine::log::warn("SceneChanges: no scene '{}'; going home", scene);
            engine->loadScene(kHomeScene);
        }
    });
    return true;
}

}  // namespace game
