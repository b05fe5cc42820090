#pragma once
// An enemy that walks between two markers at `speed` world units per second, mirrored
// horizontally at each end so it faces the way it walks.
#include "game/mechanisms/marker_shuttle.hpp"

namespace game {

class WalkingEnemy final : public MarkerShuttle {
public:
    float speed = 1.0f;

    void start() override;
    void update() override;

private:
    void arrivedAtFirst() override { mirror(); }
    void arrivedAtSecond() override { mirror(); }
    void mirror();
};

}  // namespace game
