#pragma once
// One level on a world map: a disc the player presses, its number, up to three stars for a
// passed level, a lock over a level not yet open and a mark on the level to play next. What
// the button shows comes only from setActive, so the map decides and the button draws.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace packages {

class LevelButton : public engine::Component {
public:
    // Scene settings; every part may be absent.
    engine::Ref<engine::GameObject> leftStar;
    engine::Ref<engine::GameObject> middleStar;
    engine::Ref<engine::GameObject> rightStar;
    engine::Ref<engine::GameObject> lockObject;
    /// Shown while the button is active (the level to play next, or the one last chosen).
    engine::Ref<engine::GameObject> activeMark;
    /// The button pressed; the Button on the same object when not set.
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> numberText;
    /// Whether the level can be entered; mirrored onto the button.
    bool interactable = true;

    /// Shows the state of the level:
    ///  - the middle star when passed with at least 1 star, the left one from 2, the right
    ///    one from 3;
    ///  - interactable when active or passed;
    ///  - the lock when neither active nor passed, the active mark when active.
    void setActive(bool active, int stars, bool passed);
    /// Lets the player press the button (when its level is open) or not. Switching it back
    /// on never opens a level that setActive locked.
    void setClickable(bool clickable);
    /// The number label shows `level`.
    void setNumber(int level);

    engine::Button* clickable() const;
    bool isActive() const { return m_active; }
    bool isPassed() const { return m_passed; }
    int shownStars() const { return m_stars; }

    void awake() override;

private:
    void applyInteractable(bool value);

    bool m_active = false;
    bool m_passed = false;
    bool m_open = true;  // active or passed, as setActive last said
    int m_stars = 0;
};

}  // namespace packages
