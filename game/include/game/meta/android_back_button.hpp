#pragma once
// Puts the device back key (Escape, a pad's Back or Start) on a button: in every frame in
// which the key goes down, the button on the same object is clicked, as if the player had
// tapped it. A button that cannot be tapped (not interactable) is not clicked either. While
// the ad manager takes the back key for the host's exit flow, the button is left alone: one
// press must not start that flow and the button's own action both.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Button;
class ComponentRegistry;
}  // namespace engine

namespace game {

class AndroidBackButton : public engine::Component {
public:
    void awake() override;
    void update() override;

private:
    engine::Ref<engine::Button> m_button;
};

void registerAndroidBackButton(engine::ComponentRegistry& registry);

}  // namespace game
