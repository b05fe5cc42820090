/*
 * Registers AudioSource under its component name, exposing its settings as fields and its controls
 * as operations that can be reached by name.
 */
#include "engine/audio/audio_components.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/field_codec.hpp"

namespace engine {

void registerAudioComponents(ComponentRegistry& registry) {
    using PlayNamed = void (AudioSource::*)(const std::string&);
    // playOneShot is overloaded, so its address alone would be ambiguous; the cast selects the
    // version that takes only a clip name.
    registry.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .operation("Play", &AudioSource::play)
        .operation("Stop", &AudioSource::stop)
        .operation("Pause", &AudioSource::pause)
        .operation("UnPause", &AudioSource::unPause)
        .operation("PlayOneShot", static_cast<PlayNamed>(&AudioSource::playOneShot))
        .operation("SetVolume", &AudioSource::setVolume);
}

}  // namespace engine
