#pragma once
// The home screen's Play button while the home scene has no world map: it starts the level
// after the highest one won (or the highest this build has) the way the map's ready panel
// does. Starting costs GameConfig::kStaminaCost stamina; without it, a toast says so and the
// refill page opens, and nothing is saved.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <string_view>

namespace engine {
class ComponentRegistry;
}

namespace packages {
class LivesManager;
}

namespace game {

class NextLevelPlay : public engine::Component {
public:
    static constexpr std::string_view kNoStamina = "你的体力已经用光了，请等待体力恢复或者购买体力";

    engine::Ref<packages::LivesManager> livesManager;

    /// The level Play starts.
    int nextLevel() const;
    void play();
};

void registerNextLevelPlay(engine::ComponentRegistry& registry);

}  // namespace game
