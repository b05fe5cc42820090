#pragma once
// A component that plays clips through the engine's AudioSystem: one main clip (play,
// pause, stop, loop) and any number of overlapping one-shots. Settings are plain fields
// read from scene files; changes to volume, mute and clip reach the playing sound by the
// end of the frame, and at once through the setters.
#include "engine/audio/audio_system.hpp"
#include "engine/core/component.hpp"

#include <string>

namespace engine {

class AudioSource : public Component {
public:
    std::string clip;         // name of the main clip (sounds/<clip>.wav or .ogg)
    bool loop = false;        // read when the clip starts
    float volume = 1.0f;      // 0..1, also scales the one-shots
    bool playOnAwake = true;  // start the clip whenever the source becomes enabled
    bool mute = false;        // playing on, at volume 0

    AudioSource() = default;
    /// Copies the settings only: a copy plays nothing of the original's.
    AudioSource(const AudioSource& other);

    /// Starts the main clip from its beginning; on a paused source it resumes instead, as
    /// unPause. Warns on a disabled source or without a clip.
    void play();
    /// Plays a clip once at `volume` × `volumeScale`, over whatever else plays.
    void playOneShot(const std::string& clipName, float volumeScale);
    void playOneShot(const std::string& clipName) { playOneShot(clipName, 1.0f); }
    /// Stops the main clip and the one-shots.
    void stop();
    /// Holds the main clip and the one-shots where they are.
    void pause();
    void unPause();
    /// The main clip is playing (not paused, not ended).
    bool isPlaying() const;
    /// Seconds into the main clip (within the clip for loops); 0 when it does not play.
    float time() const;

    void setVolume(float value);
    void setMute(bool value);
    /// Changes the main clip; a playing main clip stops.
    void setClip(std::string clipName);

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    AudioSystem* audio() const;
    bool canPlay() const;

    VoiceHandle m_voice;
    mutable bool m_warnedNoSystem = false;
    mutable bool m_warnedDisabled = false;
};

}  // namespace engine
