#pragma once
// A spider that climbs between two markers at 1 unit per second. At `pos1` it flips upside
// down and its animation stops; at `pos2` it flips back and animates again, so it plays its
// animation only on the way from `pos2` to `pos1` and hangs still on the way back.
#include "game/mechanisms/marker_shuttle.hpp"

namespace engine {
class Animator;
class LineRenderer;
}

namespace game {

class Spider final : public MarkerShuttle {
public:
    static constexpr float kSpeed = 1.0f;
    /// How far above its higher stop the thread a spider hangs by begins: far enough to run
    /// up into the ceiling (drawn behind the ground, it vanishes there) or off the screen.
    static constexpr float kThreadAbove = 30.0f;

    engine::Animator* animator() const;

    void start() override;
    void update() override;

private:
    void arrivedAtFirst() override;
    void arrivedAtSecond() override;
    void flip();
    /// Hangs the thread (a line renderer on the spider, when it has one) from high above the
    /// higher stop down to the spider.
    void drawThread();

    engine::Ref<engine::Animator> m_animator;
    engine::Ref<engine::LineRenderer> m_thread;
};

}  // namespace game
