#pragma once
// The settings page ("SettingPage" on Home, and in a level from the pause page): music and
// effect switches and volumes of the named-sound service, the second sound player's switches
// and volume, the language, and the keys and pad buttons of the player's actions.
//
// Rebinding: a binding button starts listening; the next key (or pad button, for a pad row)
// becomes the binding, swapping with the action that had it; Escape cancels. While it listens
// the page takes the frame's presses, so the key chosen does nothing else (Escape does not go
// back, Space does not press the focused button). Every change is saved at once and made
// durable (flushed) at once, except volume drags, which are flushed when the page closes.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/input/input_bindings.hpp"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class ComponentRegistry;
class Slider;
class Text;
class Toggle;
}  // namespace engine

namespace game {

class SettingsPage : public engine::Component {
public:
    // Scene settings.
    engine::Ref<engine::Toggle> musicToggle;
    engine::Ref<engine::Toggle> effectsToggle;
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> effectsSlider;
    engine::Ref<engine::Toggle> playerSoundToggle;  // the second sound player
    engine::Ref<engine::Toggle> playerMusicToggle;
    engine::Ref<engine::Slider> playerVolumeSlider;
    engine::Ref<engine::Text> languageText;
    engine::Ref<engine::Text> statusText;
    /// One label per action and device: MoveLeft keyboard, MoveLeft pad, MoveRight keyboard...
    std::vector<engine::Ref<engine::Text>> bindingTexts;
    /// The page shown when this one closes; empty: the page it was opened from (Home's
    /// HomePage, a level's PausePage).
    std::string backPage;

    ~SettingsPage() override;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Operations for the page's widgets.
    void setMusicOn(int on);
    void setEffectsOn(int on);
    void setMusicVolume(float value);
    void setEffectsVolume(float value);
    void setPlayerSoundOn(int on);
    void setPlayerMusicOn(int on);
    void setPlayerVolume(float value);
    /// Selects the next language of the table (after the last, the first).
    void nextLanguage();
    /// Starts listening for the binding `slot` = action × 2 + (0 keyboard, 1 pad).
    void rebind(int slot);
    void resetBindings();
    void close();

    bool listening() const { return m_listening.has_value(); }

    /// The name a language shows under in the list: each in its own words.
    static std::string languageDisplayName(const std::string& language);

private:
    struct Listening {
        engine::InputAction action;
        engine::InputDevice device;
        std::int64_t startedFrame;
        // Keys and buttons already down when listening began (the press that began it).
        std::vector<engine::Key> heldKeys;
        std::uint32_t heldButtons = 0;
    };

    void refresh();
    void refreshBindings();
    /// `actionArgument` >= 0 fills the text's {0} with that action's name.
    void showStatus(const std::string& chineseText, int actionArgument = -1);
    void finishRebind(const engine::InputBindings::RebindResult& result, bool alreadyBound);
    void saveBindings();
    void flushSoon();

    std::optional<Listening> m_listening;
    std::int64_t m_finishedFrame = -1;
    std::string m_statusKey;
    int m_statusAction = -1;
    int m_languageListener = 0;
    bool m_dirty = false;
};

void registerSettingsPage(engine::ComponentRegistry& registry);

}  // namespace game
