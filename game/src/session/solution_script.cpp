/*
 * Reads a written level solution and plays it back. SolutionScript::parse() turns each non-empty
 * line into one SolutionCommand and stops at the first bad line. SolutionRunner::update(), called
 * once per frame, works through the commands in order, reading the game through SolverWorld and
 * steering through the virtual joystick, until the status becomes Won or Failed. m_next and the
 * start times of the current command are its memory between frames. Page commands may follow
 * 'expect win', so a script can go on through menus after the level.
 */
#include "game/session/solution_script.hpp"

#include "packages/joystick/virtual_joystick.hpp"

#include <charconv>
#include <cmath>
#include <sstream>

namespace game {

namespace {

// The whole text has to be a number, so "3s" fails, as does an empty text. from_chars also reads
// "inf" and "nan", which isfinite() turns away. On failure out may already have been changed.
bool parseFloat(std::string_view text, float& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc{} && end == text.data() + text.size() && std::isfinite(out);
}

// "x>12.5", "y<3", "grounded", "won".
bool parseCondition(std::string_view text, SolutionCommand& command) {
    using Condition = SolutionCommand::Condition;
    if (text == "grounded") {
        command.condition = Condition::Grounded;
        return true;
    }
    if (text == "won") {
        command.condition = Condition::Won;
        return true;
    }
    // The shortest comparison has three characters, such as "x>3". Spaces are not allowed inside
    // it, because the line has already been split into words.
    if (text.size() < 3 || (text[0] != 'x' && text[0] != 'y') || (text[1] != '>' && text[1] != '<')) return false;
    bool isX = text[0] == 'x';
    bool above = text[1] == '>';
    command.condition = isX ? (above ? Condition::XAbove : Condition::XBelow) : (above ? Condition::YAbove : Condition::YBelow);
    // For "x>12.5" the condition is XAbove and the text from index 2 on gives 12.5.
    return parseFloat(text.substr(2), command.value);
}

}  // namespace

bool isKeyName(std::string_view name) {
    for (std::string_view known : kSolutionKeys) {
        if (known == name) return true;
    }
    return false;
}

// Returns nothing on failure, with error set to source, line number and reason. Success requires
// exactly one 'expect win stars N'.
std::optional<SolutionScript> SolutionScript::parse(std::string_view text, std::string_view sourceName, std::string& error) {
    using Kind = SolutionCommand::Kind;
    SolutionScript script;
    std::istringstream lines{std::string(text)};
    std::string raw;
    int lineNumber = 0;
    // Reads lineNumber by reference, so the message names the line being read when it is called.
    auto bad = [&](const std::string& reason) {
        error = std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " + reason;
        return std::nullopt;
    };
    bool expectSeen = false;
    while (std::getline(lines, raw)) {
        ++lineNumber;
        // A '#' starts a comment anywhere in the line, so a button or page name cannot contain
        // one.
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string word; words >> word;) parts.push_back(word);
        if (parts.empty()) continue;
        SolutionCommand command;
        command.line = lineNumber;
        // Keeps the line as written, without its outer blanks, for error messages and for names
        // with spaces. The trailing '\r' of a Windows line ending has to go too, or such names
        // would never match.
        command.text = line.substr(line.find_first_not_of(" \t"));
        while (!command.text.empty() && (command.text.back() == ' ' || command.text.back() == '\t' || command.text.back() == '\r')) {
            command.text.pop_back();
        }
        const std::string& verb = parts[0];
        // Everything after the verb (and after "wait page"/"wait scene"), spaces included.
        auto rest = [&](std::size_t skipped) {
            // Skips one word per round. In "click Play Again" with one word skipped, at moves from
            // 0 to 5 and then to 6, which leaves "Play Again".
            std::size_t at = 0;
            for (std::size_t i = 0; i < skipped; ++i) {
                at = command.text.find_first_not_of(" \t", at);
                at = command.text.find_first_of(" \t", at);
            }
            at = command.text.find_first_not_of(" \t", at);
            return at == std::string::npos ? std::string() : command.text.substr(at);
        };
        const bool pageCommand = verb == "click" || verb == "key" || (verb == "wait" && parts.size() >= 2 &&
                                                     (parts[1] == "page" || parts[1] == "scene" || parts[1] == "real"));
        // This also turns away a second 'expect', since that is not a page command.
        if (expectSeen && !pageCommand) return bad("only page commands (click, key, wait page/scene/real) may follow 'expect win'");
        if (verb == "click" && parts.size() >= 2) {
            command.kind = Kind::Click;
            command.name = rest(1);
        } else if (verb == "key" && parts.size() == 2 && isKeyName(parts[1])) {
            command.kind = Kind::Key;
            command.name = parts[1];
        } else if (verb == "wait" && parts.size() >= 3 && (parts[1] == "page" || parts[1] == "scene")) {
            command.kind = parts[1] == "page" ? Kind::WaitPage : Kind::WaitScene;
            command.name = rest(2);
        } else if (verb == "wait" && parts.size() == 3 && parts[1] == "real") {
            command.kind = Kind::WaitReal;
            if (!parseFloat(parts[2], command.value) || command.value < 0.0f) return bad("'wait real' takes seconds");
        } else if (verb == "control" && parts.size() == 2 && (parts[1] == "fire" || parts[1] == "ice")) {
            command.kind = Kind::Control;
            command.character = parts[1] == "fire" ? Character::Fire : Character::Ice;
        } else if ((verb == "right" || verb == "left" || verb == "stop") && parts.size() == 1) {
            command.kind = Kind::Move;
            command.horizontal = verb == "right" ? 1.0f : verb == "left" ? -1.0f : 0.0f;
        } else if (verb == "hold" && parts.size() == 4 && (parts[1] == "right" || parts[1] == "left") && parts[2] == "until") {
            // 'hold' is a wait that sets the direction at its start and, through releaseAfter,
            // lets go at its end.
            command.kind = Kind::WaitUntil;
            command.horizontal = parts[1] == "right" ? 1.0f : -1.0f;
            command.releaseAfter = true;
            if (!parseCondition(parts[3], command)) return bad("unknown condition '" + parts[3] + "'");
        } else if (verb == "jump" && parts.size() == 1) {
            command.kind = Kind::Jump;
        } else if (verb == "wait" && parts.size() == 2 && parts[1] == "grounded") {
            command.kind = Kind::WaitUntil;
            command.condition = SolutionCommand::Condition::Grounded;
            command.horizontal = NAN;  // keep the current horizontal input
        } else if (verb == "wait" && parts.size() == 3 && parts[1] == "until") {
            command.kind = Kind::WaitUntil;
            command.horizontal = NAN;
            if (!parseCondition(parts[2], command)) return bad("unknown condition '" + parts[2] + "'");
        } else if (verb == "wait" && parts.size() == 2) {
            command.kind = Kind::WaitSeconds;
            if (!parseFloat(parts[1], command.value) || command.value < 0.0f) return bad("'wait' takes seconds, 'grounded' or 'until <condition>'");
        } else if (verb == "set" && parts.size() == 3) {
            command.kind = Kind::Set;
            command.name = parts[1];
            const std::string& number = parts[2];
            auto [end, status] = std::from_chars(number.data(), number.data() + number.size(), command.number);
            if (status != std::errc{} || end != number.data() + number.size()) return bad("'set' takes a saved key and a whole number");
        } else if (verb == "timeout" && parts.size() == 2) {
            command.kind = Kind::Timeout;
            if (!parseFloat(parts[1], command.value) || command.value <= 0.0f) return bad("'timeout' takes a positive number of seconds");
        } else if (verb == "expect" && parts.size() == 4 && parts[1] == "win" && parts[2] == "stars") {
            command.kind = Kind::ExpectWin;
            // The range test comes before the cast to int, which then exposes fractions: 2.5
            // becomes 2 and no longer matches.
            if (!parseFloat(parts[3], command.value) || command.value < 0.0f || command.value > 3.0f ||
                command.value != static_cast<float>(static_cast<int>(command.value))) {
                return bad("stars are 0 to 3");
            }
            expectSeen = true;
        } else {
            return bad("cannot read '" + command.text + "'");
        }
        script.m_commands.push_back(std::move(command));
    }
    if (!expectSeen) {
        lineNumber = std::max(lineNumber, 1);
        return bad("a solution has an 'expect win stars N'");
    }
    return script;
}

