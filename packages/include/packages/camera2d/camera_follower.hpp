#pragma once
// The 2D camera package: a follower on the main camera with a list of targets and per-axis
// follow smoothing, numeric level boundaries that keep the view inside the level, and scene
// enter/exit transitions (a fade) that report the end of the exit exactly once.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Camera;
class GameObject;
}

namespace packages {

/// One entry of the follower's target list: what to follow and how much it pulls.
struct CameraTarget {
    engine::Ref<engine::GameObject> target;
    float influenceHorizontal = 1.0f;
    float influenceVertical = 1.0f;
};

/// Sits on the camera object. Each frame (after Update) it moves the camera towards the
/// weighted centre of its active targets; a smoothness of 0 jumps there, larger values take
/// about that many seconds (smooth-damp in game time). Boundaries on the same object clamp
/// the result.
class CameraFollower : public engine::Component {
public:
    std::vector<CameraTarget> targets;
    float horizontalFollowSmoothness = 0.15f;
    float verticalFollowSmoothness = 0.15f;
    engine::Vec2 offset;

    /// The follower on the main camera, or null.
    static CameraFollower* main();

    /// Jumps to the targets at once (a level start).
    void centreOnTargets();

    void start() override;
    void lateUpdate() override;

private:
    bool targetPoint(engine::Vec2& point) const;
    engine::Vec2 m_velocity;
};

/// Level edges in world units; the view is kept inside the enabled ones. A level narrower
/// (or lower) than the view is centred between its edges.
class NumericBoundaries : public engine::Component {
public:
    bool useLeftBoundary = true;
    float leftBoundary = -10.0f;
    bool useRightBoundary = true;
    float rightBoundary = 10.0f;
    bool useTopBoundary = true;
    float topBoundary = 10.0f;
    bool useBottomBoundary = true;
    float bottomBoundary = -10.0f;

    /// The camera position that keeps a view of half-size `halfExtent` inside the edges.
    engine::Vec2 clamp(engine::Vec2 position, engine::Vec2 halfExtent) const;
};

/// Scene enter and exit fades over everything, in unscaled time (they run while the game is
/// paused). Without a render system nothing is drawn but the timing is the same.
class CameraTransitions : public engine::Component {
public:
    float enterDuration = 0.3f;
    float exitDuration = 0.3f;
    engine::Color color{0.0f, 0.0f, 0.0f, 1.0f};
    bool enterOnStart = true;

    /// Plays the exit on the main camera's transitions and calls `ended` once when it is over;
    /// with no transitions in the scene `ended` runs at the start of the next frame.
    static void playExit(std::function<void()> ended);

    void enter();
    void exit(std::function<void()> ended);
    /// 0 = clear, 1 = fully covered.
    float coverage() const { return m_coverage; }
    bool isExiting() const { return m_exiting; }

    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void showOverlay();
    void hideOverlay();

    float m_coverage = 0.0f;
    float m_elapsed = 0.0f;
    bool m_entering = false;
    bool m_exiting = false;
    std::vector<std::function<void()>> m_ended;
    std::uint64_t m_overlay = 0;
};

void registerCamera2dComponents(engine::ComponentRegistry& registry);

}  // namespace packages
