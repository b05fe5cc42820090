/*
 * Tracks hover, presses and selection for a widget and turns them into a tint on its graphic.
 * Pointer events only update the flags and count; currentState combines these with the
 * interactable checks when asked, and refreshVisuals applies the resulting colour. Enabling enrols
 * the widget with the UI system, while disabling or destroying it withdraws it.
 */
#include "engine/ui/selectable.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/fading_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

// Copies settings only. Pointer state and m_system start at their defaults, so a copy of a pressed
// or enrolled widget is neither, and its destructor does not withdraw something that was never
// enrolled.
Selectable::Selectable(const Selectable& other)
    : Component(other),
      PointerPressHandler(other),
      PointerHoverHandler(other),
      interactable(other.interactable),
      navigation(other.navigation),
      targetGraphic(other.targetGraphic),
      normalColor(other.normalColor),
      highlightedColor(other.highlightedColor),
      pressedColor(other.pressedColor),
      disabledColor(other.disabledColor) {}

Selectable::~Selectable() {
    if (m_system) m_system->withdraw(*this);
}

bool Selectable::isInteractable() const {
    if (!interactable) return false;
    // The walk starts at this object and goes to the root, so one enabled group that forbids
    // interaction blocks everything below it; disabled groups do not count.
    for (const GameObject* walk = &gameObject(); walk; walk = walk->parent()) {
        for (const auto& component : walk->components()) {
            if (!component->hasRole(Component::kRoleFadingGroup)) continue;
            const auto* group = static_cast<const FadingGroup*>(component.get());
            if (group->enabled() && !group->allowsInteraction()) return false;
        }
    }
    return true;
}

bool Selectable::isSelected() const {
    return m_system && m_system->selected() == this;
}

void Selectable::select() {
    if (m_system) m_system->setSelected(this);
}

// The order sets the priority: disabled beats pressed, and pressed beats highlighted. A press
// counts only while the pointer is inside, so sliding off drops the pressed look although the
// press is still held.
Selectable::State Selectable::currentState() const {
    if (!isInteractable()) return State::Disabled;
    if (m_pressCount > 0 && m_pointerInside) return State::Pressed;
    if (m_pointerInside || (isSelected() && m_system->focusShown())) return State::Highlighted;
    return State::Normal;
}

Color Selectable::stateColor() const {
    switch (currentState()) {
    case State::Highlighted: return highlightedColor;
    case State::Pressed: return pressedColor;
    case State::Disabled: return disabledColor;
    case State::Normal: break;
    }
    return normalColor;
}

// An explicit target wins; otherwise the first graphic among this object's own components is used,
// and null is a normal result that callers check.
Graphic* Selectable::graphic() const {
    if (Graphic* target = targetGraphic.get()) return target;
    for (const auto& component : gameObject().components()) {
        if (component->hasRole(Component::kRoleGraphic)) return static_cast<Graphic*>(component.get());
    }
    return nullptr;
}

void Selectable::refreshVisuals() {
    if (Graphic* target = graphic()) target->setStateTint(stateColor());
}

void Selectable::onPointerEnter(const PointerEvent&) {
    m_pointerInside = true;
}

void Selectable::onPointerExit(const PointerEvent&) {
    m_pointerInside = false;
}

void Selectable::onPointerDown(const PointerEvent&) {
    if (!isInteractable()) return;
    ++m_pressCount;
    // A touch has no hover: treat the pressing finger as over the widget.
    m_pointerInside = true;
    if (m_system) {
        m_system->setSelected(this);
    }
}

void Selectable::onPointerUp(const PointerEvent& event) {
    // A press refused while not interactable was never counted, so its release can find zero here.
    if (m_pressCount > 0) --m_pressCount;
    // A lifted finger no longer hovers, whereas the mouse stays over the widget until it exits.
    if (event.pointerId != kMousePointerId) m_pointerInside = false;
}

void Selectable::onEnable() {
    if (UiSystem* found = engine().system<UiSystem>()) found->enrol(*this);
    refreshVisuals();
}

// Clears the press state, so a release arriving later changes nothing, and restores the normal
// tint so the graphic does not keep a pressed or highlighted colour.
void Selectable::onDisable() {
    m_pointerInside = false;
    m_pressCount = 0;
    if (Graphic* target = graphic()) target->setStateTint(normalColor);
    if (m_system) m_system->withdraw(*this);
}

}  // namespace engine
