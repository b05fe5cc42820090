#pragma once
// A splash button that enters the game: the scene with build index 1 (the home scene).
#include "engine/core/component.hpp"

namespace engine {
class ComponentRegistry;
}

namespace game {

class SplashController : public engine::Component {
public:
    static constexpr int kGameSceneIndex = 1;

    void doJoinGame();
};

void registerSplashController(engine::ComponentRegistry& registry);

}  // namespace game
