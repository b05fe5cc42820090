#pragma once
// Sound output: clips by name from the asset folder, voices started by audio sources (or
// directly, for interface sounds), and a record of what was started.
//
// Two back ends. The sound device through SDL_mixer, opened on first use; when no device
// can be opened the system says so once and goes on with the silent back end. The silent
// back end (headless runs, tests) plays nothing but keeps the same state: which clips
// play, at which volume, looping or not, how far in, and it ends a clip that is not a loop
// once its length has passed, so tests can assert what played and when.
//
// Sound runs on unscaled frame time: it goes on while the time scale is 0 (menus over a
// paused game).
#include "engine/audio/audio_clip.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioBackend;
class AudioSource;

enum class AudioOutput {
    Device,  // the sound device; silent when none can be opened
    Silent,  // no output, state only (headless runs and tests)
};

/// A sound that was started, as the system recorded it.
struct PlayedSound {
    std::string clip;
    std::string source;  // name of the playing object; empty for the system's own one-shots
    bool oneShot = false;
    bool loop = false;
    float volume = 1.0f;  // effective volume when it started (0 when muted)
    double time = 0.0;    // unscaled engine seconds when it started
    std::int64_t frame = 0;
};

/// A sound that is playing or paused now.
struct VoiceInfo {
    std::string clip;
    const AudioSource* source = nullptr;  // null for the system's own one-shots
    bool oneShot = false;
    bool loop = false;
    bool paused = false;
    float volume = 1.0f;  // effective volume now
    double time = 0.0;    // seconds into the clip
};

/// Names one voice; stale once that voice has ended (its slot is reused under a new
/// generation).
struct VoiceHandle {
    int slot = -1;
    std::uint32_t generation = 0;
};

/// The last sounds started, oldest first, in storage taken once: recording a sound in a
/// running level never allocates (entry texts reuse their capacity).
class SoundHistory {
public:
    explicit SoundHistory(std::size_t capacity) : m_capacity(capacity) {}

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const PlayedSound& operator[](std::size_t index) const { return m_entries[(m_start + index) % m_capacity]; }
    const PlayedSound& at(std::size_t index) const;
    const PlayedSound& back() const { return (*this)[m_size - 1]; }
    void clear() {
        m_start = 0;
        m_size = 0;
    }
    /// The entry to fill for a new sound (the oldest one when full).
    PlayedSound& push();

    class Iterator {
    public:
        Iterator(const SoundHistory* history, std::size_t index) : m_history(history), m_index(index) {}
        const PlayedSound& operator*() const { return (*m_history)[m_index]; }
        const PlayedSound* operator->() const { return &(*m_history)[m_index]; }
        Iterator& operator++() {
            ++m_index;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_index == other.m_index; }

    private:
        const SoundHistory* m_history;
        std::size_t m_index;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, m_size}; }

private:
    std::size_t m_capacity;
    std::vector<PlayedSound> m_entries;
    std::size_t m_start = 0;
    std::size_t m_size = 0;
};

class AudioSystem final : public EngineSystem {
public:
    /// Sounds that can play at once; one more is dropped with a warning.
    static constexpr int kMaxVoices = 32;
    /// Entries kept in history(); the oldest go first.
    static constexpr std::size_t kHistoryCapacity = 256;

    /// Clips are read from `assetRoot`/sounds. Nothing is opened until a sound is needed.
    AudioSystem(std::filesystem::path assetRoot, AudioOutput output);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The clip of sounds/<name>.wav (or .ogg), read on first use and kept. Null when it is
    /// missing or unreadable, with one warning per name.
    std::shared_ptr<const AudioClip> clip(std::string_view name);
    /// Reads the clip and gets it ready to start without touching files (scene load time).
    void preload(std::string_view name);

    /// Plays a clip once, on no source (interface sounds). False when nothing started.
    bool playOneShot(std::string_view clipName, float volume = 1.0f);
    /// Stops every voice.
    void stopAll();
    /// Holds every voice (focus loss) without changing their own paused state.
    void setPaused(bool paused);
    bool paused() const { return m_paused; }
    /// Multiplies every voice's volume, 0..1; applies at once.
    void setMasterVolume(float volume);
    float masterVolume() const { return m_masterVolume; }

    /// True when nothing is heard: the silent back end was asked for, or no device opened.
    /// Before the first sound in device mode this is false (the device is not tried yet).
    bool isSilent() const { return m_output == AudioOutput::Silent || m_fellBack; }
    std::vector<VoiceInfo> voices() const;
    /// Every sound started, oldest first, up to kHistoryCapacity entries.
    const SoundHistory& history() const { return m_history; }
    void clearHistory() { m_history.clear(); }

    /// Closes the sound device now (before the program shuts SDL down); later sounds are
    /// silent.
    void shutdown();

    /// Advances voices by the frame's unscaled time, ends clips that reached their end and
    /// applies volume, mute and clip changes made to the sources' fields.
    void afterUpdate(Engine& engine) override;

private:
    friend class AudioSource;

    struct Voice {
        bool active = false;
        std::uint32_t generation = 0;
        std::shared_ptr<const AudioClip> clip;
        Ref<AudioSource> source;
        bool hasSource = false;
        bool oneShot = false;
        bool loop = false;
        bool paused = false;
        float scale = 1.0f;  // one-shot volume scale (or the volume of a sourceless one-shot)
        float gain = 0.0f;   // what the back end plays at
        double elapsed = 0.0;
        std::int64_t startFrame = 0;
    };

    // Used by AudioSource.
    VoiceHandle start(AudioSource* source, std::string_view clipName, bool oneShot, bool loop, float scale);
    bool isActive(VoiceHandle handle) const;
    bool isPaused(VoiceHandle handle) const;
    double timeOf(VoiceHandle handle) const;
    const AudioClip* clipOf(VoiceHandle handle) const;
    void stop(VoiceHandle handle);
    void setVoicePaused(VoiceHandle handle, bool paused);
    void stopOwnedBy(const AudioSource& source);
    void setPausedOwnedBy(const AudioSource& source, bool paused);
    void refreshGains(const AudioSource& source);

    AudioBackend& backend();
    Voice* find(VoiceHandle handle);
    const Voice* find(VoiceHandle handle) const;
    float gainOf(const Voice& voice) const;
    void applyGain(int slot);
    void release(int slot);

    std::filesystem::path m_soundsDir;
    AudioOutput m_output;
    bool m_fellBack = false;
    std::unique_ptr<AudioBackend> m_backend;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> m_clips;
    std::array<Voice, kMaxVoices> m_voices;
    SoundHistory m_history{kHistoryCapacity};
    float m_masterVolume = 1.0f;
    bool m_paused = false;
    bool m_warnedFull = false;
};

}  // namespace engine
