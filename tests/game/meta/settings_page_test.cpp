/*
 * Drives the settings page through volumes, key and pad bindings and the language, and checks that
 * each change works at once and is still there after a restart. Session builds one run of the game
 * on a store file, and a second Session on the same file reads back what the first one saved.
 * Input is fed by hand, frame by frame, because the page picks up a new binding from a press that
 * comes after rebind().
 */
#include "game/meta/settings_page.hpp"

#include "game/audio/sound_master.hpp"
#include "game/core/audio_manager.hpp"
#include "game/localization/localization.hpp"
#include "game/localization/localized_label.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace game {
namespace {

using engine::InputAction;
using engine::InputDevice;
using engine::Key;

// One run of the game on the store file: the page with its binding labels, the named-sound
// service with its two sources, and the input. A second Session on the same file is the next
// start of the game.
struct Session {
    explicit Session(const std::filesystem::path& file) {
        engine::StoreOpenResult opened = engine::KeyValueStore::open(file);
        EXPECT_TRUE(opened.ok());
        store = opened.takeStore();
        engine.setStore(store.get());
        engine.addSystem<engine::AudioSystem>(std::filesystem::temp_directory_path(), engine::AudioOutput::Silent);
        input = &engine::Input::of(engine);
        // Brings back the bindings an earlier Session saved in this file; without it a restart
        // would show the defaults.
        input->bindings().load(*store);

        engine::GameObject& sounds = engine.createObject("AudioManager");
        sounds.addComponent<engine::AudioSource>();
        // Of the two sources the second carries the music, so this is the one whose volume the
        // tests read.
        music = &sounds.addComponent<engine::AudioSource>();
        sounds.addComponent<AudioManager>();

        // Set up while inactive, as a scene file does before the page is shown.
        engine::GameObject& root = engine.createObject("SettingPage");
        root.setActive(false);
        page = &root.addComponent<SettingsPage>();
        // Each action has two neighbouring slots, the keyboard at action * 2 and the gamepad one
        // after it. rebind() takes the same slot numbers, so the texts must be added in this
        // order.
        for (int slot = 0; slot < engine::kInputActionCount * 2; ++slot) {
            engine::Text& text = engine.createObject("Binding " + std::to_string(slot)).addComponent<engine::Text>();
            page->bindingTexts.emplace_back(&text);
        }
        engine::Text& status = engine.createObject("Status").addComponent<engine::Text>();
        page->statusText = &status;
        root.setActive(true);
        engine.step();
    }

    std::string label(InputAction action, InputDevice device) const {
        const auto slot = static_cast<std::size_t>(action) * 2 + (device == InputDevice::Gamepad ? 1 : 0);
        return page->bindingTexts[slot]->text;
    }

    // Presses `key` in a frame of its own.
    void press(Key key) {
        input->beginFrame();
        input->setKey(key, true);
        engine.step();
        input->beginFrame();
        input->setKey(key, false);
        engine.step();
    }

    // Members are destroyed in reverse order. The engine holds a plain pointer to the store, so
    // the store has to be declared first in order to outlive it.
    std::unique_ptr<engine::KeyValueStore> store;
    engine::Engine engine;
    engine::Input* input = nullptr;
    engine::AudioSource* music = nullptr;
    SettingsPage* page = nullptr;
};

class SettingsPageTest : public ::testing::Test {
protected:
    SettingsPageTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "l10n-settings-XXXXXX").string();
        // mkdtemp writes the unique name over the X characters, so it needs a buffer it may
        // change. Each test gets a fresh directory and therefore a new store.
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        dir = pattern;
    }
    ~SettingsPageTest() override { std::filesystem::remove_all(dir); }

    std::filesystem::path file() const { return dir / "store.db"; }
    std::filesystem::path dir;
};

TEST_F(SettingsPageTest, VolumesAndBindingsAreAppliedAtOnceAndSurviveARestart) {
    {
        Session game(file());
        game.page->setMusicVolume(0.25f);
        EXPECT_FLOAT_EQ(game.music->volume, 0.25f);  // applied at once
        // Switching the effects off is saved as a volume of 0, while the player's sound below
        // keeps its volume of 0.4 and has a separate on/off value.
        game.page->setEffectsOn(0);
        game.page->setPlayerVolume(0.4f);
        game.page->setPlayerSoundOn(0);
        game.page->rebind(static_cast<int>(InputAction::Jump) * 2);
        game.press(Key::J);
        EXPECT_EQ(game.label(InputAction::Jump, InputDevice::Keyboard), "J");
        game.page->close();  // the volume drags are made durable here
    }
    Session next(file());
    EXPECT_FLOAT_EQ(next.store->getFloat(AudioManager::kMusicVolumeKey), 0.25f);
    EXPECT_FLOAT_EQ(next.music->volume, 0.25f);
    EXPECT_FLOAT_EQ(next.store->getFloat(AudioManager::kSfxVolumeKey), 0.0f);
    EXPECT_FLOAT_EQ(next.store->getFloat(SoundMaster::kVolumeKey), 0.4f);
    // The fallback is 1, so a value that was never saved would fail here instead of passing as
    // off.
    EXPECT_EQ(next.store->getInt(SoundMaster::kSoundOnKey, 1), 0);
    EXPECT_EQ(next.input->bindings().keys(InputAction::Jump), std::vector<Key>{Key::J});
    EXPECT_EQ(next.label(InputAction::Jump, InputDevice::Keyboard), "J");
}

