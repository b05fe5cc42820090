#pragma once
// The edges of a level, in world units, for the camera to keep its view inside. The shared
// level template's camera is bounded to a 24 × 12 level; a wider or taller level places one
// of these (with its edges as properties) and it moves the main camera's boundaries there
// when the level is created.
#include "engine/core/component.hpp"

namespace game {

class LevelBounds final : public engine::Component {
public:
    float left = 0.0f;
    float right = 24.0f;
    float bottom = 0.0f;
    float top = 12.0f;

    void awake() override;
    void start() override;

private:
    bool apply(bool lastChance);
    bool m_applied = false;
};

void registerLevelBounds(engine::ComponentRegistry& registry);

}  // namespace game
