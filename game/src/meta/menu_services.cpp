#include "game/meta/menu_services.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <cstdint>
#include <optional>

namespace game::menu {

namespace {
// The engine loads a requested scene at the end of the frame, so a request stays under way
// for the rest of the frame it was made in.
std::optional<std::int64_t> s_requestFrame;
bool s_readyPanelBack = true;
}  // namespace

bool sceneChangeUnderWay() {
    engine::Engine* engine = engine::Engine::tryCurrent();
    return engine && s_requestFrame && *s_requestFrame == engine->time().frameCount();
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
    s_requestFrame = engine->time().frameCount();
    return engine->loadScene(scene);
}

void toast(const std::string& message) {
    engine::log::info("toast: {}", message);
}

bool readyPanelBackShown() {
    return s_readyPanelBack;
}

void setReadyPanelBackShown(bool shown) {
    s_readyPanelBack = shown;
}

}  // namespace game::menu
