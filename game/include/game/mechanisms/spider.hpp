#pragma once
// A spider that climbs between two markers at 1 unit per second. At `pos1` it flips upside
// down and its animation stops; at `pos2` it flips back and animates again, so it plays its
// animation only on the way from `pos2` to `pos1` and hangs still on the way back.
#include "game/mechanisms/marker_shuttle.hpp"

namespace engine {
class Animator;
}

namespace game {

class Spider final : public MarkerShuttle {
public:
    static constexpr float kSpeed = 1.0f;

    engine::Animator* animator() const;

    void start() override;
    void update() override;

private:
    void arrivedAtFirst() override;
    void arrivedAtSecond() override;
    void flip();

    engine::Ref<engine::Animator> m_animator;
};

}  // namespace game
