#pragma once
// The gift boxes' buttons on the daily-mission tab: opening a ready box pays its gold, hides
// the box and shows its reward panel; the panel's button closes it again.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <vector>

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace game {

class GiftBoxes : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> panelbox;  // a reward panel per box

    /// Opens box `index` (0..3) when its points are reached and it is still closed;
    /// otherwise nothing happens.
    void hopQua(int index);
    void okPanelBox(int index);
};

void registerGiftBoxes(engine::ComponentRegistry& registry);

}  // namespace game
