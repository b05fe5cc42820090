/*
 * Plays sound effects and music by name through two audio sources, with both volumes kept in the
 * key-value store. Effects go through shot(), which drops a name already in mixBuffer until the
 * mixWindow() routine empties it. Music goes through playMusic(), which looks up the clip and
 * hands it to crossFade(), a routine that fades the old clip out and the new one in over several
 * frames.
 */
#include "game/core/audio_manager.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/store/key_value_store.hpp"

#include <algorithm>

namespace engine {
template <>
struct FieldCodec<game::Sound> {
    static bool read(const nlohmann::json& value, game::Sound& out, FieldContext& context, std::string& error) {
        if (!value.is_object()) {
            error = "expected {\"name\": ..., \"clips\": [...]}";
            return false;
        }
        // The name is required; clips may be left out, which gives an empty list and a sound that
        // shot() skips.
        if (!value.contains("name") || !FieldCodec<std::string>::read(value["name"], out.name, context, error)) return false;
        out.clips.clear();
        return !value.contains("clips") || FieldCodec<std::vector<std::string>>::read(value["clips"], out.clips, context, error);
    }
};
template <>
struct FieldCodec<game::MusicTrack> {
    static bool read(const nlohmann::json& value, game::MusicTrack& out, FieldContext& context, std::string& error) {
        if (!value.is_object()) {
            error = "expected {\"name\": ..., \"track\": clip}";
            return false;
        }
        if (!value.contains("name") || !FieldCodec<std::string>::read(value["name"], out.name, context, error)) return false;
        out.track.clear();
        return !value.contains("track") || FieldCodec<std::string>::read(value["track"], out.track, context, error);
    }
};
}  // namespace engine

