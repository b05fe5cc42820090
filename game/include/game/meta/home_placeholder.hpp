#pragma once
// The home screen until the world map arrives: a Play button for the highest unlocked level
// and a ready page (the one "replay" opens) for the level last played. Starting a level costs
// one stamina, as on the map; a level that is not in this build yet is never charged for.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <string>

namespace engine {
class Text;
}

namespace packages {
class LivesManager;
}

namespace game {

class HomePlaceholder : public engine::Component {
public:
    // Scene settings.
    engine::Ref<packages::LivesManager> livesManager;
    engine::Ref<engine::Text> playText;    // the Play button's label on the home page
    engine::Ref<engine::Text> readyText;   // the ready page's level title
    engine::Ref<engine::Text> staminaText;

    /// The level Play starts: the one after the highest won, or the highest this build has.
    int highestPlayable() const;

    /// Starts the highest playable level.
    void play();
    /// Starts the level last played (the ready page).
    void playCurrent();

    void start() override;
    void update() override;

private:
    void startLevel(int level);
    int m_shownLives = -1;
    std::string m_shownCountdown;
};

void registerHomePlaceholder(engine::ComponentRegistry& registry);

}  // namespace game
