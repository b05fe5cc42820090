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
//   expect win stars 3          # must be the last command
//
// Conditions: x>N, x<N, y>N, y<N of the controlled character, `grounded`, `won`. Every wait
// fails after `timeout` seconds (default 20, set with `timeout N`).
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
};

struct SolutionCommand {
    enum class Kind { Control, Move, Jump, WaitSeconds, WaitUntil, Timeout, ExpectWin };
    enum class Condition { None, XAbove, XBelow, YAbove, YBelow, Grounded, Won };
    Kind kind = Kind::Move;
    int line = 0;
    std::string text;         // the command as written, for messages
    Character character = Character::Fire;
    float horizontal = 0.0f;  // Move: -1, 0 or 1
    Condition condition = Condition::None;
    float value = 0.0f;       // seconds, a coordinate or a star count
    bool releaseAfter = false;  // `hold ... until`: stop once the condition holds
};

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
    /// Why it failed, or "win stars=N" once won.
    const std::string& message() const { return m_message; }

private:
    bool conditionHolds(const SolutionCommand& command) const;
    void fail(const SolutionCommand& command, const std::string& reason);

    SolutionScript m_script;
    SolverWorld* m_world;
    packages::VirtualJoystick* m_joystick;
    std::size_t m_next = 0;
    double m_commandStart = -1.0;
    double m_timeout = 20.0;
    bool m_jumpPulsed = false;
    bool m_swapPressed = false;
    Status m_status = Status::Running;
    std::string m_message;
};

}  // namespace game
