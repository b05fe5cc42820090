#pragma once
// The ready panel on page "ReadyPage": the chosen level's number, what starting it costs in
// stamina and which pets go along. Play takes the stamina and leaves for the level's scene;
// without enough stamina it says so and opens "RefillPage" instead.
#include "game/core/event_bus.hpp"

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class Text;
}  // namespace engine

namespace packages {
class LivesManager;
}

namespace game {

class ReadyPanel : public engine::Component {
public:
    static constexpr const char* kRefillPage = "RefillPage";
    static constexpr const char* kNoStamina = "你的体力已经用光了，请等待体力恢复或者购买体力";
    static constexpr const char* kLevelMissing = "该关卡暂未开放";
    static constexpr const char* kLevelPattern = "关卡 {0}";
    static constexpr const char* kCostPattern = "消耗体力 :{0}";

    // Scene settings.
    engine::Ref<packages::LivesManager> livesManager;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> costText;
    /// May be absent.
    engine::Ref<engine::GameObject> BackButton;  // NOLINT: the scene files' field name
    /// Marks shown while a fire or an ice pet is active for the next level; may be absent.
    engine::Ref<engine::GameObject> petFireMark;
    engine::Ref<engine::GameObject> petIceMark;
    /// Takes the keyboard and gamepad focus when the panel opens; may be absent.
    engine::Ref<engine::Button> playButton;

    void onEnable() override;
    void onDisable() override;

    /// Starts the chosen level: ignored while a scene change is under way. The interstitial
    /// request and the banner calls come first, whatever follows. A saved scene that is no
    /// level of this build is refused before any stamina is taken.
    void onPressPlayButton();
    /// Closes the panel back to the scene's default page.
    void onPressClose();
    /// Shows which pets are active.
    void activePet();

private:
    void petsChanged(engine::Component* sender, const EventParameter& parameter);
};

void registerReadyPanel(engine::ComponentRegistry& registry);

}  // namespace game
