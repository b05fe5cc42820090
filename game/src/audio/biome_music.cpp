/*
 * Gives a level its biome's music by renaming clips in the audio manager's track list when the
 * object awakes. The scene name leads to a level number, the number to one of three clip fields,
 * and that clip goes into the matching tracks of the AudioManager on the same object.
 */
#include "game/audio/biome_music.hpp"

#include "game/core/audio_manager.hpp"
#include "game/session/level_names.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"

namespace game {

// "Forest30" is level 30 and gives `forest`, "Frozen1" is 31 and gives `frozen`, "Desert1" is 51
// and gives `desert`; "Home" gives an empty string.
std::string BiomeMusic::clipFor(std::string_view sceneName) const {
    const std::optional<int> level = levelForSceneName(sceneName);
    if (!level) return {};
    if (*level <= 30) return forest;
    if (*level <= 50) return frozen;
    return desert;
}

void BiomeMusic::awake() {
    const std::string clip = clipFor(gameObject().scene().name());
    // Checked before the manager is looked up, so a scene that is no level keeps its tracks and
    // logs no warning.
    if (clip.empty()) return;
    AudioManager* audio = getComponent<AudioManager>();
    if (!audio) {
        engine::log::warn("BiomeMusic on '{}': no AudioManager on the object", gameObject().name());
        return;
    }
    for (MusicTrack& music : audio->tracks) {
        if (music.name == track) music.track = clip;
    }
    engine::log::info("BiomeMusic: {} plays {}", gameObject().scene().name(), clip);
}

void registerBiomeMusic(engine::ComponentRegistry& registry) {
    registry.add<BiomeMusic>("BiomeMusic")
        .field("track", &BiomeMusic::track)
        .field("forest", &BiomeMusic::forest)
        .field("frozen", &BiomeMusic::frozen)
        .field("desert", &BiomeMusic::desert);
}

}  // namespace game