TEST_F(SettingsPageTest, AKeyInUseSwapsAndEscapeCancelsWithoutGoingBack) {
    Session game(file());
    game.page->rebind(static_cast<int>(InputAction::Jump) * 2);
    // Tab belongs to Swap by default and Space to Jump. Taking Tab for Jump hands Space to Swap,
    // so neither action is left without a key.
    game.press(Key::Tab);
    EXPECT_EQ(game.input->bindings().keys(InputAction::Jump), std::vector<Key>{Key::Tab});
    EXPECT_EQ(game.input->bindings().keys(InputAction::Swap), std::vector<Key>{Key::Space});
    EXPECT_EQ(game.label(InputAction::Swap, InputDevice::Keyboard), "Space");
    EXPECT_NE(game.page->statusText->text.find("切换"), std::string::npos);

    // A full copy, so that a cancelled rebind is shown to change no binding at all and not just
    // the Pause row.
    const engine::InputBindings before = game.input->bindings();
    game.page->rebind(static_cast<int>(InputAction::Pause) * 2);
    EXPECT_TRUE(game.page->listening());
    // Done by hand instead of with press(), because the back key has to be checked in the very
    // frame in which Escape goes down.
    game.input->beginFrame();
    game.input->setKey(Key::Escape, true);
    game.engine.step();
    // The page took the press: nothing else reads Escape as the back key in that frame.
    EXPECT_FALSE(game.input->backKeyDown());
    EXPECT_FALSE(game.page->listening());
    EXPECT_EQ(game.input->bindings(), before);
    EXPECT_EQ(game.label(InputAction::Pause, InputDevice::Keyboard), "P");

    // The press that starts listening (Space on the focused button) is not taken as the key.
    game.input->beginFrame();
    game.engine.step();
    game.input->beginFrame();
    // Space goes down before rebind() in the same frame, the order in which a focused button would
    // start it. The page must still be listening after the step.
    game.input->setKey(Key::Space, true);
    game.page->rebind(static_cast<int>(InputAction::Pause) * 2);
    game.engine.step();
    EXPECT_TRUE(game.page->listening());
}

TEST_F(SettingsPageTest, PadRowsListenToPadButtonsAndResetRestoresTheDefaults) {
    Session game(file());
    game.input->addGamepad(1, "pad");
    // The added 1 picks the gamepad slot of the action.
    game.page->rebind(static_cast<int>(InputAction::Swap) * 2 + 1);
    game.input->beginFrame();
    game.input->setKey(Key::K, true);  // a key does not end a pad row's listening
    game.input->setGamepadButton(1, engine::GamepadButton::North, true);
    game.engine.step();
    EXPECT_EQ(game.input->bindings().buttons(InputAction::Swap), std::vector<engine::GamepadButton>{engine::GamepadButton::North});
    // K went down in the same frame as North, yet the keyboard binding is still Tab.
    EXPECT_EQ(game.input->bindings().keys(InputAction::Swap), std::vector<Key>{Key::Tab});

    game.page->resetBindings();
    // A newly constructed InputBindings holds the defaults, so equality covers every action and
    // not just the one changed.
    EXPECT_EQ(game.input->bindings(), engine::InputBindings());
    EXPECT_EQ(game.label(InputAction::Swap, InputDevice::Gamepad), "X");
}

TEST_F(SettingsPageTest, TheLanguageButtonGoesThroughTheTableAndLabelsFollowAtOnce) {
    Localization& localization = Localization::instance();
    // Localization is a singleton shared with other tests, so it is reset here and again at the
    // end.
    localization.reset();
    // Serves a table with two language columns and no other file. The KEY row names the languages;
    // each further row gives one text in both.
    localization.setLoadFunction([](std::string_view name) -> std::optional<std::string> {
        if (name != "Localization") return std::nullopt;
        return std::string("<?xml version=\"1.0\"?>\n<Language>\n"
                           "<Row key=\"KEY\"><Text>Chinese</Text><Text>English</Text></Row>\n"
                           "<Row key=\"设置\"><Text>设置</Text><Text>Settings</Text></Row>\n"
                           "<Row key=\"已取消\"><Text>已取消</Text><Text>Cancelled</Text></Row>\n"
                           "</Language>\n");
    });
    {
        Session game(file());
        localization.setLanguage("Chinese");
        engine::GameObject& object = game.engine.createObject("Title");
        engine::Text& title = object.addComponent<engine::Text>();
        title.text = "设置";
        object.addComponent<LocalizedLabel>().key = "设置";
        // Listening and then cancelling puts a message into the status line, so the language
        // change has a text of the page itself to translate.
        game.page->rebind(0);
        game.press(Key::Escape);  // the status now reads "已取消"
        game.engine.step();
        ASSERT_EQ(title.text, "设置");

        game.page->nextLanguage();
        EXPECT_EQ(localization.language(), "English");
        EXPECT_EQ(title.text, "Settings");
        EXPECT_EQ(game.page->statusText->text, "Cancelled");  // the page's own texts too
        game.page->nextLanguage();  // after the last column, the first
        EXPECT_EQ(localization.language(), "Chinese");
        EXPECT_EQ(title.text, "设置");
        // The third change goes from Chinese to English again, so the run ends on a language other
        // than the one it set at the start.
        game.page->nextLanguage();
    }
    Session next(file());
    // Read from the store, because the singleton lives on between the two sessions and would still
    // answer English without anything saved.
    EXPECT_EQ(next.store->getString(Localization::kLanguageKey), "English");
    localization.reset();
}

}  // namespace
}  // namespace game
