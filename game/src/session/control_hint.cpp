/*
 * Keeps a text label showing the name of one control, such as jump, for the device the player used
 * last. awake settles the action and the label once. After that onEnable writes the text
 * unconditionally, and update rewrites it only when the device or the bindings revision differs
 * from the last write.
 */
#include "game/session/control_hint.hpp"

#include "game/localization/localization.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/text.hpp"

namespace game {

std::optional<ControlAction> ControlHint::actionFromName(const std::string& name) {
    if (name == "move") return ControlAction::Move;
    if (name == "jump") return ControlAction::Jump;
    if (name == "swap") return ControlAction::Swap;
    return std::nullopt;
}

void ControlHint::awake() {
    // A label set through the registered field wins; otherwise the Text on the same object is
    // used.
    if (!label) label = getComponent<engine::Text>();
    std::optional<ControlAction> named = actionFromName(action);
    m_valid = named.has_value() && label;
    if (named) m_action = *named;
    if (!named) engine::log::warn("ControlHint on '{}': unknown action '{}' (move, jump or swap)", gameObject().name(), action);
    if (!label) engine::log::warn("ControlHint on '{}': no Text to write", gameObject().name());
}

// Forced, because the comparison in refresh looks only at device and revision and would miss a new
// format or language.
void ControlHint::onEnable() { refresh(true); }

void ControlHint::update() { refresh(false); }

void ControlHint::refresh(bool force) {
    if (!m_valid || !label) return;
    const InputDevice device = lastInputDevice(engine());
    const std::uint32_t revision = bindingsRevision();
    // m_written lets the first pass through even when the device and revision equal the members'
    // starting values.
    if (!force && m_written && device == m_device && revision == m_revision) return;
    m_device = device;
    m_revision = revision;
    m_written = true;
    if (device == InputDevice::Touch && !showOnTouch) {
        label->setText({});
        return;
    }
    label->setText(translateFormat(format, {translate(controlName(m_action, device))}));
}

void registerControlHint(engine::ComponentRegistry& registry) {
    registry.add<ControlHint>("ControlHint")
        .field("format", &ControlHint::format)
        .field("action", &ControlHint::action)
        .field("showOnTouch", &ControlHint::showOnTouch)
        .field("label", &ControlHint::label);
}

}  // namespace game
