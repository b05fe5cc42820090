#pragma once
// A label that names a control for the device the player used last: its `format` (Chinese,
// the translation key) gets the bound control's name as {0}, e.g. "跳跃：{0}" reads
// "Jump: Space" at the keyboard and "Jump: A" on a pad. The text is written again only when
// the device or the bindings change, never on a quiet frame.
#include "game/session/control_names.hpp"

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <optional>
#include <string>

namespace engine {
class Text;
}

namespace game {

class ControlHint final : public engine::Component {
public:
    std::string format = "{0}";
    /// "move", "jump" or "swap".
    std::string action = "move";
    /// False: the label is empty while the on-screen controls are in use (a key name under a
    /// button the finger is on says nothing).
    bool showOnTouch = true;
    /// The label written; the Text on this object when unset.
    engine::Ref<engine::Text> label;

    void awake() override;
    void onEnable() override;
    void update() override;

    /// The action named by `action`, or nullopt for a name the hint does not know.
    static std::optional<ControlAction> actionFromName(const std::string& name);

private:
    void refresh(bool force);

    ControlAction m_action = ControlAction::Move;
    bool m_valid = false;
    bool m_written = false;
    InputDevice m_device = InputDevice::Keyboard;
    std::uint32_t m_revision = 0;
};

void registerControlHint(engine::ComponentRegistry& registry);

}  // namespace game
