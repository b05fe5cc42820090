/*
 * Shows short messages and a sponsor panel for a limited time. The static entry points post to the
 * main thread and look up the scene's ToastMgr there, so they can be called from other threads;
 * the instance then fills its panel and starts a routine that hides it again.
 */
#include "game/services/toast_manager.hpp"

#include "game/localization/localization.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/ui/fading_group.hpp"
#include "engine/ui/text.hpp"
#include "packages/dispatcher/dispatcher.hpp"

namespace game {

namespace {
constexpr float kSponsorSeconds = 1.5f;
}

void ToastMgr::show(std::string message, std::function<void()>) {
    // Nothing of the scene is touched here: this may run on any thread.
    packages::Dispatcher::runOnMainThread([message = std::move(message)] {
        ToastMgr* toasts = ToastMgr::tryInstance();
        if (!toasts) {
            engine::log::warn("ToastMgr: no toast panel in this scene: {}", message);
            return;
        }
        toasts->display(message);
    });
}

void ToastMgr::showSponsor(std::function<void(bool)> callBack) {
    packages::Dispatcher::runOnMainThread([callBack = std::move(callBack)]() mutable {
        ToastMgr* toasts = ToastMgr::tryInstance();
        if (!toasts) {
            engine::log::warn("ToastMgr: no sponsor panel in this scene");
            return;
        }
        toasts->displaySponsor(std::move(callBack));
    });
}

void ToastMgr::display(const std::string& message) {
    // Recorded before the panel check, so the last message is known even when it cannot be
    // displayed.
    m_lastMessage = message;
    if (!panel || !toastText) {
        engine::log::warn("ToastMgr: the toast panel is not set up: {}", message);
        return;
    }
    engine::log::info("Toast: {}", message);
    toastText->setText(translate(message));
    panel->setActive(true);
    if (auto* group = panel->getComponent<engine::FadingGroup>()) group->fadeTo(1.0f, 0.0f);
    // Stops the previous countdown so that a new toast gets its full time. With showSeconds at 2,
    // a second toast 1.5 seconds after the first stays until 3.5 rather than vanishing at 2.
    if (m_hide) stopRoutine(m_hide);
    m_hide = startRoutine(hideLater());
}

engine::Routine ToastMgr::hideLater() {
    co_await engine::waitRealSeconds(showSeconds);
    // The panel is looked up after the wait, since it may have gone in the meantime.
    engine::FadingGroup* group = panel ? panel->getComponent<engine::FadingGroup>() : nullptr;
    if (group) {
        group->hide();
        // Waits for the fade to finish; switching the panel off at once would cut it short.
        co_await engine::waitRealSeconds(group->fadeDuration);
    }
    if (panel) panel->setActive(false);
    // Forgets the finished routine, so the next display() does not try to stop it.
    m_hide = {};
}

void ToastMgr::displaySponsor(std::function<void(bool)> callBack) {
    callBackSponsor = std::move(callBack);
    if (!panelSponsor) {
        engine::log::warn("ToastMgr: no sponsor panel is set");
        return;
    }
    panelSponsor->setActive(true);
    startRoutine(hideSponsorLater());
}

engine::Routine ToastMgr::hideSponsorLater() {
    co_await engine::waitSeconds(kSponsorSeconds);
    deActiveSponsor();
}

// Reached from the timer and also registered as an operation; hiding a panel that is already
// hidden changes nothing.
void ToastMgr::deActiveSponsor() {
    if (panelSponsor) panelSponsor->setActive(false);
}

void registerToastMgr(engine::ComponentRegistry& registry) {
    registry.add<ToastMgr>("ToastMgr")
        .field("toastText", &ToastMgr::toastText)
        .field("panel", &ToastMgr::panel)
        .field("panelSponsor", &ToastMgr::panelSponsor)
        .field("showSeconds", &ToastMgr::showSeconds)
        .operation("DeActiveSponsor", &ToastMgr::deActiveSponsor);
}

}  // namespace game
