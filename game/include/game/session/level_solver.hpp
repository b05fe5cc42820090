#pragma once
// The solution runner's view of a running level: the session manager and the two characters,
// the swap button pressed the way a finger would (down for two frames, so it reads Held), and
// the level's pages, whose buttons it clicks with the mouse (down one frame, up the next).
#include "game/session/solution_script.hpp"

#include "engine/core/math.hpp"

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
    bool clickButton(std::string_view name) override;
    bool tapKey(std::string_view name) override;
    std::string page() const override;
    std::string scene() const override;
    double realTime() const override;
    bool setSaved(std::string_view key, int value) override;

private:
    engine::Engine* m_engine;
    int m_swapFramesLeft = 0;
    int m_clickFramesLeft = 0;  // 2: press next frame, 1: release next frame
    engine::Vec2 m_clickAt;     // window pixels
    int m_keyFramesLeft = 0;    // as the click
    int m_key = 0;              // engine::Key
};

}  // namespace game
