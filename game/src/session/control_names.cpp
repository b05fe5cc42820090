/*
 * Turns an action and a device into the words a hint shows, and remembers which kind of device was
 * used last. controlName asks the installed name source first, then the running engine's bindings,
 * then a fixed table, and takes the first answer that is not empty. The source, its revision
 * counter and the last device live in function-local statics shared by every caller, so they
 * outlast a level. A caller keeps the revision it last saw and reads the names again when the
 * number differs.
 */
#include "game/session/control_names.hpp"

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "packages/joystick/virtual_joystick.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace game {

namespace {

// Only a difference from an earlier reading of revision matters, so unsigned wrap-around to 0
// still reads as a change.
struct BindingState {
    BindingNameSource source;
    std::uint32_t revision = 0;
};

// Built on the first call, so code running during static initialisation elsewhere also finds it
// ready.
BindingState& bindings() {
    static BindingState state;
    return state;
}

// Frame -1 with a null engine means nothing has been sampled yet. The engine pointer is only
// compared, never followed, so it may outlive the engine it came from.
struct DeviceState {
    InputDevice device = InputDevice::Keyboard;
    std::int64_t frame = -1;
    const engine::Engine* engine = nullptr;
};

DeviceState& devices() {
    static DeviceState state;
    return state;
}

// The game's own controls, as the joystick and the swap button read them.
std::string builtInName(ControlAction action, InputDevice device) {
    switch (device) {
    case InputDevice::Keyboard:
        switch (action) {
        case ControlAction::Move: {
            std::string text = game::keyName(engine::Key::A);
            // Each separator goes in front of its key: a space within a pair, a slash between
            // pairs. The order is A, D, then the left and right arrows.
            for (auto [separator, key] : {std::pair{" ", engine::Key::D}, std::pair{" / ", engine::Key::LeftArrow},
                                          std::pair{" ", engine::Key::RightArrow}}) {
                text += separator;
                text += game::keyName(key);
            }
            return text;
        }
        case ControlAction::Jump: return game::keyName(engine::Key::Space);
        case ControlAction::Swap: return game::keyName(engine::Key::Tab);
        }
        break;
    case InputDevice::Gamepad:
        switch (action) {
        case ControlAction::Move: return "左摇杆";
        case ControlAction::Jump: return game::gamepadButtonName(engine::GamepadButton::South);
        case ControlAction::Swap: return game::gamepadButtonName(engine::GamepadButton::West);
        }
        break;
    case InputDevice::Touch:
        switch (action) {
        case ControlAction::Move: return "拖动摇杆";
        case ControlAction::Jump: return "点跳跃按钮";
        case ControlAction::Swap: return "点换人按钮";
        }
        break;
    }
    return "?";
}

// The keys or pad buttons the running engine's input binds to the action (what the player
// set on the settings page); empty without an engine, for touch, and for the pad's stick.
std::string boundName(ControlAction action, InputDevice device) {
    engine::Engine* engine = engine::Engine::tryCurrent();
    const engine::Input* input = engine ? engine->system<engine::Input>() : nullptr;
    if (!input || device == InputDevice::Touch) return {};
    const engine::InputBindings& bound = input->bindings();
    // Only the first bound key is named, however many the action has. An unbound action gives an
    // empty string, which sends controlName on to the built-in name.
    const auto keyOf = [&](engine::InputAction bindingAction) -> std::string {
        const std::vector<engine::Key>& keys = bound.keys(bindingAction);
        return keys.empty() ? std::string() : game::keyName(keys.front());
    };
    const auto buttonOf = [&](engine::InputAction bindingAction) -> std::string {
        const std::vector<engine::GamepadButton>& buttons = bound.buttons(bindingAction);
        return buttons.empty() ? std::string() : game::gamepadButtonName(buttons.front());
    };
    switch (action) {
    case ControlAction::Move: {
        if (device == InputDevice::Gamepad) return {};
        // Each pair of left and right keys: "← → / A D".
        const std::vector<engine::Key>& left = bound.keys(engine::InputAction::MoveLeft);
        const std::vector<engine::Key>& right = bound.keys(engine::InputAction::MoveRight);
        std::string text;
        // Keys are paired by position and stop at the shorter list: three left keys and two right
        // keys give two pairs, and the third left key is not shown.
        for (std::size_t i = 0; i < std::min(left.size(), right.size()); ++i) {
            if (!text.empty()) text += " / ";
            text += game::keyName(left[i]);
            text += ' ';
            text += game::keyName(right[i]);
        }
        return text;
    }
    case ControlAction::Jump:
        return device == InputDevice::Keyboard ? keyOf(engine::InputAction::Jump) : buttonOf(engine::InputAction::Jump);
    case ControlAction::Swap:
        return device == InputDevice::Keyboard ? keyOf(engine::InputAction::Swap) : buttonOf(engine::InputAction::Swap);
    }
    return {};
}

}  // namespace

