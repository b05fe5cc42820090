#pragma once
// The stamina store's own display: the count beside its maximum and the time to the next
// life, which counts down while stamina is below the maximum (the store refills over real
// time, also while the game is closed). Labels are redrawn only when what they show changes.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <string>

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

namespace packages {
class LivesManager;
}

namespace game {

class StaminaDisplay : public engine::Component {
public:
    engine::Ref<packages::LivesManager> livesManager;
    engine::Ref<engine::Text> countText;  // "3/5"
    engine::Ref<engine::Text> timeText;   // "12:34" to the next life
    std::string fullText = "已满";
    std::string unlimitedText = "无限";

    void update() override;

private:
    int m_shownCount = -1;
    int m_shownMax = -1;
    long long m_shownSeconds = -2;  // -1: full, -3: unlimited
    int m_shownRevision = -1;       // the language the words were written in
};

void registerStaminaDisplay(engine::ComponentRegistry& registry);

}  // namespace game
