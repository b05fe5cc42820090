/*
 * Checks the solution script language in two ways: running scripts against a simple simulated
 * world, and parsing faulty ones for their error messages. In a run, the runner turns commands
 * into joystick axes, swap presses and button clicks; FakeWorld reads the same joystick, moves its
 * bodies and reports positions, page and clocks back. Both must therefore share one joystick,
 * taken from the engine of that run. No physics is involved, so outcomes follow from speed and
 * time alone.
 */
#include "game/session/solution_script.hpp"

#include "engine/core/engine.hpp"
#include "packages/joystick/virtual_joystick.hpp"

#include <gtest/gtest.h>

#include <map>

namespace game {
namespace {

// A flat world: whoever is controlled runs at 5 units/s along x, jumps 1 unit high for 0.5 s;
// the level is won once the fire character passes x = 10 and the ice character x = 4.
class FakeWorld : public SolverWorld {
public:
    explicit FakeWorld(packages::VirtualJoystick& joystick) : m_joystick(&joystick) {}

    // Advances the clocks, then applies a pending click, movement and finally a pending swap. With
    // the swap last, the character in control at the start of the frame still gets that frame's
    // movement. At 5 units/s a frame of 1/60 s moves it about 0.083 units.
    void frame(double dt) {
        // The win is judged on the positions of the previous frame, so the frame that crosses the
        // line still counts as game time.
        m_realTime += dt;
        // The victory page stops the game's clock; pages run on real time.
        if (!won()) m_time += dt;
        if (m_clickPending) {
            // Compared as text, since comparing two char pointers would compare addresses. Only
            // Next changes the scene; a click on Home is consumed without effect.
            if (m_clickPending == std::string("Next")) m_scene = "Level2";
            m_clickPending = nullptr;
        }
        Body& body = m_bodies[m_controlled == Character::Fire ? 0 : 1];
        body.x += static_cast<float>(m_joystick->axis(packages::Axis::Horizontal) * 5.0 * dt);
        // A new jump needs the last one to be over. From 0.5 s the air time falls below zero and
        // keeps falling, which still counts as standing.
        if (m_joystick->axis(packages::Axis::Jump) >= 1.0f && body.airTime <= 0.0) body.airTime = 0.5;
        body.airTime -= dt;
        if (m_swapPending) {
            m_controlled = m_controlled == Character::Fire ? Character::Ice : Character::Fire;
            m_swapPending = false;
            ++swaps;
        }
    }

    Character controlled() const override { return m_controlled; }
    // Only a flag, so several presses within one frame swap once.
    void pressSwap() override { m_swapPending = true; }
    float x(Character who) const override { return m_bodies[who == Character::Fire ? 0 : 1].x; }
    float y(Character who) const override { return m_bodies[who == Character::Fire ? 0 : 1].airTime > 0.0 ? 1.0f : 0.0f; }
    bool grounded(Character who) const override { return y(who) == 0.0f; }
    // Worked out from the positions on each call and not latched: walking back over a line would
    // undo the win and restart the game clock.
    bool won() const override { return m_bodies[0].x > 10.0f && m_bodies[1].x > 4.0f; }
    int stars() const override { return 3; }
    double time() const override { return m_time; }
    // Accepts one click at a time, and only on the victory page. An unknown name leaves nothing
    // pending and returns false. The click takes effect in the next frame, not here.
    bool clickButton(std::string_view name) override {
        if (m_clickPending || page() != "VicPage") return false;
        for (const char* button : {"Next", "Home"}) {
            if (name == button) m_clickPending = button;
        }
        return m_clickPending != nullptr;
    }
    std::string page() const override { return won() ? "VicPage" : "GamePage"; }
    std::string scene() const override { return m_scene; }
    double realTime() const override { return m_realTime; }
    bool setSaved(std::string_view key, int value) override {
        if (!hasSavedData) return false;
        saved[std::string(key)] = value;
        return true;
    }

