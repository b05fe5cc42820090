#pragma once
// What the hints call the controls: the name of the key, pad button or on-screen control bound
// to an action, for the device the player used last. The names come from a binding source
// (the rebindable bindings, once the settings install theirs) and fall back to the game's
// built-in controls; key names are in Chinese, translated by the caller like any other text.
#include "engine/input/types.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class Engine;
class Input;
}  // namespace engine

namespace game {

enum class ControlAction : std::uint8_t { Move, Jump, Swap };
enum class InputDevice : std::uint8_t { Keyboard, Gamepad, Touch };

/// The name of a key as the hints show it ("空格", "Tab", "A", "←").
std::string keyName(engine::Key key);
/// The name of a pad button by the common face labels ("A" for South, "Y" for North).
std::string gamepadButtonName(engine::GamepadButton button);

/// Answers the name of what is bound to an action on a device, or nullopt to use the
/// built-in name.
using BindingNameSource = std::function<std::optional<std::string>(ControlAction, InputDevice)>;
/// Installs the bindings' names (an empty function goes back to the built-in ones) and
/// counts as a change of bindings.
void setBindingNameSource(BindingNameSource source);
/// To be called when a binding changes, so the hints on screen read their names again.
void notifyBindingsChanged();
/// Counts binding changes; a hint compares it with the one it last wrote.
std::uint32_t bindingsRevision();

/// The name of the control bound to `action` on `device`.
std::string controlName(ControlAction action, InputDevice device);

/// The device this frame's input came from, else `previous`: a key press is the keyboard, a
/// pad button or a stick pushed past the dead zone is a gamepad, a finger or mouse press is the
/// on-screen controls.
InputDevice deviceOfInput(const engine::Input& input, InputDevice previous);
/// The device used last in this run, worked out once per engine frame.
InputDevice lastInputDevice(engine::Engine& engine);
/// Forgets the device used last (the keyboard again); for tests and a fresh run.
void resetLastInputDevice();

}  // namespace game
