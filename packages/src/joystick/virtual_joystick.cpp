/*
 * Merges keyboard, gamepads, on-screen controls and scripted values into one value per axis for
 * each engine frame. The first read in a frame runs latch, which applies due script events,
 * combines the sources, clears the on-screen jump press and passes changes to the recorder; later
 * reads in that frame return the same values. The on-screen and scripted setters store their
 * input, so a change made after the first read shows up at the next latch. Script and recording
 * both count frames from the one after they were started.
 */
#include "packages/joystick/virtual_joystick.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"

#include <algorithm>
#include <cmath>

namespace packages {
namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Key;

// std::clamp would pass NaN through, so it is replaced with 0 first.
float clampAxis(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f); }

float deadZone(float value) {
    const float magnitude = std::fabs(value);
    // The negated test also sends NaN to 0, since any comparison with NaN is false.
    if (!(magnitude > VirtualJoystick::kDeadZone)) return 0.0f;
    // Rescaling makes the output grow from 0 at the edge of the dead zone instead of jumping. With
    // a dead zone of 0.2, a push of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5.
    const float scaled = std::min(1.0f, (magnitude - VirtualJoystick::kDeadZone) / (1.0f - VirtualJoystick::kDeadZone));
    return value < 0.0f ? -scaled : scaled;
}

// The strongest push each way; opposite pushes cancel.
class DirectionMix {
public:
    // Keeping the extremes instead of a sum means two devices pushing right at 1 still give 1.
    // Pushes of 0.4, 1 and -0.3 give 0.7.
    void add(float value) {
        m_positive = std::max(m_positive, value);
        m_negative = std::min(m_negative, value);
    }
    float result() const { return m_positive + m_negative; }

private:
    float m_positive = 0.0f;
    float m_negative = 0.0f;
};

float keyPair(const engine::Input& input, Key negA, Key negB, Key posA, Key posB) {
    const bool negative = input.key(negA) || input.key(negB);
    const bool positive = input.key(posA) || input.key(posB);
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

float padPair(const engine::Gamepad& pad, GamepadButton negative, GamepadButton positive) {
    return (pad.button(positive) ? 1.0f : 0.0f) - (pad.button(negative) ? 1.0f : 0.0f);
}

bool padHolds(const engine::Gamepad& pad, const std::vector<GamepadButton>& buttons) {
    return std::any_of(buttons.begin(), buttons.end(), [&pad](GamepadButton b) { return pad.button(b); });
}

// Left and right as the player has bound them.
float boundPair(const engine::Input& input, engine::InputDevice device) {
    using engine::InputAction;
    return (input.actionHeld(InputAction::MoveRight, device) ? 1.0f : 0.0f) -
           (input.actionHeld(InputAction::MoveLeft, device) ? 1.0f : 0.0f);
}

}  // namespace

VirtualJoystick::VirtualJoystick(engine::Engine& engine)
    : m_engine(&engine), m_input(&engine::Input::of(engine)) {}

VirtualJoystick::~VirtualJoystick() {
    if (m_recorder) stopRecording();
}

// The first call for an engine adds the system and later calls find it, so callers share one set
// of latched values.
VirtualJoystick& VirtualJoystick::of(engine::Engine& engine) {
    if (VirtualJoystick* installed = engine.system<VirtualJoystick>()) return *installed;
    return engine.addSystem<VirtualJoystick>(engine);
}

float VirtualJoystick::getAxisRaw(std::string_view name) {
    if (std::optional<Axis> known = axisFromName(name)) return axis(*known);
    // Each unknown name is warned about once, as a caller may ask for it in every frame.
    if (std::find(m_warnedNames.begin(), m_warnedNames.end(), name) == m_warnedNames.end()) {
        engine::log::warn("VirtualJoystick: unknown axis '{}' reads 0 (known: {}, {}, {})", name, kHorizontal,
                          kVertical, kJump);
        m_warnedNames.emplace_back(name);
    }
    return 0.0f;
}

float VirtualJoystick::axis(Axis axis) {
    if (axis == Axis::Count) return 0.0f;
    latch();
    return m_values[static_cast<std::size_t>(axis)];
}

void VirtualJoystick::setOnScreenHorizontal(float value) { m_onScreenHorizontal = clampAxis(value); }
void VirtualJoystick::setOnScreenVertical(float value) { m_onScreenVertical = clampAxis(value); }

void VirtualJoystick::setOnScreenJump(bool pressed) {
    // The press is kept until the next latch, so a tap that starts and ends between two latches
    // still reads 1 once. Repeated calls with true while held do not count as new presses.
    if (pressed && !m_onScreenJumpHeld) m_onScreenJumpPressed = true;
    m_onScreenJumpHeld = pressed;
}

void VirtualJoystick::setScriptedAxis(Axis axis, float value) {
    if (axis == Axis::Count) return;
    // Jump becomes exactly 0 or 1, the values axisAccepts allows, so a recording of it can be
    // parsed again. NaN fails the test and gives 0.
    if (axis == Axis::Jump) value = value >= 0.5f ? 1.0f : 0.0f;
    m_scripted[static_cast<std::size_t>(axis)] = clampAxis(value);
}