SolutionRunner::SolutionRunner(SolutionScript script, SolverWorld& world, packages::VirtualJoystick& joystick)
    : m_script(std::move(script)), m_world(&world), m_joystick(&joystick) {}

// Asks about the character in control at this moment, so a swap during a wait changes whose
// position counts. The comparisons are strict: at exactly 12.5, neither x>12.5 nor x<12.5 holds.
bool SolutionRunner::conditionHolds(const SolutionCommand& command) const {
    using Condition = SolutionCommand::Condition;
    Character who = m_world->controlled();
    switch (command.condition) {
    case Condition::XAbove: return m_world->x(who) > command.value;
    case Condition::XBelow: return m_world->x(who) < command.value;
    case Condition::YAbove: return m_world->y(who) > command.value;
    case Condition::YBelow: return m_world->y(who) < command.value;
    case Condition::Grounded: return m_world->grounded(who);
    case Condition::Won: return m_world->won();
    case Condition::None: return true;
    }
    return true;
}

// Picks the commands whose elapsed time is taken from the real clock, as they work with menus,
// where game time may stand still.
bool SolutionRunner::onRealTime(const SolutionCommand& command) {
    using Kind = SolutionCommand::Kind;
    return command.kind == Kind::Click || command.kind == Kind::Key || command.kind == Kind::WaitPage || command.kind == Kind::WaitScene ||
           command.kind == Kind::WaitReal;
}

