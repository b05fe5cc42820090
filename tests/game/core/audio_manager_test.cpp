/*
 * Checks volumes, one-shot sounds and cross-fades by running the manager against a silent audio
 * system that still records what it played. The fixture writes short WAV files to a temporary
 * folder and wires sounds, tracks and two audio sources on an inactive object before it switches
 * the object on. The tests then call the manager, step frames where time matters, and compare
 * source volumes, play history and saved values.
 */
#include "game/core/audio_manager.hpp"

#include "engine/audio/audio_components.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/store/key_value_store.hpp"

#include "game/test_wav.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace game {
namespace {

class AudioManagerTest : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side out of each other's folder.
    AudioManagerTest() : root(std::filesystem::temp_directory_path() / ("audio-manager-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root / "sounds");
        // Two seconds outlast the 106 frames (1.77 s) of the music test, so a source stops because
        // the manager stops it and not because its file ran out.
        for (const char* name : {"click", "menu", "level"}) writeWav(root / "sounds" / (std::string(name) + ".wav"), 2.0);
        engine.setStore(store.get());
        engine::registerAudioComponents(engine.registry());
        registerAudioManager(engine.registry());
        audio = &engine.addSystem<engine::AudioSystem>(root, engine::AudioOutput::Silent);
        engine::GameObject& object = engine.createObject("Audio");
        object.setActive(false);
        object.addComponent<engine::AudioSource>().playOnAwake = false;
        object.addComponent<engine::AudioSource>().playOnAwake = false;
        manager = &object.addComponent<AudioManager>();
        manager->sounds = {{"Click", {"click"}}, {"Silent", {}}};
        manager->tracks = {{"Menu", "menu"}, {"Level", "level"}};
        // The buffer is static: a name left in it by an earlier test could swallow this test's
        // first shot.
        AudioManager::mixBuffer.clear();
        object.setActive(true);
    }
    ~AudioManagerTest() override { std::filesystem::remove_all(root); }

    std::size_t clicks() const {
        std::size_t count = 0;
        for (const auto& played : audio->history()) count += played.clip == "click" ? 1 : 0;
        return count;
    }

    std::filesystem::path root;
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    engine::AudioSystem* audio = nullptr;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, OneNamePlaysOncePerWindowAndUnknownNamesPlayNothing) {
    EXPECT_TRUE(store->has("Music Volume"));  // created with 1 on the first run
    EXPECT_FLOAT_EQ(manager->musicVolume(), 1.0f);
    manager->shot("Click");
    manager->shot("Click");  // a second button in the same frame
    manager->shot("Nope");
    manager->shot("Silent");
    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(AudioManager::mixBuffer, std::vector<std::string>{"Click"});
    engine.time().setTimeScale(0.0f);  // the window runs in real time
    engine.runFrames(4);               // 0.067 s: the window has closed
    manager->shot("Click");
    EXPECT_EQ(clicks(), 2u);
}

TEST_F(AudioManagerTest, MusicCrossFadesAndAnUnknownTrackFadesOut) {
    manager->playMusic("Menu");
    engine.runFrames(30);
    engine::AudioSource* music = manager->music();
    EXPECT_EQ(music->clip, "menu");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume, 1.0f);

    // With 0.2 s remaining after 0.1 s, the fade-out lasts 0.3 s; the volume equals the seconds
    // left, not the fraction left, which would read about 0.67 here.
    manager->playMusic("Level");
    engine.runFrames(6);  // 0.1 s into the fade-out: the level is the remaining seconds, 0.2
    EXPECT_NEAR(music->volume, 0.2f, 0.02f);
    engine.runFrames(40);
    EXPECT_EQ(music->clip, "level");
    EXPECT_FLOAT_EQ(music->volume, 1.0f);

    // An unlisted name still becomes the current track while the playing one fades to a stop.
    manager->playMusic("Nowhere");
    engine.runFrames(30);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(manager->currentTrack(), "Nowhere");
}

TEST_F(AudioManagerTest, VolumeSwitchesAreSaved) {
    // Switching music off lowers it to 0.5, not to zero.
    manager->musicOn(false);
    EXPECT_FLOAT_EQ(manager->musicVolume(), 0.5f);
    manager->musicOn(true);
    manager->effectOn(true);
    EXPECT_TRUE(manager->isMute());
    manager->mute(false);
    EXPECT_FLOAT_EQ(store->getFloat("SFX Volume"), 1.0f);
    EXPECT_FLOAT_EQ(manager->sfx()->volume, 1.0f);
}

}  // namespace
}  // namespace game
