#pragma once
// The menus' second sound player, with its own effect and music switches and a volume kept in
// the save store, named menu effects that report when they have ended, and positioned one-off
// sounds (at most ten at once). Beside it: a button that clicks through the named-sound service
// or a toggle that shows its mute state, and a slider that shows one of its volumes.
#include "game/core/scene_singleton.hpp"

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace game {

class SoundMaster : public engine::Component {
public:
    using Callback = std::function<void()>;

    static constexpr std::string_view kSoundOnKey = "mk_soundon";
    static constexpr std::string_view kMusicOnKey = "mk_musicon";
    static constexpr std::string_view kVolumeKey = "mk_volume";

    // Scene settings.
    engine::Ref<engine::AudioSource> aSclick;
    engine::Ref<engine::AudioSource> aSbkg;
    engine::Ref<engine::AudioSource> aSloop;
    std::string menuClick, menuPopup, menuCheck, screenChange, winCoins, winLevel, looseLevel, getStar, buy,
        leftMoves5, leftSeconds10, good, dropItem;
    int audioSoucesMaxCount = 10;

    /// The live player of the scene, or null.
    static SoundMaster* instance();

    void awake() override;
    void start() override;
    void onDestroy() override;

    bool soundOn() const { return m_soundOn; }
    void setSoundOn(bool on);
    bool musicOn() const { return m_musicOn; }
    void setMusicOn(bool on);
    float volume() const { return m_volume; }
    /// Clamped to 0..1, saved and applied to every source at once.
    void setVolume(float value);

    /// Plays `clip` after `delay` seconds of game time on the effect source; `onEnded` runs
    /// when it has stopped. With effects off nothing plays and `onEnded` never runs.
    void soundPlayClip(float delay, const std::string& clip, Callback onEnded = nullptr);
    /// The same from a new source at `position`, at volume × `volumeFactor`; dropped when
    /// effects are off or the positioned sounds are at their limit.
    void soundPlayClipAtPos(float delay, const std::string& clip, Callback onEnded, engine::Vec3 position, float volumeFactor);
    void stopLoopClip();

    void soundPlayClick(float delay = 0, Callback onEnded = nullptr) { soundPlayClip(delay, menuClick, std::move(onEnded)); }
    void soundPlayPopUp(float delay = 0, Callback onEnded = nullptr) { soundPlayClip(delay, menuPopup, std::move(onEnded)); }
    void soundPlayCheck(float delay = 0, Callback onEnded = nullptr) { soundPlayClip(delay, menuCheck, std::move(onEnded)); }
    void soundPlayScreenChange(float delay = 0, Callback onEnded = nullptr) { soundPlayClip(delay, screenChange, std::move(onEnded)); }
    void soundPlayWinCoins(float delay = 0, Callback onEnded = nullptr) { soundPlayClip(delay, winCoins, std::move(onEnded)); }
    void soundPlayWinLevel(float delay = 0, Callback onEnded = nullptr) { soundPlayClip(delay, winLevel, std::move(onEnded)); }
    void soundPlayLooseLevel(float delay = 0, Callback onEnded = nullptr) { soundPlayClip(delay, looseLevel, std::move(onEnded)); }
    void soundPlayGetStar(float delay = 0, Callback onEnded = nullptr) { soundPlayClip(delay, getStar, std::move(onEnded)); }
    void soundPlayBuy(float delay = 0, Callback onEnded = nullptr) { soundPlayClip(delay, buy, std::move(onEnded)); }
    void soundPlayMovesLeft(float delay = 0, Callback onEnded = nullptr) { soundPlayClip(delay, leftMoves5, std::move(onEnded)); }
    void soundPlayTimeLeft(float delay = 0, Callback onEnded = nullptr) { soundPlayClip(delay, leftSeconds10, std::move(onEnded)); }
    void soundPlayGood(float delay = 0, Callback onEnded = nullptr) { soundPlayClip(delay, good, std::move(onEnded)); }
    void soundPlayDropItem(float delay = 0, Callback onEnded = nullptr);

    /// Positioned sounds playing now.
    int positionedCount() const { return static_cast<int>(m_positioned.size()); }

private:
    /// Waits `delay` seconds of game time, plays `clip` on `source` and waits for its end.
    engine::Routine playAfter(float delay, const std::string& clip, const engine::Ref<engine::AudioSource>& source);
    engine::Routine playRoutine(float delay, std::string clip, Callback onEnded);
    engine::Routine positionedRoutine(float delay, std::string clip, Callback onEnded, engine::Ref<engine::AudioSource> source);
    void applyVolume();
    engine::Ref<engine::AudioSource> effectSource();

    bool m_soundOn = true;
    bool m_musicOn = true;
    float m_volume = 1.0f;
    std::vector<engine::Ref<engine::AudioSource>> m_positioned;
};

/// On a button: every click plays the named effect "button". On a toggle: shows on exactly
/// while the music (`isMusic`) or the effect volume is 0.
class ButtonSound : public engine::Component {
public:
    bool isMusic = false;
    void awake() override;
    void onEnable() override;

private:
    void click();
};

/// On a slider: shows the music (`isMusic`) or the effect volume when enabled.
class SliderAudio : public engine::Component {
public:
    bool isMusic = false;
    void onEnable() override;
};

void registerSoundMasterComponents(engine::ComponentRegistry& registry);

}  // namespace game