std::string keyName(engine::Key key) {
    using engine::Key;
    // The hints' own words where Chinese players say it differently; the rest as the input
    // layer names them.
    switch (key) {
    case Key::Unknown: return "?";
    case Key::Space: return "空格";
    case Key::Enter: return "回车";
    case Key::KeypadEnter: return "小键盘回车";
    case Key::Escape: return "Esc";
    case Key::Backspace: return "退格";
    case Key::LeftShift: return "左Shift";
    case Key::RightShift: return "右Shift";
    case Key::LeftControl: return "左Ctrl";
    case Key::RightControl: return "右Ctrl";
    case Key::LeftAlt: return "左Alt";
    case Key::RightAlt: return "右Alt";
    default: return engine::keyLabel(key);
    }
}

std::string gamepadButtonName(engine::GamepadButton button) {
    using engine::GamepadButton;
    switch (button) {
    case GamepadButton::LeftStick: return "L3";
    case GamepadButton::RightStick: return "R3";
    case GamepadButton::DPadUp: return "十字键上";
    case GamepadButton::DPadDown: return "十字键下";
    case GamepadButton::DPadLeft: return "十字键左";
    case GamepadButton::DPadRight: return "十字键右";
    default: return std::string(engine::gamepadButtonLabel(button));
    }
}

// An empty source is accepted and puts controlName back on the engine's bindings. The revision
// goes up after the new source is in place, so a hint that sees the new number also reads the new
// names.
void setBindingNameSource(BindingNameSource source) {
    bindings().source = std::move(source);
    notifyBindingsChanged();
}

void notifyBindingsChanged() { ++bindings().revision; }

std::uint32_t bindingsRevision() { return bindings().revision; }

std::string controlName(ControlAction action, InputDevice device) {
    if (const BindingNameSource& source = bindings().source) {
        // The source can decline an action with nullopt or an empty string; both fall through to
        // the engine's bindings.
        std::optional<std::string> bound = source(action, device);
        if (bound && !bound->empty()) return *bound;
    }
    std::string bound = boundName(action, device);
    return bound.empty() ? builtInName(action, device) : bound;
}

// The first match wins, in the order touch, left mouse button, keyboard, gamepad, so a key and a
// pad button pressed in the same frame give Keyboard. A left click counts as touch. A frame
// without input returns the previous device, so hints do not flip while the player is idle.
InputDevice deviceOfInput(const engine::Input& input, InputDevice previous) {
    for (const engine::TouchPoint& finger : input.touches()) {
        if (finger.pressedThisFrame) return InputDevice::Touch;
    }
    if (input.mouseButtonDown(engine::MouseButton::Left)) return InputDevice::Touch;
    if (input.anyKeyDown()) return InputDevice::Keyboard;
    for (const engine::Gamepad& pad : input.gamepads()) {
        if (pad.pressed != 0) return InputDevice::Gamepad;
        const float pushX = std::fabs(pad.axis(engine::GamepadAxis::LeftX));
        const float pushY = std::fabs(pad.axis(engine::GamepadAxis::LeftY));
        // The joystick's own dead zone is used, so a slightly drifting stick does not take the
        // hints away from the keyboard. Each axis is tested alone and in both directions.
        if (pushX > packages::VirtualJoystick::kDeadZone || pushY > packages::VirtualJoystick::kDeadZone) {
            return InputDevice::Gamepad;
        }
    }
    return previous;
}

InputDevice lastInputDevice(engine::Engine& engine) {
    DeviceState& state = devices();
    const std::int64_t frame = engine.time().frameCount();
    // The input is examined once per frame, and every hint asking in that frame gets the same
    // answer. The engine is part of the check because a new engine can reach a frame number that
    // was already seen.
    if (state.engine != &engine || state.frame != frame) {
        // Input is installed by the app or the test; without it nothing changes.
        if (const auto* input = engine.system<engine::Input>()) state.device = deviceOfInput(*input, state.device);
        state.engine = &engine;
        state.frame = frame;
    }
    return state.device;
}

// Also clears the remembered frame, so the next call samples the input again even within the same
// frame.
void resetLastInputDevice() { devices() = DeviceState{}; }

}  // namespace game
