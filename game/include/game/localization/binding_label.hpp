#pragma once
// A label that shows the key or pad button the player has bound to an action ("Tab" under the
// swap button), refreshed whenever it is enabled.
#include "engine/core/component.hpp"

#include <string>

namespace engine {
class ComponentRegistry;
}

namespace game {

class BindingLabel : public engine::Component {
public:
    /// "MoveLeft", "MoveRight", "Jump", "Swap", "Pause" or "Back".
    std::string action = "Swap";
    /// "Keyboard" or "Gamepad".
    std::string device = "Keyboard";

    void onEnable() override;
    void refresh();
};

void registerBindingLabel(engine::ComponentRegistry& registry);

}  // namespace game
