#include "game/core/page_focus.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/ui/selectable.hpp"

namespace game {

void PageFocus::onEnable() {
    // The page's widgets join the UI system as their own objects are enabled, after this one.
    m_pending = true;
}

void PageFocus::lateUpdate() {
    if (!m_pending) return;
    m_pending = false;
    if (firstSelected && firstSelected->isActiveAndEnabled()) firstSelected->select();
}

void registerPageFocus(engine::ComponentRegistry& registry) {
    registry.add<PageFocus>("PageFocus").field("firstSelected", &PageFocus::firstSelected);
}

}  // namespace game
