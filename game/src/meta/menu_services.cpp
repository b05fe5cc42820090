#include "game/meta/menu_services.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <memory>

namespace game::menu {

namespace {
// The engine holds a load's handle until the scene is active (or the engine goes), so a weak
// one reads as under way exactly as long as that.
std::weak_ptr<engine::SceneLoad> s_load;
}  // namespace

bool sceneChangeUnderWay() {
    std::shared_ptr<engine::SceneLoad> load = s_load.lock();
    return load && !load->isDone();
}

bool loadLevelScene(const std::string& scene) {
    engine::Engine* engine = engine::Engine::tryCurrent();
    if (!engine) {
        engine::log::error("menu: no engine is running; '{}' not loaded", scene);
        return false;
    }
    if (sceneChangeUnderWay()) {
        engine::log::warn("menu: '{}' not loaded: another scene change is under way", scene);
        return false;
    }
    if (!engine->hasScene(scene)) {
        engine::log::warn("menu: no scene '{}' in this build", scene);
        return false;
    }
    std::shared_ptr<engine::SceneLoad> load = engine->loadSceneAsync(scene);
    s_load = load;
    return load != nullptr;
}

void toast(const std::string& message) {
    engine::log::info("toast: {}", message);
}

}  // namespace game::menu
