#pragma once
// Two small scene loaders: one after a countdown of real time, one on a button press.
#include "engine/core/component.hpp"

#include <string>

namespace game {

/// Loads `NextScenes` 5 s of real time after it is enabled (also while the game is paused),
/// or at once on Next.
class LoadingScenesControll : public engine::Component {
public:
    std::string nextScenes;
    float countTime = 5.0f;

    void next();
    void onEnable() override;
    void update() override;
};

/// Loads `GotoSceneName` when its button is pressed.
class GotoSceneButtonController : public engine::Component {
public:
    std::string gotoSceneName;

    void onButtonPressed();
};

void registerSceneTimers(engine::ComponentRegistry& registry);

}  // namespace game
