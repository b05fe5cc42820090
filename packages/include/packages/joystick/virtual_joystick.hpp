#pragma once
// One set of raw axes ("Horizontal", "Vertical", "Jump") fed by every way the player can
// steer: keyboard (arrows / A-D, Space / W / Up to jump), gamepads (left stick with a dead
// zone, d-pad, the south button), the on-screen stick and jump button that UI code drives,
// and scripted input (the level solver, or a recorded file played back).
//
// The axes are read once per engine frame, at the first read, and hold for the rest of the
// frame, so every reader in a frame sees the same values and a recording replays exactly what
// the game saw. Changes made after that read (an on-screen button pressed by a later UI
// update, a solver setting the next frame's axes) show from the next frame on.
//
// Combining: for Horizontal and Vertical the strongest push in each direction wins and
// opposite pushes cancel (right key + stick half left = 0.5); Jump is 1 when any source
// presses it. A press shorter than a frame (key or on-screen button) still counts once.
#include "packages/joystick/axis.hpp"
#include "packages/joystick/input_recorder.hpp"
#include "packages/joystick/input_script.hpp"

#include "engine/core/engine.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Input;
}

namespace packages {

class VirtualJoystick final : public engine::EngineSystem {
public:
    /// Stick deflections below this read as 0; above it the rest of the range is spread
    /// over 0 ... 1, so the axis starts from 0 at the edge of the dead zone.
    static constexpr float kDeadZone = 0.2f;

    /// Reads the engine's Input (installing it when missing).
    explicit VirtualJoystick(engine::Engine& engine);
    ~VirtualJoystick() override;

    /// The engine's joystick, installed on first use (call it while setting the engine up).
    static VirtualJoystick& of(engine::Engine& engine);

    /// The axis value this frame. An unknown name reads 0 and logs one warning per name.
    float getAxisRaw(std::string_view name);
    float axis(Axis axis);

    // --- on-screen controls (UI code) ------------------------------------------------
    /// Clamped to -1 ... 1; NaN reads as 0.
    void setOnScreenHorizontal(float value);
    void setOnScreenVertical(float value);
    void setOnScreenJump(bool pressed);

    // --- scripted input (level solver, playback) -------------------------------------
    /// Holds the value until changed, like a key kept down. Values outside the axis range
    /// are clamped (Jump: 1 from 0.5 up, else 0).
    void setScriptedAxis(Axis axis, float value);
    /// As above by name; false with a warning for an unknown name.
    bool setScriptedAxis(std::string_view name, float value);
    /// Sets every scripted axis back to 0.
    void releaseScripted();

    /// Plays a script through the scripted axes; its frame 0 is the next engine frame to
    /// begin. Replaces a script already playing.
    void play(InputScript script);
    /// True until the last line of the script has been applied.
    bool isPlaying() const { return m_script.has_value(); }
    void stopPlaying() { m_script.reset(); }

    /// Records the combined axes (every change, from the next engine frame on, as frame 0).
    void startRecording(std::unique_ptr<InputRecorder> recorder);
    bool isRecording() const { return m_recorder != nullptr; }
    /// Ends the recording; false when the file could not be fully written.
    bool stopRecording();

private:
    void latch();
    float combineHorizontal() const;
    float combineVertical() const;
    float combineJump() const;
    void applyScript(std::int64_t frame);

    engine::Engine* m_engine;
    engine::Input* m_input;
    std::int64_t m_latchedFrame = -1;
    std::array<float, kAxisCount> m_values{};

    float m_onScreenHorizontal = 0.0f;
    float m_onScreenVertical = 0.0f;
    bool m_onScreenJumpHeld = false;
    bool m_onScreenJumpPressed = false;  // pressed since the last latch, possibly released already
    std::array<float, kAxisCount> m_scripted{};

    std::optional<InputScript> m_script;
    std::size_t m_scriptCursor = 0;
    std::int64_t m_scriptOrigin = 0;

    std::unique_ptr<InputRecorder> m_recorder;
    std::int64_t m_recordOrigin = 0;
    std::array<float, kAxisCount> m_recorded{};

    std::vector<std::string> m_warnedNames;
};

}  // namespace packages
