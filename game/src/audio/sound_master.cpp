/*
 * Plays one-shot sounds after a delay and keeps the sound, music and volume settings in the
 * key-value store. Requests start coroutines that share `playAfter`: one kind plays on a source
 * that stays, the other on a temporary object created at a position and destroyed afterwards.
 * `start` must load the settings before the switches and volume reflect what was saved. The small
 * button, toggle and slider components at the end work with AudioManager instead and don't touch
 * these settings.
 */
#include "game/audio/sound_master.hpp"

#include "game/audio/biome_music.hpp"
#include "game/core/audio_manager.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"

#include <algorithm>

namespace game {

namespace {
engine::Ref<SoundMaster> g_instance;
}

SoundMaster* SoundMaster::instance() { return g_instance.get(); }

void SoundMaster::awake() {
    // A second instance destroys its whole game object, not just this component, so the first one
    // stays registered.
    if (g_instance && g_instance.get() != this) {
        engine().destroy(&gameObject());
        return;
    }
    g_instance = this;
}

void SoundMaster::onDestroy() {
    // The check keeps a destroyed duplicate from clearing the reference to the instance still in
    // use.
    if (g_instance.get() == this) g_instance = nullptr;
}

// A missing key is first written with its default, so a first run stores its settings and a later
// run reads them back. A switch is on for any stored number above 0; a stored volume of 1.7 is
// used as 1.0.
void SoundMaster::start() {
    engine::KeyValueStore& store = engine().store();
    if (!store.has(kSoundOnKey)) store.setInt(kSoundOnKey, m_soundOn ? 1 : 0);
    m_soundOn = store.getInt(kSoundOnKey) > 0;
    if (!store.has(kMusicOnKey)) store.setInt(kMusicOnKey, m_musicOn ? 1 : 0);
    m_musicOn = store.getInt(kMusicOnKey) > 0;
    if (!store.has(kVolumeKey)) store.setFloat(kVolumeKey, 1.0f);
    m_volume = std::clamp(store.getFloat(kVolumeKey, 1.0f), 0.0f, 1.0f);
    applyVolume();
}

// Only later requests see the change: the switch is tested when a sound is requested, so one
// already waiting or playing goes on.
void SoundMaster::setSoundOn(bool on) {
    m_soundOn = on;
    engine().store().setInt(kSoundOnKey, on ? 1 : 0);
}

void SoundMaster::setMusicOn(bool on) {
    m_musicOn = on;
    engine().store().setInt(kMusicOnKey, on ? 1 : 0);
}

void SoundMaster::setVolume(float value) {
    m_volume = std::clamp(value, 0.0f, 1.0f);
    engine().store().setFloat(kVolumeKey, m_volume);
    applyVolume();
}

void SoundMaster::applyVolume() {
    for (engine::AudioSource* source : {aSclick.get(), aSbkg.get(), aSloop.get()}) {
        if (source != nullptr) source->setVolume(m_volume);
    }
    for (const auto& source : m_positioned) {
        if (source) source->setVolume(m_volume);
    }
}

// The result may be empty when neither source exists; `playAfter` then skips playback and the
// callback still runs.
engine::Ref<engine::AudioSource> SoundMaster::effectSource() {
    if (aSclick) return aSclick;
    return gameObject().getComponent<engine::AudioSource>();
}

// With sound off the request is dropped along with `onEnded`, so don't hang essential game steps
// on that callback.
void SoundMaster::soundPlayClip(float delay, const std::string& clip, Callback onEnded) {
    if (!m_soundOn) return;
    startRoutine(playRoutine(delay, clip, std::move(onEnded)));
}

// Takes `clip` and `source` by reference, so the awaiting coroutine must keep both alive until
// this ends. The delay is counted in whole frames: 0.1 s at 0.04 s per frame starts the clip after
// the third frame (0.12), and a delay of 0 or less starts it without waiting for one.
engine::Routine SoundMaster::playAfter(float delay, const std::string& clip, const engine::Ref<engine::AudioSource>& source) {
    for (float waited = 0.0f; waited < delay;) {
        co_await engine::nextFrame();
        waited += engine().time().deltaTime();
    }
    if (source && !clip.empty()) {
        source->setClip(clip);
        source->play();
        // By reference: g++ 12 destroys a lambda's by-value captures twice when the lambda
        // is a temporary of a co_await (see routine.hpp).
        co_await engine::waitUntil([&source] { return !source || !source->isPlaying(); });
    }
}

// `clip` is taken by value because the coroutine outlives the call that started it, and the
// caller's string may be gone by the time the delay ends.
engine::Routine SoundMaster::playRoutine(float delay, std::string clip, Callback onEnded) {
    const engine::Ref<engine::AudioSource> source = effectSource();
    co_await playAfter(delay, clip, source);
    if (onEnded) onEnded();
}

void SoundMaster::soundPlayClipAtPos(float delay, const std::string& clip, Callback onEnded, engine::Vec3 position, float volumeFactor) {
    // Entries whose source has gone are removed first, so they don't use up places under the
    // limit. At the limit the new sound is dropped, and its `onEnded` is not called.
    std::erase_if(m_positioned, [](const engine::Ref<engine::AudioSource>& source) { return !source; });
    if (!m_soundOn || positionedCount() >= audioSoucesMaxCount) return;
    engine::GameObject& object = engine().createObject("Positioned sound");
    object.transform().setPosition(position);
    engine::AudioSource& source = object.addComponent<engine::AudioSource>();
    // Keeps the new source silent until `playAfter` has waited out the delay and set the clip.
    source.playOnAwake = false;
    source.setVolume(m_volume * volumeFactor);
    m_positioned.emplace_back(&source);
    startRoutine(positionedRoutine(delay, clip, std::move(onEnded), engine::Ref<engine::AudioSource>(&source)));
}

engine::Routine SoundMaster::positionedRoutine(float delay, std::string clip, Callback onEnded, engine::Ref<engine::AudioSource> source) {
    co_await playAfter(delay, clip, source);
    // Frees the place in the list before the object is destroyed and before `onEnded` runs, so a
    // callback that requests another positioned sound finds it available. If the source vanished
    // early, the wait ends too and the callback still runs.
    std::erase_if(m_positioned, [&source](const engine::Ref<engine::AudioSource>& listed) { return !listed || listed == source; });
    if (source) engine().destroy(&source->gameObject());
    if (onEnded) onEnded();
}

void SoundMaster::soundPlayDropItem(float delay, Callback onEnded) {
    soundPlayClipAtPos(delay, dropItem, std::move(onEnded), transform().position(), 1.0f);
}

void SoundMaster::stopLoopClip() {
    if (aSloop) aSloop->stop();
}

void ButtonSound::awake() {
    if (auto* button = gameObject().getComponent<engine::Button>()) button->onClick.addListener(this, &ButtonSound::click);
}

void ButtonSound::click() {
    if (AudioManager* audio = AudioManager::tryInstance()) audio->shot("button");
}

// The toggle is on when the volume is exactly 0, so on means muted: 0.3 shows it off. Setting it
// without notifying keeps the refresh from acting like a player's click.
void ButtonSound::onEnable() {
    auto* toggle = gameObject().getComponent<engine::Toggle>();
    AudioManager* audio = AudioManager::tryInstance();
    if (toggle == nullptr || audio == nullptr) return;
    toggle->setIsOnWithoutNotify((isMusic ? audio->musicVolume() : audio->sfxVolume()) == 0.0f);
}

// Reads the current volume each time the slider is enabled, without notifying, so showing it
// doesn't trigger its change listeners.
void SliderAudio::onEnable() {
    auto* slider = gameObject().getComponent<engine::Slider>();
    AudioManager* audio = AudioManager::tryInstance();
    if (slider == nullptr || audio == nullptr) return;
    slider->setValueWithoutNotify(isMusic ? audio->musicVolume() : audio->sfxVolume());
}

void registerSoundMasterComponents(engine::ComponentRegistry& registry) {
    // BiomeMusic is registered along with these components, so callers need no separate call for
    // it.
    registerBiomeMusic(registry);
    // The registered name differs from the class name; data that refers to this component has to
    // use "SoundMasterController".
    registry.add<SoundMaster>("SoundMasterController")
        .field("aSclick", &SoundMaster::aSclick)
        .field("aSbkg", &SoundMaster::aSbkg)
        .field("aSloop", &SoundMaster::aSloop)
        .field("menuClick", &SoundMaster::menuClick)
        .field("menuPopup", &SoundMaster::menuPopup)
        .field("menuCheck", &SoundMaster::menuCheck)
        .field("screenChange", &SoundMaster::screenChange)
        .field("winCoins", &SoundMaster::winCoins)
        .field("winLevel", &SoundMaster::winLevel)
        .field("looseLevel", &SoundMaster::looseLevel)
        .field("getStar", &SoundMaster::getStar)
        .field("buy", &SoundMaster::buy)
        .field("leftMoves5", &SoundMaster::leftMoves5)
        .field("leftSeconds10", &SoundMaster::leftSeconds10)
        .field("good", &SoundMaster::good)
        .field("dropItem", &SoundMaster::dropItem)
        .field("audioSoucesMaxCount", &SoundMaster::audioSoucesMaxCount);
    registry.add<ButtonSound>("ButtonSound").field("isMusic", &ButtonSound::isMusic);
    registry.add<SliderAudio>("SliderAudio").field("isMusic", &SliderAudio::isMusic);
}

}  // namespace game
