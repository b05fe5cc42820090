#pragma once
// Puts the keyboard and gamepad focus on a page's main button when the page opens, so the
// first arrow press lands there and Enter (or the south button) takes it.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Selectable;
}

namespace game {

class PageFocus : public engine::Component {
public:
    engine::Ref<engine::Selectable> firstSelected;

    void onEnable() override;
    void lateUpdate() override;

private:
    bool m_pending = false;
};

void registerPageFocus(engine::ComponentRegistry& registry);

}  // namespace game
