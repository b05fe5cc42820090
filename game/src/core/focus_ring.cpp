/*
 * Shows the Graphic on this object while the parent's Selectable is selected and interactable and
 * the UI system is showing focus. onEnable() starts it hidden and lateUpdate() decides again every
 * frame.
 */
#include "game/core/focus_ring.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_system.hpp"

namespace game {

namespace {

void showRing(engine::GameObject& object, bool shown) {
    engine::Graphic* graphic = object.getComponent<engine::Graphic>();
    // Written on a change and not every frame; an object without a Graphic is left alone.
    if (graphic && graphic->enabled() != shown) graphic->setEnabled(shown);
}

}  // namespace

void FocusRing::onEnable() {
    showRing(gameObject(), false);
}

void FocusRing::lateUpdate() {
    engine::GameObject* owner = gameObject().parent();
    auto* selectable = owner ? owner->getComponent<engine::Selectable>() : nullptr;
    auto* ui = engine().system<engine::UiSystem>();
    bool focused = selectable && ui && selectable->isSelected() && ui->focusShown() && selectable->isInteractable();
    showRing(gameObject(), focused);
}

void registerFocusRing(engine::ComponentRegistry& registry) {
    registry.add<FocusRing>("FocusRing");
}

}  // namespace game
