/*
 * Plays sounds in a fixed set of kMaxVoices slots. The system owns the state of each voice,
 * including its clip, gain, pause flags and elapsed time, and passes the results to a back end
 * that is created on first use. Callers hold a VoiceHandle of slot and generation, and release
 * raises the generation so that old handles stop matching. afterUpdate runs once per frame to
 * follow changed sources, advance the clocks and free the voices that have ended.
 */
#include "engine/audio/audio_system.hpp"

#include "audio/clip_format.hpp"
#include "audio/mixer_backend.hpp"
#include "audio/silent_backend.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"

#include <algorithm>
#include <stdexcept>
#include <cmath>
#include <system_error>

namespace engine {
namespace {

// Clip names are plain file stems: nothing that could leave the sounds folder.
bool isClipName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

float clamp01(float value) {
    // Tested first because std::clamp would let NaN through. Infinity also gives 0, not 1.
    if (!std::isfinite(value)) return 0.0f;
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

AudioSystem::AudioSystem(std::filesystem::path assetRoot, AudioOutput output)
    : m_soundsDir(std::move(assetRoot) / "sounds"), m_output(output) {}

AudioSystem::~AudioSystem() {
    stopAll();
    m_backend.reset();  // before the clips its decoded data belongs to
}

// The device is tried once; if it fails, a silent back end takes its place for good. Since start
// calls this before it marks a voice active, code that handles an active voice may use m_backend
// directly.
AudioBackend& AudioSystem::backend() {
    if (m_backend) return *m_backend;
    if (m_output == AudioOutput::Device) {
        std::string error;
        m_backend = MixerBackend::open(kMaxVoices, error);
        if (!m_backend) {
            log::warn("Audio: no sound device ({}); going on without sound", error);
            m_fellBack = true;
        }
    }
    if (!m_backend) m_backend = std::make_unique<SilentBackend>();
    return *m_backend;
}

// Swaps the device for a silent back end, so later calls keep working without sound. Voices are
// stopped first, while the back end that plays them still exists.
void AudioSystem::shutdown() {
    if (!isSilent()) {
        stopAll();
        m_backend = std::make_unique<SilentBackend>();
        m_fellBack = true;
    }
}

// Loads each name once. Failures are cached as null too, so a missing clip is logged a single time
// and a file added later is not noticed. If both files exist, .wav is taken before .ogg.
std::shared_ptr<const AudioClip> AudioSystem::clip(std::string_view name) {
    auto cached = m_clips.find(std::string(name));
    if (cached != m_clips.end()) return cached->second;

    std::shared_ptr<const AudioClip> loaded;
    if (!isClipName(name)) {
        log::warn("Audio: '{}' is not a clip name", name);
    } else {
        std::filesystem::path path;
        for (const char* extension : {".wav", ".ogg"}) {
            std::error_code code;
            std::filesystem::path candidate = m_soundsDir / (std::string(name) + extension);
            // The error_code overload does not throw; a path that cannot be examined counts as
            // absent.
            if (std::filesystem::exists(candidate, code)) {
                path = candidate;
                break;
            }
        }
        std::string error;
        if (path.empty()) {
            log::warn("Audio: no clip '{}' (sounds/{}.wav or .ogg); it plays nothing", name, name);
        } else if (std::optional<ClipFormat> format = readClipFormat(path, error)) {
            loaded = std::make_shared<const AudioClip>(std::string(name), path, format->length, format->frequency,
                                                       format->channels);
        } else {
            log::warn("Audio: clip '{}' ({}) cannot be read: {}; it plays nothing", name, path.string(), error);
        }
    }
    m_clips.emplace(std::string(name), loaded);
    return loaded;
}

void AudioSystem::preload(std::string_view name) {
    if (std::shared_ptr<const AudioClip> found = clip(name)) backend().prepare(*found);
}

// ---------------------------------------------------------------------------------------
// Voices

VoiceHandle AudioSystem::start(AudioSource* source, std::string_view clipName, bool oneShot, bool loop, float scale) {
    std::shared_ptr<const AudioClip> found = clip(clipName);
    if (!found) return {};
    auto free = std::find_if(m_voices.begin(), m_voices.end(), [](const Voice& voice) { return !voice.active; });
    if (free == m_voices.end()) {
        // Logged once per shortage: release clears the flag as soon as a voice becomes free.
        if (!m_warnedFull) log::warn("Audio: all {} voices are busy; '{}' and later sounds are dropped", kMaxVoices, clipName);
        m_warnedFull = true;
        return {};
    }
    const int slot = static_cast<int>(free - m_voices.begin());
    Voice& voice = *free;
    voice.clip = found;
    voice.source = source;
    // Remembers that there was a source, because the handle alone cannot tell a sound without an
    // owner from one whose owner has since been destroyed.
    voice.hasSource = source != nullptr;
    voice.oneShot = oneShot;
    voice.loop = loop;
    voice.paused = false;
    voice.scale = clamp01(scale);
    // gainOf reads source, hasSource and scale, so those must be set by now.
    voice.gain = gainOf(voice);
    voice.elapsed = 0.0;
    Engine* engine = Engine::tryCurrent();
    voice.startFrame = engine ? engine->time().frameCount() : 0;
    // On failure the slot was never marked active, so it remains free for the next sound.
    if (!backend().start(slot, *found, voice.gain, loop)) {
        voice.clip.reset();
        voice.source.reset();
        return {};
    }
    voice.active = true;
    // A sound started during a global pause is held at once. Its own paused flag stays false, so
    // setPaused(false) will let it go.
    if (m_paused) m_backend->setPaused(slot, true);

    // push may hand back a used entry with its old contents, so every field has to be written,
    // including clearing the source name.
    PlayedSound& played = m_history.push();
    played.clip.assign(found->name());
    if (source) played.source.assign(source->gameObject().name());
    else played.source.clear();
    played.oneShot = oneShot;
    played.loop = loop;
    played.volume = voice.gain;
    played.time = engine ? engine->time().unscaledTime() : 0.0;
    played.frame = voice.startFrame;
    return {slot, voice.generation};
}

const PlayedSound& SoundHistory::at(std::size_t index) const {
    if (index >= m_size) throw std::out_of_range("SoundHistory::at");
    return (*this)[index];
}

// A ring buffer, allocated on first use. Until it is full, entries are appended; after that the
// oldest is handed out for reuse and m_start moves on. With capacity 3, the fourth push returns
// entry 0 and m_start becomes 1.
PlayedSound& SoundHistory::push() {
    if (m_entries.empty()) m_entries.resize(m_capacity);
    if (m_size < m_capacity) return m_entries[(m_start + m_size++) % m_capacity];
    PlayedSound& oldest = m_entries[m_start];
    m_start = (m_start + 1) % m_capacity;
    return oldest;
}

bool AudioSystem::playOneShot(std::string_view clipName, float volume) {
    return start(nullptr, clipName, true, false, volume).slot >= 0;
}

// Gives null for a slot out of range, a free slot or an outdated generation. If slot 3 is released
// at generation 5 it moves to 6, so the handle {3, 5} cannot reach the next sound in that slot.
AudioSystem::Voice* AudioSystem::find(VoiceHandle handle) {
    if (handle.slot < 0 || handle.slot >= kMaxVoices) return nullptr;
    Voice& voice = m_voices[static_cast<std::size_t>(handle.slot)];
    return voice.active && voice.generation == handle.generation ? &voice : nullptr;
}

const AudioSystem::Voice* AudioSystem::find(VoiceHandle handle) const {
    return const_cast<AudioSystem*>(this)->find(handle);
}

bool AudioSystem::isActive(VoiceHandle handle) const {
    return find(handle) != nullptr;
}

bool AudioSystem::isPaused(VoiceHandle handle) const {
    const Voice* voice = find(handle);
    return voice && voice->paused;
}

double AudioSystem::timeOf(VoiceHandle handle) const {
    const Voice* voice = find(handle);
    if (!voice) return 0.0;
    double length = voice->clip->length();
    // elapsed keeps growing over the repeats of a loop, so 7.5 seconds into a clip of length 2
    // gives 1.5. The length test avoids fmod by zero.
    if (voice->loop && length > 0.0) return std::fmod(voice->elapsed, length);
    return std::min(voice->elapsed, length);
}

const AudioClip* AudioSystem::clipOf(VoiceHandle handle) const {
    const Voice* voice = find(handle);
    return voice ? voice->clip.get() : nullptr;
}

// The one place where a voice ends. It does nothing for a free slot, which lets stopAll call it
// for all of them.
void AudioSystem::release(int slot) {
    Voice& voice = m_voices[static_cast<std::size_t>(slot)];
    if (!voice.active) return;
    if (m_backend) m_backend->stop(slot);
    voice.active = false;
    ++voice.generation;
    voice.clip.reset();
    voice.source.reset();
    m_warnedFull = false;
}

void AudioSystem::stop(VoiceHandle handle) {
    if (find(handle)) release(handle.slot);
}

void AudioSystem::stopAll() {
    for (int slot = 0; slot < kMaxVoices; ++slot) release(slot);
}

void AudioSystem::setVoicePaused(VoiceHandle handle, bool paused) {
    Voice* voice = find(handle);
    if (!voice || voice->paused == paused) return;
    voice->paused = paused;
    // Two pauses are combined: the voice is heard only when neither its own flag nor the global
    // one is set. Resuming a voice during a global pause therefore changes just its flag.
    m_backend->setPaused(handle.slot, paused || m_paused);
}

void AudioSystem::setPaused(bool paused) {
    if (m_paused == paused) return;
    m_paused = paused;
    for (int slot = 0; slot < kMaxVoices; ++slot) {
        const Voice& voice = m_voices[static_cast<std::size_t>(slot)];
        // Voices paused on their own stay paused when the global pause ends.
        if (voice.active) m_backend->setPaused(slot, paused || voice.paused);
    }
}

void AudioSystem::stopOwnedBy(const AudioSource& source) {
    for (int slot = 0; slot < kMaxVoices; ++slot) {
        if (m_voices[static_cast<std::size_t>(slot)].source == &source) release(slot);
    }
}

void AudioSystem::setPausedOwnedBy(const AudioSource& source, bool paused) {
    for (int slot = 0; slot < kMaxVoices; ++slot) {
        const Voice& voice = m_voices[static_cast<std::size_t>(slot)];
        if (voice.active && voice.source == &source) setVoicePaused({slot, voice.generation}, paused);
    }
}

// ---------------------------------------------------------------------------------------
// Volume

float AudioSystem::gainOf(const Voice& voice) const {
    float level = 1.0f;
    if (voice.hasSource) {
        const AudioSource* source = voice.source.get();
        level = source && !source->mute ? clamp01(source->volume) : 0.0f;
    }
    return level * voice.scale * m_masterVolume;
}

void AudioSystem::applyGain(int slot) {
    Voice& voice = m_voices[static_cast<std::size_t>(slot)];
    float gain = gainOf(voice);
    // Called for each active voice every frame, so the back end is told only about real changes.
    if (gain == voice.gain) return;
    voice.gain = gain;
    m_backend->setGain(slot, gain);
}

void AudioSystem::refreshGains(const AudioSource& source) {
    for (int slot = 0; slot < kMaxVoices; ++slot) {
        const Voice& voice = m_voices[static_cast<std::size_t>(slot)];
        if (voice.active && voice.source == &source) applyGain(slot);
    }
}

void AudioSystem::setMasterVolume(float volume) {
    m_masterVolume = clamp01(volume);
    for (int slot = 0; slot < kMaxVoices; ++slot) {
        if (m_voices[static_cast<std::size_t>(slot)].active) applyGain(slot);
    }
}

// ---------------------------------------------------------------------------------------
// Frames

void AudioSystem::afterUpdate(Engine& engine) {
    const double delta = engine.time().unscaledDeltaTime();
    const std::int64_t frame = engine.time().frameCount();
    for (int slot = 0; slot < kMaxVoices; ++slot) {
        Voice& voice = m_voices[static_cast<std::size_t>(slot)];
        if (!voice.active) continue;
        const AudioSource* source = voice.source.get();
        if (voice.hasSource && !source) {  // sources stop their voices; this is a safety net
            release(slot);
            continue;
        }
        // Catches code that writes the clip field directly instead of calling setClip. One-shots
        // are exempt because they may play a clip other than the source's own.
        if (source && !voice.oneShot && source->clip != voice.clip->name()) {
            release(slot);
            continue;
        }
        // Comes before the pause test, so paused voices also follow volume and mute changes.
        applyGain(slot);
        // A voice started during this frame has not played yet.
        if (voice.paused || m_paused || voice.startFrame == frame) continue;
        // Uses unscaled time, so sounds keep their pace when game time is slowed. A voice started
        // in frame 10 stays at 0 in that frame and gets its first delta in frame 11.
        voice.elapsed += delta;
        if (!voice.loop && m_backend->reachedEnd(slot, *voice.clip, voice.elapsed)) release(slot);
    }
}

std::vector<VoiceInfo> AudioSystem::voices() const {
    std::vector<VoiceInfo> result;
    for (int slot = 0; slot < kMaxVoices; ++slot) {
        const Voice& voice = m_voices[static_cast<std::size_t>(slot)];
        if (!voice.active) continue;
        VoiceInfo info;
        info.clip = voice.clip->name();
        info.source = voice.source.get();
        info.oneShot = voice.oneShot;
        info.loop = voice.loop;
        // The voice's own flag only; a global pause does not show up here.
        info.paused = voice.paused;
        info.volume = voice.gain;
        info.time = timeOf({slot, voice.generation});
        result.push_back(std::move(info));
    }
    return result;
}

}  // namespace engine