namespace game {

void AudioManager::awake() {
    std::vector<engine::AudioSource*> sources = gameObject().getComponents<engine::AudioSource>();
    // The order of the sources on the object matters: the first plays effects, the second music.
    if (!sources.empty()) m_sfx = sources[0];
    if (sources.size() > 1) m_music = sources[1];
    // Writing the volumes back creates the keys (with 1) on a first run.
    setMusicVolume(musicVolume());
    setSfxVolume(sfxVolume());
    if (m_music) m_music->setVolume(musicVolume() * musicVolumeMax);
    if (m_sfx) m_sfx->setVolume(sfxVolume());
    startRoutine(mixWindow());
    SceneSingleton<AudioManager>::awake();
}

// Runs on unscaled time, so a paused game doesn't hold it up. The beat is shared by all names, not
// counted from each shot: with a delay of 0.05, a name played at 0.04 can sound again from about
// 0.05.
engine::Routine AudioManager::mixWindow() {
    float elapsed = 0.0f;
    for (;;) {
        co_await engine::nextFrame();
        elapsed += engine().time().unscaledDeltaTime();
        if (elapsed >= mixBufferClearDelay) {
            mixBuffer.clear();
            elapsed = 0.0f;
        }
    }
}

const Sound* AudioManager::soundByName(std::string_view name) const {
    for (const Sound& sound : sounds) {
        if (sound.name == name) return &sound;
    }
    return nullptr;
}

void AudioManager::shot(const std::string& name) {
    const Sound* sound = soundByName(name);
    if (!sound) return;
    if (std::find(mixBuffer.begin(), mixBuffer.end(), name) != mixBuffer.end()) return;
    if (sound->clips.empty()) return;
    mixBuffer.push_back(name);
    if (m_sfx) m_sfx->playOneShot(sound->clips.front());
}

void AudioManager::playMusic(const std::string& name) {
    if (!name.empty()) m_currentTrack = name;
    std::string clip;
    // A name that matches no track leaves clip empty, and crossFade() then fades out and stops the
    // music.
    for (const MusicTrack& track : tracks) {
        if (track.name == name) clip = track.track;  // the last entry with the name wins
    }
    // One fade at a time: a new page's music replaces a fade still running.
    stopRoutine(m_fade);
    m_fade = startRoutine(crossFade(std::move(clip)));
}

engine::Routine AudioManager::crossFade(std::string clip) {
    engine::Ref<engine::AudioSource> music = m_music;
    if (!music) co_return;
    if (!music->clip.empty()) {
        for (float remaining = kFadeSeconds; remaining > 0.0f;) {
            // The seconds left serve directly as the volume factor: with a stored volume of 0.5, a
            // maximum of 0.8 and 0.25 s left, the level is 0.5 * 0.25 * 0.8 = 0.1. The stored
            // volume is read anew each frame, so a change during the fade takes effect.
            music->setVolume(musicVolume() * remaining * musicVolumeMax);
            co_await engine::nextFrame();
            // The source may be gone after a wait, so the reference is tested again before use.
            if (!music) co_return;
            remaining -= engine().time().unscaledDeltaTime();
        }
        music->setVolume(0.0f);
    }
    if (clip.empty()) {
        music->stop();
        music->setClip({});
        co_return;
    }
    // Asking for the clip already playing skips this block, so it dips and comes back without
    // starting over.
    if (music->clip != clip || !music->isPlaying()) {
        music->setClip(clip);
        music->loop = true;
        music->setVolume(0.0f);
        music->play();
    }
    for (float elapsed = 0.0f; elapsed < kFadeSeconds;) {
        music->setVolume(musicVolume() * elapsed * musicVolumeMax);
        co_await engine::nextFrame();
        if (!music) co_return;
        elapsed += engine().time().unscaledDeltaTime();
    }
    music->setVolume(musicVolume() * musicVolumeMax);
}

float AudioManager::musicVolume() const {
    return engine().store().getFloat(kMusicVolumeKey, 1.0f);
}

void AudioManager::setMusicVolume(float value) {
    engine().store().setFloat(kMusicVolumeKey, value);
}

float AudioManager::sfxVolume() const {
    return engine().store().getFloat(kSfxVolumeKey, 1.0f);
}

void AudioManager::setSfxVolume(float value) {
    engine().store().setFloat(kSfxVolumeKey, value);
}

void AudioManager::changeMusicVolume(float value) {
    setMusicVolume(value);
    // The store keeps the unscaled value and only the source gets musicVolumeMax applied, so
    // musicVolume() reads back what was set.
    if (m_music) m_music->setVolume(value * musicVolumeMax);
}

void AudioManager::changeSfxVolume(float value) {
    setSfxVolume(value);
    if (m_sfx) m_sfx->setVolume(value);
}

void AudioManager::musicOn(bool muted) {
    // True silences. False gives 0.5 here but 1 in mute(), and neither restores an earlier level.
    changeMusicVolume(muted ? 0.0f : 0.5f);
}

void AudioManager::effectOn(bool muted) {
    changeSfxVolume(muted ? 0.0f : 1.0f);
}

void AudioManager::mute(bool muted) {
    changeMusicVolume(muted ? 0.0f : 1.0f);
    changeSfxVolume(muted ? 0.0f : 1.0f);
}

bool AudioManager::isMute() const {
    // Muting stores exactly 0, so the exact comparison holds; silencing music alone doesn't count
    // as mute.
    return musicVolume() == 0.0f && sfxVolume() == 0.0f;
}

void registerAudioManager(engine::ComponentRegistry& registry) {
    registry.add<AudioManager>("AudioManager")
        .field("tracks", &AudioManager::tracks)
        .field("sounds", &AudioManager::sounds)
        .field("music_volume_max", &AudioManager::musicVolumeMax)
        .operation("Shot", &AudioManager::shot)
        .operation("PlayMusic", &AudioManager::playMusic)
        .operation("ChangeMusicVolume", &AudioManager::changeMusicVolume)
        .operation("ChangeSFXVolume", &AudioManager::changeSfxVolume);
}

}  // namespace game