// Ends the run for good, since update() does nothing unless the status is Running. The joystick is
// released so that a held direction or jump does not outlast the script.
void SolutionRunner::fail(const SolutionCommand& command, const std::string& reason) {
    m_status = Status::Failed;
    m_message = "line " + std::to_string(command.line) + " (" + command.text + "): " + reason;
    m_joystick->releaseScripted();
}

SolutionRunner::Status SolutionRunner::update() {
    using Kind = SolutionCommand::Kind;
    if (m_status != Status::Running) return m_status;
    // A jump is a press of one frame; so is the swap button.
    if (m_jumpPulsed) {
        // Done before new commands run, so the press from the last update ends here. Two 'jump'
        // lines with no wait between them run in one frame and make a single press.
        m_joystick->setScriptedAxis(packages::Axis::Jump, 0.0f);
        m_jumpPulsed = false;
    }
    // Instant commands run in the same frame as the next one; waits hold the frame.
    while (m_next < m_script.commands().size()) {
        const SolutionCommand& command = m_script.commands()[m_next];
        const double now = onRealTime(command) ? m_world->realTime() : m_world->time();
        const double realNow = m_world->realTime();
        // A negative start marks a command not yet begun. Both clocks are noted once, on its first
        // frame, and later frames measure from there.
        if (m_commandStart < 0.0) {
            m_commandStart = now;
            m_commandStartReal = realNow;
        }
        const double elapsed = now - m_commandStart;
        bool done = false;
        switch (command.kind) {
        case Kind::Timeout:
            // Applies to each command from here on, not to the script as a whole.
            m_timeout = command.value;
            done = true;
            break;
        case Kind::Move:
            m_joystick->setScriptedAxis(packages::Axis::Horizontal, command.horizontal);
            done = true;
            break;
        case Kind::Jump:
            m_joystick->setScriptedAxis(packages::Axis::Jump, 1.0f);
            m_jumpPulsed = true;
            done = true;
            break;
        case Kind::Control:
            if (m_world->controlled() == command.character) {
                done = true;
                m_swapPressed = false;
            } else if (!m_swapPressed) {
                m_world->pressSwap();
                m_swapPressed = true;
            } else if (elapsed > 1.0) {
                fail(command, "the swap button did not hand control over");
                return m_status;
            }
            break;
        case Kind::WaitSeconds:
            done = elapsed >= command.value;
            break;
        case Kind::WaitUntil:
            // Elapsed time is exactly 0 on the first frame, because the start was set to the same
            // reading just above. NAN marks the waits that leave the direction alone.
            if (!std::isnan(command.horizontal) && elapsed == 0.0) {
                m_joystick->setScriptedAxis(packages::Axis::Horizontal, command.horizontal);
            }
            // Checked on the first frame too, so a condition that already holds ends the wait at
            // once.
            done = conditionHolds(command);
            if (done && command.releaseAfter) m_joystick->setScriptedAxis(packages::Axis::Horizontal, 0.0f);
            break;
        case Kind::ExpectWin:
            if (m_world->won()) {
                int stars = m_world->stars();
                // Released whether or not the stars match, as the level is over.
                m_joystick->releaseScripted();
                if (stars != static_cast<int>(command.value)) {
                    fail(command, "won with " + std::to_string(stars) + " stars");
                    return m_status;
                }
                m_message = "win stars=" + std::to_string(stars);
                done = true;
            }
            break;
        case Kind::Click:
            // Repeated each frame until the click is accepted, so a script need not wait for a
            // button to appear; a name that never appears ends in the timeout.
            done = m_world->clickButton(command.name);
            break;
        case Kind::Key:
            done = m_world->tapKey(command.name);
            break;
        case Kind::WaitPage:
            done = m_world->page() == command.name;
            break;
        case Kind::WaitScene:
            done = m_world->scene() == command.name;
            break;
        case Kind::WaitReal:
            done = elapsed >= command.value;
            break;
        case Kind::Set:
            if (!m_world->setSaved(command.name, command.number)) {
                fail(command, "no saved data to write");
                return m_status;
            }
            done = true;
            break;
        }
        if (!done) {
            // Timeouts count real time: a paused game (a page open) must not hold a run for ever.
            if (command.kind != Kind::WaitSeconds && command.kind != Kind::WaitReal && realNow - m_commandStartReal > m_timeout) fail(command, "timed out after " + std::to_string(static_cast<int>(m_timeout)) + " s");
            return m_status;
        }
        ++m_next;
        // Resets the start, so the next command takes its own reading from its own clock, even
        // within this same frame.
        m_commandStart = -1.0;
    }
    m_status = Status::Won;  // every command ran, 'expect win' among them
    return m_status;
}

}  // namespace game
