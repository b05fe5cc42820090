#pragma once
// Short messages over the game ("金币不足"): refusals, confirmations, reward notes. A toast
// stays `showSeconds` of real time (it shows while the game is paused), then fades; a new one
// replaces the text of one still showing. `show` may be called from any thread: the message
// is posted to the main thread, which then looks up the toast panel of the scene running.
#include "game/core/scene_singleton.hpp"

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

#include <functional>
#include <string>

namespace engine {
class Text;
}

namespace game {

class ToastMgr : public SceneSingleton<ToastMgr> {
public:
    // Scene settings.
    engine::Ref<engine::Text> toastText;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> panelSponsor;
    float showSeconds = 2.0f;
    /// Stored by showSponsor; nothing calls it.
    std::function<void(bool)> callBackSponsor;

    /// Shows `message`. `callBack` is accepted for the callers' sake and never called. A scene
    /// without a toast panel logs the message instead.
    static void show(std::string message, std::function<void()> callBack = {});
    /// Shows the sponsor panel for 1.5 s of game time.
    static void showSponsor(std::function<void(bool)> callBack);

    /// The main-thread half of show().
    void display(const std::string& message);
    void deActiveSponsor();
    const std::string& lastMessage() const { return m_lastMessage; }

private:
    engine::Routine hideLater();
    engine::Routine hideSponsorLater();
    void displaySponsor(std::function<void(bool)> callBack);

    engine::RoutineHandle m_hide;
    std::string m_lastMessage;
};

void registerToastMgr(engine::ComponentRegistry& registry);

}  // namespace game
