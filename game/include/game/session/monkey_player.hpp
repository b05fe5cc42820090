#pragma once
// Seeded random play for robustness runs: each frame it may move, jump, swap, tap a key
// (pause, back, menu keys) or click any usable button on screen, the way a restless player
// would. The same seed gives the same run. When play has left the level it started in for a
// while (a Home button, a next level), it loads that level again so the run stays in it.
#include "game/session/level_solver.hpp"

#include <cstdint>
#include <random>
#include <string>

namespace packages {
class VirtualJoystick;
}

namespace game {

class MonkeyPlayer {
public:
    /// Frames spent outside the starting level before it is loaded again.
    static constexpr int kFramesAwayBeforeReturn = 600;

    MonkeyPlayer(engine::Engine& engine, LevelSolverWorld& world, packages::VirtualJoystick& joystick,
                 std::uint64_t seed, std::string level);

    /// Chooses this frame's input; call after `world.frame()` and before the engine step.
    void update();

    long long clicks() const { return m_clicks; }
    long long keyTaps() const { return m_keyTaps; }
    long long swaps() const { return m_swaps; }
    long long returns() const { return m_returns; }

private:
    bool chance(double probability);
    void clickSomeButton();

    engine::Engine* m_engine;
    LevelSolverWorld* m_world;
    packages::VirtualJoystick* m_joystick;
    std::mt19937_64 m_random;
    std::string m_level;
    int m_moveFramesLeft = 0;
    int m_jumpFramesLeft = 0;
    int m_framesAway = 0;
    long long m_clicks = 0;
    long long m_keyTaps = 0;
    long long m_swaps = 0;
    long long m_returns = 0;
};

}  // namespace game
