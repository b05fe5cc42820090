#pragma once
// Solution scripts: how a level is won, written as closed-loop commands that drive the game
// only through the virtual joystick and the swap button, as a player would.
//
//   # Forest1
//   control fire
//   hold right until x>12.5     # right until the controlled character passes x = 12.5
//   jump
//   wait grounded
//   right                       # keep running right (no wait)
//   wait until x>20
//   stop
//   wait 0.5                    # seconds of game time
//   control ice
//   expect win stars 3          # once; after it only the page commands below
//   click Next                  # the active button named "Next", pressed with the mouse
//   wait scene Forest2
//
// Conditions: x>N, x<N, y>N, y<N of the controlled character, `grounded`, `won`. Every wait
// fails after `timeout` seconds of real time (default 20, set with `timeout N`), so a run
// never hangs on a paused game.
//
// Page commands, timed in real seconds since pages stop the game's clock: `click NAME` (waits
// until a button of that object name is shown and usable, then clicks its centre), `key NAME`
// (taps a key: Up, Down, Left, Right, Enter, Space, P, Escape), `wait page NAME` (the page
// switcher shows that page), `wait scene NAME` (that scene runs), `wait real N`.
//
// `set KEY N` stores the whole number N under the saved key KEY and announces it as a coin
// change, so displays show it (`set HasPetF 1` starts a level with a fire pet carried).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packages {
class VirtualJoystick;
}

namespace game {

enum class Character { Fire, Ice };

/// What the runner needs to see and do in the game.
class SolverWorld {
public:
    virtual ~SolverWorld() = default;
    virtual Character controlled() const = 0;
    /// Presses the swap button for one frame (through the same path as the player's press).
    virtual void pressSwap() = 0;
    virtual float x(Character character) const = 0;
    virtual float y(Character character) const = 0;
    virtual bool grounded(Character character) const = 0;
    virtual bool won() const = 0;
    /// Stars of the finished level (valid once won).
    virtual int stars() const = 0;
    /// Game time in seconds (the scaled clock).
    virtual double time() const = 0;

    // The pages, for page commands. A world without pages has none to click or wait for.
    /// Starts a click on the shown, usable button with this object name; false when there is
    /// none yet (or a click is still under way).
    virtual bool clickButton(std::string_view /*name*/) { return false; }
    /// Starts a tap of a key by name; false while another tap is under way.
    virtual bool tapKey(std::string_view /*name*/) { return false; }
    /// The page the page switcher shows.
    virtual std::string page() const { return {}; }
    /// The running scene.
    virtual std::string scene() const { return {}; }
    /// Real seconds (unaffected by the time scale).
    virtual double realTime() const { return time(); }
    /// Stores `value` under the saved key; false when this world has no saved data.
    virtual bool setSaved(std::string_view /*key*/, int /*value*/) { return false; }
};

struct SolutionCommand {
    enum class Kind { Control, Move, Jump, WaitSeconds, WaitUntil, Timeout, ExpectWin, Click, Key, WaitPage, WaitScene, WaitReal, Set };
    enum class Condition { None, XAbove, XBelow, YAbove, YBelow, Grounded, Won };
    Kind kind = Kind::Move;
    int line = 0;
    std::string text;         // the command as written, for messages
    std::string name;         // Click, Key, WaitPage, WaitScene, Set: the button, key, page, scene or saved key
    Character character = Character::Fire;
    float horizontal = 0.0f;  // Move: -1, 0 or 1
    Condition condition = Condition::None;
    float value = 0.0f;       // seconds, a coordinate or a star count
    int number = 0;           // Set: the value stored
    bool releaseAfter = false;  // `hold ... until`: stop once the condition holds
};

/// The keys a `key` command may tap.
inline constexpr std::string_view kSolutionKeys[] = {"Up", "Down", "Left", "Right", "Enter", "Space", "P", "Escape"};
bool isKeyName(std::string_view name);

class SolutionScript {
public:
    /// Parses a script; nullopt with `error` = "<source>:<line>: <reason>" on any bad line.
    static std::optional<SolutionScript> parse(std::string_view text, std::string_view sourceName, std::string& error);
    const std::vector<SolutionCommand>& commands() const { return m_commands; }

private:
    std::vector<SolutionCommand> m_commands;
};

/// Runs a script frame by frame: call `update` once per frame before the engine steps.
class SolutionRunner {
public:
    enum class Status { Running, Won, Failed };

    SolutionRunner(SolutionScript script, SolverWorld& world, packages::VirtualJoystick& joystick);

    Status update();
    Status status() const { return m_status; }
    /// Why it failed, or "win stars=N" once won (the script has run to its end).
    const std::string& message() const { return m_message; }

private:
    bool conditionHolds(const SolutionCommand& command) const;
    static bool onRealTime(const SolutionCommand& command);
    void fail(const SolutionCommand& command, const std::string& reason);

    SolutionScript m_script;
    SolverWorld* m_world;
    packages::VirtualJoystick* m_joystick;
    std::size_t m_next = 0;
    double m_commandStart = -1.0;      // on the command's own clock
    double m_commandStartReal = -1.0;  // timeouts
    double m_timeout = 20.0;
    bool m_jumpPulsed = false;
    bool m_swapPressed = false;
    Status m_status = Status::Running;
    std::string m_message;
};

}  // namespace game
