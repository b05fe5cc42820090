#pragma once
// The solution runner's view of a running level: the session manager and the two characters,
// and the swap button pressed the way a finger would (down for two frames, so it reads Held).
#include "game/session/solution_script.hpp"

namespace engine {
class Engine;
}

namespace game {

class LevelSolverWorld final : public SolverWorld {
public:
    explicit LevelSolverWorld(engine::Engine& engine) : m_engine(&engine) {}

    /// Call once per frame before the runner's update (it releases the swap button in time).
    void frame();

    Character controlled() const override;
    void pressSwap() override;
    float x(Character character) const override;
    float y(Character character) const override;
    bool grounded(Character character) const override;
    bool won() const override;
    int stars() const override;
    double time() const override;

private:
    engine::Engine* m_engine;
    int m_swapFramesLeft = 0;
};

}  // namespace game