    int swaps = 0;
    bool hasSavedData = true;
    std::map<std::string, int> saved;

private:
    struct Body {
        float x = 0.0f;
        double airTime = 0.0;
    };
    packages::VirtualJoystick* m_joystick;
    // Index 0 is the fire character, 1 the ice character; the accessors and the win test rely on
    // this order.
    Body m_bodies[2];
    Character m_controlled = Character::Fire;
    bool m_swapPending = false;
    double m_time = 0.0;
    double m_realTime = 0.0;
    // Null means no click is waiting. It points at string literals from clickButton, never at the
    // caller's text, so it stays valid until the next frame.
    const char* m_clickPending = nullptr;
    std::string m_scene = "Level1";
};

struct RunCase {
    const char* name;
    const char* script;
    SolutionRunner::Status status;
    const char* message;
};

TEST(SolutionScript, RunsThroughTheJoystickAndSwapButton) {
    const RunCase cases[] = {
        {"full route",
         "control fire\nhold right until x>10.5\njump\nwait grounded\ncontrol ice\nright\nwait until x>4.5\nstop\n"
         "expect win stars 3\n",
         SolutionRunner::Status::Won, "win stars=3"},
        {"wrong stars", "hold right until x>11\ncontrol ice\nhold right until x>5\nexpect win stars 2\n",
         SolutionRunner::Status::Failed, "line 4 (expect win stars 2): won with 3 stars"},
        {"never wins", "timeout 3\nhold right until x>10.5\nexpect win stars 3\n", SolutionRunner::Status::Failed,
         "line 3 (expect win stars 3): timed out after 3 s"},
        {"unreachable", "timeout 1\nhold left until x>3\nexpect win stars 3\n", SolutionRunner::Status::Failed,
         "line 2 (hold left until x>3): timed out"},
        // After the win the game's clock stands still: page commands run on real time.
        {"next level", "hold right until x>11\ncontrol ice\nhold right until x>5\nexpect win stars 3\n"
                       "wait real 0.5\nclick Next\nwait scene Level2\n",
         SolutionRunner::Status::Won, "win stars=3"},
        {"frozen clock", "timeout 3\nhold right until x>11\ncontrol ice\nhold right until x>5\nwait until x>1000\n"
                         "expect win stars 3\n",
         SolutionRunner::Status::Failed, "line 5 (wait until x>1000): timed out after 3 s"},
        {"no such button", "timeout 3\nhold right until x>11\ncontrol ice\nhold right until x>5\nexpect win stars 3\n"
                           "click Quit\n",
         SolutionRunner::Status::Failed, "line 6 (click Quit): timed out after 3 s"},
    };
    for (const RunCase& item : cases) {
        SCOPED_TRACE(item.name);
        engine::Engine engine;
        packages::VirtualJoystick& joystick = packages::VirtualJoystick::of(engine);
        FakeWorld world(joystick);
        std::string error;
        auto script = SolutionScript::parse(item.script, "test.solution", error);
        ASSERT_TRUE(script) << error;
        SolutionRunner runner(std::move(*script), world, joystick);
        // The runner sets the joystick before the world reads it in the same turn. The cap of 3600
        // turns, 60 s of simulated time, stops a script that neither wins nor fails.
        for (int frame = 0; frame < 60 * 60 && runner.update() == SolutionRunner::Status::Running; ++frame) {
            engine.step();
            world.frame(1.0 / 60.0);
        }
        EXPECT_EQ(runner.status(), item.status);
        // Matched as a part of the message, so a case may leave out details such as the seconds of
        // a timeout.
        EXPECT_NE(runner.message().find(item.message), std::string::npos) << runner.message();
    }
}

TEST(SolutionScript, SetStoresASavedValueOrFailsWithoutSavedData) {
    for (bool hasSavedData : {true, false}) {
        SCOPED_TRACE(hasSavedData);
        engine::Engine engine;
        packages::VirtualJoystick& joystick = packages::VirtualJoystick::of(engine);
        FakeWorld world(joystick);
        world.hasSavedData = hasSavedData;
        std::string error;
        auto script = SolutionScript::parse("set HasPetF 1\nset PetI -2\nexpect win stars 3\n", "s.solution", error);
        ASSERT_TRUE(script) << error;
        SolutionRunner runner(std::move(*script), world, joystick);
        runner.update();
        if (hasSavedData) {
            EXPECT_EQ(world.saved, (std::map<std::string, int>{{"HasPetF", 1}, {"PetI", -2}}));
            EXPECT_EQ(runner.status(), SolutionRunner::Status::Running);  // waiting for the win
        } else {
            EXPECT_EQ(runner.status(), SolutionRunner::Status::Failed);
            EXPECT_NE(runner.message().find("line 1 (set HasPetF 1): no saved data"), std::string::npos) << runner.message();
        }
    }
}

TEST(SolutionScript, BadLinesNameTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"control water\nexpect win stars 3", "s.solution:1: cannot read 'control water'"},
        {"hold right until z>3\nexpect win stars 3", "s.solution:1: unknown condition 'z>3'"},
        {"wait soon\nexpect win stars 3", "s.solution:1: 'wait' takes seconds"},
        {"right\n", "s.solution:1: a solution has an 'expect win stars N'"},
        {"expect win stars 4", "s.solution:1: stars are 0 to 3"},
        {"expect win stars 3\nright", "s.solution:2: only page commands"},
        {"click\nexpect win stars 3", "s.solution:1: cannot read 'click'"},
        {"key Home\nexpect win stars 3", "s.solution:1: cannot read 'key Home'"},
        {"expect win stars 3\nwait real soon", "s.solution:2: 'wait real' takes seconds"},
        {"set HasPetF one\nexpect win stars 3", "s.solution:1: 'set' takes a saved key and a whole number"},
        {"set HasPetF 1x\nexpect win stars 3", "s.solution:1: 'set' takes a saved key and a whole number"},
        {"set HasPetF\nexpect win stars 3", "s.solution:1: cannot read 'set HasPetF'"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.text);
        std::string error;
        EXPECT_FALSE(SolutionScript::parse(item.text, "s.solution", error));
        EXPECT_NE(error.find(item.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace game
