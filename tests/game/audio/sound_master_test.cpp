/*
 * Plays sounds through an audio system with silent output and checks the outcome through its
 * history, the end callbacks and the count of positioned sounds. The fixture prepares a sound
 * folder and a store, and makePlayer then creates the player, so a test that wants special
 * settings writes them to the store before that call. Time moves on through the frames a test
 * runs, 60 to the second. The last test leaves the player out and checks widgets against the audio
 * manager.
 */
#include "game/audio/sound_master.hpp"
#include "game/core/audio_manager.hpp"

#include "engine/audio/audio_components.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"

#include "game/test_wav.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace game {
namespace {

class SoundMasterTest : public ::testing::Test {
protected:
    // The process id in the folder's name keeps test programs running at the same time from
    // sharing files, or deleting one another's.
    SoundMasterTest() : root(std::filesystem::temp_directory_path() / ("sound-master-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root / "sounds");
        // At 60 frames a second the 0.2 s clip lasts 12 frames, which the frame counts in the
        // tests are based on.
        writeWav(root / "sounds" / "pop.wav", 0.2);
        engine.setStore(store.get());
        engine::registerAudioComponents(engine.registry());
        audio = &engine.addSystem<engine::AudioSystem>(root, engine::AudioOutput::Silent);
    }
    ~SoundMasterTest() override { std::filesystem::remove_all(root); }

    // Gives both sounds the same clip, so one file is enough. The step at the end lets the player
    // start and read its settings before the test uses it.
    SoundMaster& makePlayer() {
        engine::GameObject& object = engine.createObject("Sounds");
        engine::AudioSource& click = object.addComponent<engine::AudioSource>();
        click.playOnAwake = false;
        SoundMaster& player = object.addComponent<SoundMaster>();
        player.aSclick = &click;
        player.menuClick = "pop";
        player.dropItem = "pop";
        engine.step();
        return player;
    }

    std::filesystem::path root;
    // Declared before the engine, which is given a plain pointer to it, so that it is destroyed
    // after the engine.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    engine::AudioSystem* audio = nullptr;
};

TEST_F(SoundMasterTest, PlaysAfterTheDelayAndReportsTheEnd) {
    SoundMaster& player = makePlayer();
    // The store was empty, so these values were written by the player as it started.
    EXPECT_EQ(store->getInt("mk_soundon"), 1);
    EXPECT_FLOAT_EQ(store->getFloat("mk_volume"), 1.0f);
    int ended = 0;
    player.soundPlayClick(0.1f, [&] { ++ended; });
    engine.runFrames(3);  // 0.05 s: still waiting
    EXPECT_TRUE(audio->history().empty());
    // Nine frames, or 0.15 s, have now passed: the sound began at about 0.1 s and has some 0.15 s
    // left. The 20 frames that follow go well past its end.
    engine.runFrames(6);
    ASSERT_EQ(audio->history().size(), 1u);
    EXPECT_EQ(ended, 0);  // the 0.2 s clip is still playing
    engine.runFrames(20);
    EXPECT_EQ(ended, 1);
}

TEST_F(SoundMasterTest, EffectsOffPlaysNothingAndNeverCallsBack) {
    store->setInt("mk_soundon", 0);
    store->setFloat("mk_volume", 3.0f);  // out of range in the store: read as 1
    SoundMaster& player = makePlayer();
    EXPECT_FALSE(player.soundOn());
    EXPECT_FLOAT_EQ(player.volume(), 1.0f);
    int ended = 0;
    player.soundPlayClick(0, [&] { ++ended; });
    player.soundPlayDropItem(0, [&] { ++ended; });
    // Half a second is more than twice the clip's length, so a sound or a late callback would have
    // shown up by now. Code that waits for the end of a sound gets no call while effects are off.
    engine.runFrames(30);
    EXPECT_TRUE(audio->history().empty());
    EXPECT_EQ(ended, 0);
}

TEST_F(SoundMasterTest, AnEleventhPositionedSoundIsDroppedAndFinishedOnesGoAway) {
    SoundMaster& player = makePlayer();
    int ended = 0;
    // The first ten fill the limit. The eleventh is dropped with its callback, which is why ten
    // calls are expected below and not eleven.
    for (int i = 0; i < 11; ++i) player.soundPlayDropItem(0, [&] { ++ended; });
    EXPECT_EQ(player.positionedCount(), 10);
    engine.runFrames(30);
    EXPECT_EQ(ended, 10);
    EXPECT_EQ(player.positionedCount(), 0);
    EXPECT_EQ(engine.findObjectOfType<engine::AudioSource>(), player.aSclick.get());  // the temporary sources are gone
}

TEST_F(SoundMasterTest, ToggleAndSliderShowTheMainPlayersVolumes) {
    engine::GameObject& audioObject = engine.createObject("Audio");
    // The object is inactive while it is put together, so that the manager starts with both of its
    // audio sources in place.
    audioObject.setActive(false);
    audioObject.addComponent<engine::AudioSource>().playOnAwake = false;
    audioObject.addComponent<engine::AudioSource>().playOnAwake = false;
    AudioManager& manager = audioObject.addComponent<AudioManager>();
    audioObject.setActive(true);
    manager.setSfxVolume(0.0f);
    manager.setMusicVolume(0.4f);

    const struct {
        bool isMusic;
        bool toggleOn;
        float sliderValue;
    } cases[] = {{false, true, 0.0f}, {true, false, 0.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isMusic);
        engine::GameObject& widgets = engine.createObject("Widgets");
        // The same precaution as above: isMusic has to be set before the components start, because
        // it decides which volume they show.
        widgets.setActive(false);
        engine::Toggle& toggle = widgets.addComponent<engine::Toggle>();
        widgets.addComponent<ButtonSound>().isMusic = c.isMusic;
        engine::Slider& slider = widgets.addComponent<engine::Slider>();
        widgets.addComponent<SliderAudio>().isMusic = c.isMusic;
        widgets.setActive(true);
        EXPECT_EQ(toggle.isOn, c.toggleOn);
        EXPECT_FLOAT_EQ(slider.value, c.sliderValue);
    }
}

}  // namespace
}  // namespace game
