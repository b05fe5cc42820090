/*
 * Runs the settings page: volumes and switches for two sound services, the language, and the key
 * and gamepad bindings. refresh() copies the current values into the controls, and the registered
 * operations carry changes back to the live service, or to the store when that service is absent.
 * Rebinding is a small state machine: rebind() starts listening, update() waits for a fresh press
 * or Escape, and finishRebind() reports and saves the result. Slider moves only mark the store
 * dirty, and the flush follows when the page closes or is disabled; other changes flush at once.
 */
#include "game/meta/settings_page.hpp"
#include "game/session/control_names.hpp"

#include "game/audio/sound_master.hpp"
#include "game/core/audio_manager.hpp"
#include "game/core/ui_manager.hpp"
#include "game/localization/localization.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"

#include <algorithm>

namespace game {
namespace {

// These Chinese texts are also the translation keys: showStatus stores them untranslated and
// passes them to translate. A changed wording therefore needs the same change in the translation
// table.
constexpr const char* kListeningKeyboard = "请按下新的按键（Esc 取消）";
constexpr const char* kListeningPad = "请按下手柄上的新按钮（Esc 取消）";
constexpr const char* kCancelled = "已取消";
constexpr const char* kReserved = "这个键不能设置";
constexpr const char* kKeptLastKey = "另一个动作只剩这个键，不能换";
constexpr const char* kSwapped = "已与“{0}”交换";
constexpr const char* kSaved = "已保存";
constexpr const char* kUnchanged = "按键没有变化";
constexpr const char* kReset = "已恢复默认按键";

// The actions as the page names them, in the order of InputAction.
constexpr const char* kActionTexts[] = {"向左", "向右", "跳跃", "切换", "暂停游戏", "返回"};

// Toggling music back on gives the volume it is given by the sound service's own switch.
constexpr float kMusicOnVolume = 0.5f;

// May return null, so callers test the result before using it.
engine::Input* inputOf(engine::Engine& engine) { return engine.system<engine::Input>(); }

// The page's buttons click like every other button; the prefab cannot point at the scene's
// sound service, so the page plays it.
void click() {
    if (AudioManager* audio = AudioManager::tryInstance()) audio->shot("Click");
}

}  // namespace

// The listener's lambda captures this, so it must not outlive the page. Normally onDisable has
// removed it already and the id is 0.
SettingsPage::~SettingsPage() {
    if (m_languageListener != 0) Localization::instance().removeLanguageListener(m_languageListener);
}

void SettingsPage::onEnable() {
    // The id 0 stands for "not registered", which keeps a repeated enabling from adding a second
    // listener.
    if (m_languageListener == 0) m_languageListener = Localization::instance().addLanguageListener([this] { refresh(); });
    // Reopening the page starts clean: no listening left over and no status text from the last
    // visit.
    m_listening.reset();
    m_statusKey.clear();
    refresh();
}

void SettingsPage::onDisable() {
    if (m_languageListener != 0) {
        Localization::instance().removeLanguageListener(m_languageListener);
        m_languageListener = 0;
    }
    m_listening.reset();
    // Catches slider changes when the page is hidden by some way other than close(), which has
    // already flushed and cleared the flag.
    if (m_dirty) flushSoon();
}

// Reads each value from the running service, or from the store under the service's own key when
// there is none, so the page also works in a scene without sound. The controls are set without
// notifying, so showing a value is not mistaken for a change by the player. Also runs on a
// language change, which is why it rebuilds the status line.
void SettingsPage::refresh() {
    engine::KeyValueStore& store = engine().store();
    AudioManager* audio = AudioManager::tryInstance();
    const float music = audio ? audio->musicVolume() : store.getFloat(AudioManager::kMusicVolumeKey, 1.0f);
    const float effects = audio ? audio->sfxVolume() : store.getFloat(AudioManager::kSfxVolumeKey, 1.0f);
    if (musicToggle) musicToggle->setIsOnWithoutNotify(music > 0.0f);
    if (effectsToggle) effectsToggle->setIsOnWithoutNotify(effects > 0.0f);
    if (musicSlider) musicSlider->setValueWithoutNotify(music);
    if (effectsSlider) effectsSlider->setValueWithoutNotify(effects);

    SoundMaster* player = SoundMaster::instance();
    const bool playerSound = player ? player->soundOn() : store.getInt(SoundMaster::kSoundOnKey, 1) > 0;
    const bool playerMusic = player ? player->musicOn() : store.getInt(SoundMaster::kMusicOnKey, 1) > 0;
    // Only the stored value is clamped here, because it may hold anything; the live service's
    // volume is taken as it comes.
    const float playerVolume = player ? player->volume() : std::clamp(store.getFloat(SoundMaster::kVolumeKey, 1.0f), 0.0f, 1.0f);
    if (playerSoundToggle) playerSoundToggle->setIsOnWithoutNotify(playerSound);
    if (playerMusicToggle) playerMusicToggle->setIsOnWithoutNotify(playerMusic);
    if (playerVolumeSlider) playerVolumeSlider->setValueWithoutNotify(playerVolume);

    if (languageText) languageText->setText(languageDisplayName(Localization::instance().language()));
    if (m_statusKey.empty()) {
        if (statusText) statusText->setText("");
    } else {
        showStatus(m_statusKey, m_statusAction);
    }
    refreshBindings();
}

// Slots come in pairs per action, keyboard first: slot 4 is the keyboard and slot 5 the gamepad
// binding of action 2. Slots without a label are skipped, the one being listened for shows an
// ellipsis, and an action with no binding shows a dash.
void SettingsPage::refreshBindings() {
    const engine::Input* input = inputOf(engine());
    if (!input) return;
    for (std::size_t slot = 0; slot < bindingTexts.size(); ++slot) {
        engine::Text* text = bindingTexts[slot].get();
        if (!text) continue;
        const auto action = static_cast<engine::InputAction>(slot / 2);
        const auto device = slot % 2 == 0 ? engine::InputDevice::Keyboard : engine::InputDevice::Gamepad;
        if (m_listening && m_listening->action == action && m_listening->device == device) {
            text->setText("…");
            continue;
        }
        const std::string name = input->bindings().bindingName(action, device);
        text->setText(name.empty() ? "—" : name);
    }
}

// Remembers the untranslated text and its argument even without a label, so refresh() can show the
// same message in a new language. A negative actionArgument means the text has no placeholder; any
// other value indexes kActionTexts and must lie within it.
void SettingsPage::showStatus(const std::string& chineseText, int actionArgument) {
    m_statusKey = chineseText;
    m_statusAction = actionArgument;
    if (!statusText) return;
    if (actionArgument < 0) statusText->setText(translate(chineseText));
    else statusText->setText(translateFormat(chineseText, {translate(kActionTexts[actionArgument])}));
}

void SettingsPage::flushSoon() {
    engine().store().flush();
    m_dirty = false;
}

// The switch sets a volume: on gives 0.5 and off gives 0, so a level chosen earlier with the
// slider is not restored. The slider is moved silently, since notifying could send the value back
// through setMusicVolume.
void SettingsPage::setMusicOn(int on) {
    const float volume = on != 0 ? kMusicOnVolume : 0.0f;
    if (AudioManager* audio = AudioManager::tryInstance()) audio->changeMusicVolume(volume);
    else engine().store().setFloat(AudioManager::kMusicVolumeKey, volume);
    if (musicSlider) musicSlider->setValueWithoutNotify(volume);
    flushSoon();
}

// Works like the music switch, but on means full volume.
void SettingsPage::setEffectsOn(int on) {
    const float volume = on != 0 ? 1.0f : 0.0f;
    if (AudioManager* audio = AudioManager::tryInstance()) audio->changeSfxVolume(volume);
    else engine().store().setFloat(AudioManager::kSfxVolumeKey, volume);
    if (effectsSlider) effectsSlider->setValueWithoutNotify(volume);
    flushSoon();
}

// Slider counterpart of setMusicOn: the toggle follows silently and is on for any value above 0. A
// drag can call this many times in a row, so it only sets m_dirty and leaves the flush for later.
void SettingsPage::setMusicVolume(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    if (AudioManager* audio = AudioManager::tryInstance()) audio->changeMusicVolume(value);
    else engine().store().setFloat(AudioManager::kMusicVolumeKey, value);
    if (musicToggle) musicToggle->setIsOnWithoutNotify(value > 0.0f);
    m_dirty = true;
}

void SettingsPage::setEffectsVolume(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    if (AudioManager* audio = AudioManager::tryInstance()) audio->changeSfxVolume(value);
    else engine().store().setFloat(AudioManager::kSfxVolumeKey, value);
    if (effectsToggle) effectsToggle->setIsOnWithoutNotify(value > 0.0f);
    m_dirty = true;
}

// The player's sound belongs to SoundMaster and has its own keys, separate from the volumes of
// AudioManager. The store fallback writes 1 or 0, which refresh() reads back as "greater than 0".
void SettingsPage::setPlayerSoundOn(int on) {
    if (SoundMaster* player = SoundMaster::instance()) player->setSoundOn(on != 0);
    else engine().store().setInt(SoundMaster::kSoundOnKey, on != 0 ? 1 : 0);
    flushSoon();
}

void SettingsPage::setPlayerMusicOn(int on) {
    if (SoundMaster* player = SoundMaster::instance()) player->setMusicOn(on != 0);
    else engine().store().setInt(SoundMaster::kMusicOnKey, on != 0 ? 1 : 0);
    flushSoon();
}

void SettingsPage::setPlayerVolume(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    if (SoundMaster* player = SoundMaster::instance()) player->setVolume(value);
    else engine().store().setFloat(SoundMaster::kVolumeKey, value);
    m_dirty = true;
}

// Each language is named in its own language, so players can find theirs whatever is currently
// set. An unlisted name is shown as it is.
std::string SettingsPage::languageDisplayName(const std::string& language) {
    if (language == "Chinese") return "中文";
    if (language == "English") return "English";
    if (language == "Portuguese") return "Português";
    if (language == "VietNamese") return "Tiếng Việt";
    return language;
}

// Steps through the non-empty language names in table order and wraps around: with A, B and C
// known, C leads back to A.
void SettingsPage::nextLanguage() {
    click();
    Localization& localization = Localization::instance();
    const std::vector<std::string>& known = localization.knownLanguages();
    std::vector<std::string> choices;
    for (const std::string& name : known) {
        if (!name.empty()) choices.push_back(name);
    }
    if (choices.empty()) {
        // A run without the table (the source tree) shows the scenes' own texts only.
        engine::log::info("SettingsPage: no translation table, so no language to choose");
        return;
    }
    const std::string current = localization.language();
    auto at = std::find(choices.begin(), choices.end(), current);
    // A current language that is not in the list also leads to the first choice. The end test must
    // come first, because std::next may not be applied to the end iterator.
    const std::string next = at == choices.end() || std::next(at) == choices.end() ? choices.front() : *std::next(at);
    localization.setLanguage(next);
    flushSoon();
    refresh();
}

// Starts listening for one slot, where slot / 2 is the action and slot % 2 the device: slot 3 is
// the gamepad binding of action 1. Nothing is rebound here; update() does that on a later frame. A
// slot outside the range is logged and ignored.
void SettingsPage::rebind(int slot) {
    const std::int64_t frame = engine().time().frameCount();
    // The press that picked the key may also reach this button (Space or the pad's South
    // on the focused button): it neither restarts nor ends the listening.
    if (m_listening || m_finishedFrame == frame) return;
    click();
    if (slot < 0 || slot >= engine::kInputActionCount * 2) {
        engine::log::warn("SettingsPage: no binding {} (0 to {})", slot, engine::kInputActionCount * 2 - 1);
        return;
    }
    const auto device = slot % 2 == 0 ? engine::InputDevice::Keyboard : engine::InputDevice::Gamepad;
    // Records what is already down on both devices, whichever one is being listened for, so
    // update() can tell old presses from new ones. Keys go into a list, pad buttons into a bit
    // mask.
    Listening listening{static_cast<engine::InputAction>(slot / 2), device, frame, {}, 0};
    if (const engine::Input* input = inputOf(engine())) {
        for (int i = 1; i < engine::kKeyCount; ++i) {
            const auto key = static_cast<engine::Key>(i);
            if (input->key(key) || input->keyDown(key)) listening.heldKeys.push_back(key);
        }
        for (int i = 0; i < engine::kGamepadButtonCount; ++i) {
            const auto button = static_cast<engine::GamepadButton>(i);
            if (input->gamepadButton(button) || input->gamepadButtonDown(button)) listening.heldButtons |= engine::buttonBit(button);
        }
    }
    m_listening = std::move(listening);
    showStatus(device == engine::InputDevice::Keyboard ? kListeningKeyboard : kListeningPad);
    refreshBindings();
}

void SettingsPage::update() {
    if (!m_listening) return;
    engine::Input* input = inputOf(engine());
    if (!input) return;
    const std::int64_t frame = engine().time().frameCount();
    // Presses of the frame that started listening belong to the click that started it, and
    // so do keys held since then.
    if (frame <= m_listening->startedFrame) return;
    // An entry is dropped once its key is seen up, so letting go and pressing the same key again
    // counts as a fresh answer. The pad mask below is thinned out the same way.
    std::erase_if(m_listening->heldKeys, [input](engine::Key key) { return !input->key(key); });
    for (int i = 0; i < engine::kGamepadButtonCount; ++i) {
        const auto button = static_cast<engine::GamepadButton>(i);
        if (!input->gamepadButton(button)) m_listening->heldButtons &= ~engine::buttonBit(button);
    }
    // A copy, because m_listening is reset below while the action and held inputs are still
    // needed.
    const Listening listening = *m_listening;
    // Tested before the device split, so Escape cancels gamepad listening as well and can never be
    // picked as the new key here.
    if (input->keyDown(engine::Key::Escape)) {
        input->consumePresses();
        m_listening.reset();
        m_finishedFrame = frame;
        showStatus(kCancelled);
        refreshBindings();
        return;
    }
    engine::InputBindings& bindings = input->bindings();
    if (listening.device == engine::InputDevice::Keyboard) {
        // The first fresh key in enum order wins when several go down in one frame. The press is
        // consumed and the frame noted before anything else, so the key does not also act as
        // ordinary input or restart listening through rebind().
        for (int i = 1; i < engine::kKeyCount; ++i) {
            const auto key = static_cast<engine::Key>(i);
            if (!input->keyDown(key)) continue;
            if (std::find(listening.heldKeys.begin(), listening.heldKeys.end(), key) != listening.heldKeys.end()) continue;
            input->consumePresses();
            m_listening.reset();
            m_finishedFrame = frame;
            // A reserved key ends the listening without changing any binding; the player has to
            // press the slot's button again to retry.
            if (engine::InputBindings::reserved(key)) {
                showStatus(kReserved);
                refreshBindings();
                return;
            }
            // Must be worked out before rebind() alters the bindings. Only the action's first key
            // counts as already bound, and the empty test guards front().
            const bool already = !bindings.keys(listening.action).empty() && bindings.keys(listening.action).front() == key;
            finishRebind(bindings.rebind(listening.action, key), already);
            return;
        }
        // Keyboard listening ends its frame here, so pad buttons are never accepted for a keyboard
        // slot.
        return;
    }
    for (int i = 0; i < engine::kGamepadButtonCount; ++i) {
        const auto button = static_cast<engine::GamepadButton>(i);
        if (!input->gamepadButtonDown(button) || (listening.heldButtons & engine::buttonBit(button)) != 0) continue;
        input->consumePresses();
        m_listening.reset();
        m_finishedFrame = frame;
        const bool already =
            !bindings.buttons(listening.action).empty() && bindings.buttons(listening.action).front() == button;
        finishRebind(bindings.rebind(listening.action, button), already);
        return;
    }
}

// Picks the message by precedence: a swap names the other action, then a plain change, then a
// press of the key already bound. What remains is a refused change, explained as the other action
// having only this key left. Saving depends on changed alone, so refused or repeated keys write
// nothing.
void SettingsPage::finishRebind(const engine::InputBindings::RebindResult& result, bool alreadyBound) {
    if (result.swappedWith) {
        showStatus(kSwapped, static_cast<int>(*result.swappedWith));
    } else if (result.changed) {
        showStatus(kSaved);
    } else if (alreadyBound) {
        showStatus(kUnchanged);
    } else {
        showStatus(kKeptLastKey);
    }
    if (result.changed) saveBindings();
    refreshBindings();
}

// The bindings go into the store before the flush, otherwise the flush would miss them. Without an
// input system there is nothing to save, but listeners are still notified.
void SettingsPage::saveBindings() {
    if (const engine::Input* input = inputOf(engine())) input->bindings().save(engine().store());
    notifyBindingsChanged();  // hints on screen name the new keys
    flushSoon();
}

// Ends any listening first, so the next press cannot overwrite a restored default. Replaces the
// whole table with a default-built one and saves it at once, without asking for confirmation.
void SettingsPage::resetBindings() {
    click();
    m_listening.reset();
    if (engine::Input* input = inputOf(engine())) input->bindings() = engine::InputBindings();
    saveBindings();
    showStatus(kReset);
    refreshBindings();
}

// Flushes before switching pages, so changes are written even if no page switcher exists and the
// page stays open. An empty backPage means the page shown before this one.
void SettingsPage::close() {
    click();
    m_listening.reset();
    if (m_dirty) flushSoon();
    UIManager* pages = UIManager::tryInstance();
    if (!pages) {
        engine::log::warn("SettingsPage: no page switcher to go back to {}", backPage.empty() ? "the previous page" : backPage);
        return;
    }
    if (backPage.empty()) pages->showPreviousPage();
    else pages->showPage(backPage);
}

void registerSettingsPage(engine::ComponentRegistry& registry) {
    registry.add<SettingsPage>("SettingsPage")
        .order(-200)
        .field("musicToggle", &SettingsPage::musicToggle)
        .field("effectsToggle", &SettingsPage::effectsToggle)
        .field("musicSlider", &SettingsPage::musicSlider)
        .field("effectsSlider", &SettingsPage::effectsSlider)
        .field("playerSoundToggle", &SettingsPage::playerSoundToggle)
        .field("playerMusicToggle", &SettingsPage::playerMusicToggle)
        .field("playerVolumeSlider", &SettingsPage::playerVolumeSlider)
        .field("languageText", &SettingsPage::languageText)
        .field("statusText", &SettingsPage::statusText)
        .field("bindingTexts", &SettingsPage::bindingTexts)
        .field("backPage", &SettingsPage::backPage)
        .operation("SetMusicOn", &SettingsPage::setMusicOn)
        .operation("SetEffectsOn", &SettingsPage::setEffectsOn)
        .operation("SetMusicVolume", &SettingsPage::setMusicVolume)
        .operation("SetEffectsVolume", &SettingsPage::setEffectsVolume)
        .operation("SetPlayerSoundOn", &SettingsPage::setPlayerSoundOn)
        .operation("SetPlayerMusicOn", &SettingsPage::setPlayerMusicOn)
        .operation("SetPlayerVolume", &SettingsPage::setPlayerVolume)
        .operation("NextLanguage", &SettingsPage::nextLanguage)
        .operation("Rebind", &SettingsPage::rebind)
        .operation("ResetBindings", &SettingsPage::resetBindings)
        .operation("Close", &SettingsPage::close);
}

}  // namespace game
