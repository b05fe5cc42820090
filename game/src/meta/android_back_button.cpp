/*
 * Makes the back key click the button on the same object. On a key press the ads manager is asked
 * first, and if it takes the key the button is left alone; otherwise the button is clicked if it
 * is interactable.
 */
#include "game/meta/android_back_button.hpp"

#include "game/services/ads_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"

namespace game {

void AndroidBackButton::awake() {
    m_button = getComponent<engine::Button>();
    if (!m_button) engine::log::warn("AndroidBackButton on '{}': no button on the object; the back key does nothing here", gameObject().name());
}

void AndroidBackButton::update() {
    const engine::Input* input = engine().system<engine::Input>();
    if (!input || !input->backKeyDown() || !m_button) return;
    // A missing ads manager does not block the key; the click goes ahead.
    if (const AdsManager* ads = AdsManager::instance(); ads && ads->takesBackKey()) {
        engine::log::info("Back key: the host's exit flow takes it; '{}' is not clicked", gameObject().name());
        return;
    }
    // The click is invoked directly below, so the interactable state has to be checked here.
    if (!m_button->isInteractable()) {
        engine::log::info("Back key: '{}' cannot be pressed now", gameObject().name());
        return;
    }
    engine::log::info("Back key: clicking '{}'", gameObject().name());
    m_button->onClick.invoke();
}

void registerAndroidBackButton(engine::ComponentRegistry& registry) {
    registry.add<AndroidBackButton>("AndroidBackButton");
}

}  // namespace game