bool VirtualJoystick::setScriptedAxis(std::string_view name, float value) {
    std::optional<Axis> known = axisFromName(name);
    if (!known) {
        engine::log::warn("VirtualJoystick: cannot set unknown axis '{}'", name);
        return false;
    }
    setScriptedAxis(*known, value);
    return true;
}

void VirtualJoystick::releaseScripted() { m_scripted.fill(0.0f); }

void VirtualJoystick::play(InputScript script) {
    m_script = std::move(script);
    m_scriptCursor = 0;
    // A script started in frame 10 has its frame 0 at 11, because frame 10 may already be latched.
    m_scriptOrigin = m_engine->time().frameCount() + 1;
}

void VirtualJoystick::startRecording(std::unique_ptr<InputRecorder> recorder) {
    if (m_recorder) stopRecording();
    m_recorder = std::move(recorder);
    m_recordOrigin = m_engine->time().frameCount() + 1;
    m_recorded.fill(0.0f);  // a script starts from all axes at rest
}

bool VirtualJoystick::stopRecording() {
    if (!m_recorder) return true;
    // finish runs before reset because the destructor would discard the result the caller needs.
    const bool ok = m_recorder->finish();
    m_recorder.reset();
    return ok;
}

void VirtualJoystick::applyScript(std::int64_t frame) {
    const std::int64_t scriptFrame = frame - m_scriptOrigin;
    const std::vector<InputEvent>& events = m_script->events();
    // Catches up on all due events, so frames in which no axis was read skip nothing; if one axis
    // has several due, the last wins.
    while (m_scriptCursor < events.size() && events[m_scriptCursor].frame <= scriptFrame) {
        setScriptedAxis(events[m_scriptCursor].axis, events[m_scriptCursor].value);
        ++m_scriptCursor;
    }
    // Dropping the finished script leaves its last values in m_scripted, so an axis stays pushed
    // until it is set again or releaseScripted is called.
    if (m_scriptCursor == events.size()) m_script.reset();
}

void VirtualJoystick::latch() {
    const std::int64_t frame = m_engine->time().frameCount();
    if (frame == m_latchedFrame) return;
    m_latchedFrame = frame;

    if (m_script) applyScript(frame);
    m_values[static_cast<std::size_t>(Axis::Horizontal)] = combineHorizontal();
    m_values[static_cast<std::size_t>(Axis::Vertical)] = combineVertical();
    m_values[static_cast<std::size_t>(Axis::Jump)] = combineJump();
    // Cleared only after combineJump has seen it, otherwise a short tap would be lost.
    m_onScreenJumpPressed = false;

    const std::int64_t recordFrame = frame - m_recordOrigin;
    // recordFrame is -1 for a latch in the frame where recording began, and that frame is left
    // out.
    if (m_recorder && recordFrame >= 0) {
        for (int i = 0; i < kAxisCount; ++i) {
            // Only changes are written: holding right from frame 3 to 50 gives one line at 3 and
            // another at 51 for the release.
            if (m_values[static_cast<std::size_t>(i)] == m_recorded[static_cast<std::size_t>(i)]) continue;
            m_recorded[static_cast<std::size_t>(i)] = m_values[static_cast<std::size_t>(i)];
            m_recorder->write(recordFrame, static_cast<Axis>(i), m_values[static_cast<std::size_t>(i)]);
        }
    }
}

float VirtualJoystick::combineHorizontal() const {
    DirectionMix mix;
    mix.add(boundPair(*m_input, engine::InputDevice::Keyboard));
    const engine::InputBindings& bindings = m_input->bindings();
    for (const engine::Gamepad& pad : m_input->gamepads()) {
        mix.add(deadZone(pad.axis(GamepadAxis::LeftX)));
        mix.add((padHolds(pad, bindings.buttons(engine::InputAction::MoveRight)) ? 1.0f : 0.0f) -
                (padHolds(pad, bindings.buttons(engine::InputAction::MoveLeft)) ? 1.0f : 0.0f));
    }
    mix.add(m_onScreenHorizontal);
    mix.add(m_scripted[static_cast<std::size_t>(Axis::Horizontal)]);
    return mix.result();
}

float VirtualJoystick::combineVertical() const {
    DirectionMix mix;
    // Vertical reads fixed keys and D-pad buttons, while horizontal follows the player's bindings.
    // Up is positive.
    mix.add(keyPair(*m_input, Key::DownArrow, Key::S, Key::UpArrow, Key::W));
    for (const engine::Gamepad& pad : m_input->gamepads()) {
        mix.add(deadZone(pad.axis(GamepadAxis::LeftY)));
        mix.add(padPair(pad, GamepadButton::DPadDown, GamepadButton::DPadUp));
    }
    mix.add(m_onScreenVertical);
    mix.add(m_scripted[static_cast<std::size_t>(Axis::Vertical)]);
    return mix.result();
}

float VirtualJoystick::combineJump() const {
    const engine::Input& in = *m_input;
    using engine::InputAction;
    // The sources are joined with "or", so letting go of one while another still holds keeps jump
    // at 1.
    const bool pressed = in.actionHeld(InputAction::Jump) || in.actionDown(InputAction::Jump) ||
                         m_onScreenJumpHeld || m_onScreenJumpPressed ||
                         m_scripted[static_cast<std::size_t>(Axis::Jump)] > 0.0f;
    return pressed ? 1.0f : 0.0f;
}

}  // namespace packages
