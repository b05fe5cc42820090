/*
 * Puts the name of the key or button bound to an action into the Text on the same object.
 * refresh() turns the action and device strings into engine values, asks for the binding's name
 * and writes it. onEnable() runs it, and it can also be called as the operation "Refresh".
 */
#include "game/localization/binding_label.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/text.hpp"

namespace game {

void BindingLabel::onEnable() { refresh(); }

void BindingLabel::refresh() {
    std::optional<engine::InputAction> bound;
    for (int i = 0; i < engine::kInputActionCount; ++i) {
        if (engine::actionName(static_cast<engine::InputAction>(i)) == action) bound = static_cast<engine::InputAction>(i);
    }
    if (!bound || (device != "Keyboard" && device != "Gamepad")) {
        engine::log::warn("BindingLabel on '{}': no action '{}' on device '{}'", gameObject().name(), action, device);
        return;
    }
    const auto which = device == "Keyboard" ? engine::InputDevice::Keyboard : engine::InputDevice::Gamepad;
    const std::string name = engine::bindingName(engine(), *bound, which);
    // An empty name leaves the label's present text standing, as the early return above does.
    if (engine::Text* text = getComponent<engine::Text>(); text && !name.empty()) text->setText(name);
}

void registerBindingLabel(engine::ComponentRegistry& registry) {
    registry.add<BindingLabel>("BindingLabel")
        .field("action", &BindingLabel::action)
        .field("device", &BindingLabel::device)
        .operation("Refresh", &BindingLabel::refresh);
}

}  // namespace game
