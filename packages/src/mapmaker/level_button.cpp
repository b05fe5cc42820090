/*
 * Shows one level on the map with its number, stars, lock and click state. setActive() decides
 * whether the level is open; setClickable() can then block clicks but cannot open a locked level.
 */
#include "packages/mapmaker/level_button.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

#include <algorithm>
#include <string>

namespace packages {

namespace {
void show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.get()) target->setActive(shown);
}
}  // namespace

void LevelButton::awake() {
    if (!button) button = getComponent<engine::Button>();
}

engine::Button* LevelButton::clickable() const {
    return button ? button.get() : getComponent<engine::Button>();
}

void LevelButton::setActive(bool active, int stars, bool passed) {
    m_active = active;
    m_passed = passed;
    // Stars count only on a passed level. They light up middle, left, right, so 2 stars show the
    // middle and left ones.
    m_stars = passed ? std::clamp(stars, 0, 3) : 0;
    show(middleStar, passed && stars > 0);
    show(leftStar, passed && stars > 1);
    show(rightStar, passed && stars > 2);
    m_open = active || passed;
    applyInteractable(m_open);
    show(lockObject, !m_open);
    show(activeMark, active);
}

void LevelButton::setClickable(bool clickable) {
    applyInteractable(clickable && m_open);
}

void LevelButton::setNumber(int level) {
    if (engine::Text* label = numberText.get()) label->setText(std::to_string(level));
}

// Keeps the component's own flag and the button's in step, even when there is no button.
void LevelButton::applyInteractable(bool value) {
    interactable = value;
    if (engine::Button* target = clickable()) target->interactable = value;
}

}  // namespace packages
