/*
 * Loads a small scene under different level names and checks which clip the "Level" track holds
 * after one engine step. The scene's name is what differs between the cases, while the object with
 * the audio manager and the music component is built the same way. A fresh store and engine for
 * each case keep one result from affecting the next.
 */
#include "game/audio/biome_music.hpp"
#include "game/core/audio_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/store/key_value_store.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

// A level scene's named-sound service gets its biome's loop as the "Level" track before any
// page plays it; a showcase map keeps the track it has.
TEST(BiomeMusic, TheLevelTrackPlaysTheBiomeLoop) {
    // Forest and Frozen appear with two numbers to show that the number does not matter. ShowChain
    // matches no biome, so its track keeps the value set in the scene.
    const struct {
        const char* scene;
        const char* clip;
    } cases[] = {
        {"Forest1", "ForestMusic"}, {"Forest30", "ForestMusic"}, {"Frozen1", "FrozenMusic"},
        {"Frozen20", "FrozenMusic"}, {"Desert1", "DesertMusic"}, {"ShowChain", "LevelMusic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        auto store = engine::KeyValueStore::openInMemory();
        engine::Engine engine;
        engine.setStore(store.get());
        std::string track;
        engine.addScene(c.scene, [&track](engine::Scene& scene, std::string&) {
            engine::GameObject& object = scene.createObject("AudioManager");
            AudioManager& audio = object.addComponent<AudioManager>();
            audio.tracks = {{"Menu", "MenuMusic"}, {"Level", "LevelMusic"}};
            object.addComponent<BiomeMusic>();
            return true;
        });
        ASSERT_TRUE(engine.loadScene(c.scene));
        engine.step();
        AudioManager* audio = AudioManager::tryInstance();
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->tracks[1].track, c.clip);
        // The menu track must be left alone, whatever the level is.
        EXPECT_EQ(audio->tracks[0].track, "MenuMusic");
    }
}

}  // namespace
}  // namespace game
