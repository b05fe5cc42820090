#pragma once
// The named-sound service of a scene: short effects by name ("Click" on every button) with a
// 0.05 s window in which one name plays at most once, and the music of each page with a
// cross-fade. The object carries two audio sources: the first plays effects, the second music.
// Music and effect volumes (0..1) are kept in the save store.
#include "game/core/scene_singleton.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/routine.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct Sound {
    std::string name;
    std::vector<std::string> clips;  // the first is played
};

struct MusicTrack {
    std::string name;
    std::string track;  // clip name
};

class AudioManager : public SceneSingleton<AudioManager> {
public:
    static constexpr std::string_view kMusicVolumeKey = "Music Volume";
    static constexpr std::string_view kSfxVolumeKey = "SFX Volume";
    static constexpr float kFadeSeconds = 0.3f;

    std::vector<MusicTrack> tracks;
    std::vector<Sound> sounds;
    float musicVolumeMax = 1.0f;

    /// Names played in the current window, shared by every scene's service.
    static inline std::vector<std::string> mixBuffer;
    static inline float mixBufferClearDelay = 0.05f;

    void awake() override;

    /// Plays a named effect once (over what plays); a name already played in this window, an
    /// unknown name or a sound without clips plays nothing.
    void shot(const std::string& name);
    /// Cross-fades to the last track of that name; a name no track has fades the music out.
    void playMusic(const std::string& name);
    const std::string& currentTrack() const { return m_currentTrack; }

    float musicVolume() const;
    void setMusicVolume(float value);
    float sfxVolume() const;
    void setSfxVolume(float value);

    void changeMusicVolume(float value);
    void changeSfxVolume(float value);
    /// Music 0 when muted, 0.5 otherwise.
    void musicOn(bool muted);
    /// Effects 0 when muted, 1 otherwise.
    void effectOn(bool muted);
    void mute(bool muted);
    bool isMute() const;
    const Sound* soundByName(std::string_view name) const;

    engine::AudioSource* sfx() const { return m_sfx.get(); }
    engine::AudioSource* music() const { return m_music.get(); }

private:
    engine::Routine mixWindow();
    engine::Routine crossFade(std::string clip);

    engine::Ref<engine::AudioSource> m_sfx;
    engine::Ref<engine::AudioSource> m_music;
    std::string m_currentTrack;
    engine::RoutineHandle m_fade;
};

void registerAudioManager(engine::ComponentRegistry& registry);

}  // namespace game
