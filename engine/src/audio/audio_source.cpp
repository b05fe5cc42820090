/*
 * The component side of sound: it holds the settings and asks the AudioSystem to start, pause and
 * stop voices. m_voice is a handle to the main sound started by play, while one-shots are known
 * only to the system, which finds them by their owner. A handle whose voice has ended simply
 * matches nothing, so it needs no clearing when a sound runs out.
 */
#include "engine/audio/audio_source.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

// m_voice is left out, so a copy does not control the sound of the original.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      loop(other.loop),
      volume(other.volume),
      playOnAwake(other.playOnAwake),
      mute(other.mute) {}

AudioSystem* AudioSource::audio() const {
    AudioSystem* system = engine().system<AudioSystem>();
    if (!system && !m_warnedNoSystem) {
        log::warn("AudioSource on '{}': the engine has no audio system; it plays nothing", gameObject().name());
        m_warnedNoSystem = true;
    }
    return system;
}

bool AudioSource::canPlay() const {
    if (isActiveAndEnabled()) return true;
    if (!m_warnedDisabled) {
        log::warn("AudioSource on '{}': cannot play while disabled or inactive", gameObject().name());
        m_warnedDisabled = true;
    }
    return false;
}

void AudioSource::awake() {
    if (clip.empty()) return;
    if (AudioSystem* system = audio()) system->preload(clip);
}

void AudioSource::onEnable() {
    // Runs on each enable, so a source that is switched off and on again starts its clip anew.
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDisable() {
    // Sounds belong to their source: a disabled or destroyed source falls silent.
    if (AudioSystem* system = engine().system<AudioSystem>()) system->stopOwnedBy(*this);
    m_voice = {};
}

void AudioSource::play() {
    AudioSystem* system = audio();
    if (!system || !canPlay()) return;
    if (const AudioClip* current = system->clipOf(m_voice)) {
        // Resuming applies only to the same clip. It lifts the pause from this source's one-shots
        // as well, since pause had stopped them together. In other cases the old voice is stopped
        // and the clip starts from the beginning.
        if (system->isPaused(m_voice) && current->name() == clip) {
            system->setPausedOwnedBy(*this, false);
            return;
        }
        system->stop(m_voice);
    }
    m_voice = {};
    if (clip.empty()) {
        log::warn("AudioSource on '{}': no clip to play", gameObject().name());
        return;
    }
    m_voice = system->start(this, clip, false, loop, 1.0f);
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    AudioSystem* system = audio();
    if (!system || !canPlay()) return;
    // The handle is not kept, so isPlaying, time and setClip take no notice of one-shots; stop and
    // pause still reach them through their owner.
    system->start(this, clipName, true, false, volumeScale);
}

void AudioSource::stop() {
    if (AudioSystem* system = engine().system<AudioSystem>()) system->stopOwnedBy(*this);
    m_voice = {};
}

void AudioSource::pause() {
    if (AudioSystem* system = engine().system<AudioSystem>()) system->setPausedOwnedBy(*this, true);
}

void AudioSource::unPause() {
    if (AudioSystem* system = engine().system<AudioSystem>()) system->setPausedOwnedBy(*this, false);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* system = engine().system<AudioSystem>();
    return system && system->isActive(m_voice) && !system->isPaused(m_voice);
}

float AudioSource::time() const {
    const AudioSystem* system = engine().system<AudioSystem>();
    return system ? static_cast<float>(system->timeOf(m_voice)) : 0.0f;
}

void AudioSource::setVolume(float value) {
    // 1.5 becomes 1, and NaN or infinity becomes 0.
    volume = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    if (AudioSystem* system = engine().system<AudioSystem>()) system->refreshGains(*this);
}

void AudioSource::setMute(bool value) {
    mute = value;
    if (AudioSystem* system = engine().system<AudioSystem>()) system->refreshGains(*this);
}

void AudioSource::setClip(std::string clipName) {
    if (clipName == clip) return;
    clip = std::move(clipName);
    if (AudioSystem* system = engine().system<AudioSystem>()) {
        system->stop(m_voice);
        if (!clip.empty()) system->preload(clip);
    }
    m_voice = {};
}

}  // namespace engine
