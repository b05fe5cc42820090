#pragma once
// One button of the level grid: its number, a lock over a level not yet open, and the star
// row of a passed level with its best stars. Pressing an open level records it and opens the
// ready panel.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class SelectLevel : public engine::Component {
public:
    static constexpr const char* kReadyPage = "ReadyPage";

    // Scene settings; every part may be absent.
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> lockObj;
    engine::Ref<engine::GameObject> starObj;
    engine::Ref<engine::Text> lvText;
    engine::Ref<engine::GameObject> star1;
    engine::Ref<engine::GameObject> star2;
    engine::Ref<engine::GameObject> star3;
    int level = 0;

    void start() override;

    /// Shows the saved state of the level (lock, star row and stars).
    void refresh();
    /// `level` = levelIndex, shown on the label.
    void init(int levelIndex);
    void updateId();
    /// The press: an open level is recorded as the current one and the ready panel opens.
    void selectLv();
};

void registerSelectLevel(engine::ComponentRegistry& registry);

}  // namespace game
