#pragma once
#include "audio/audio_backend.hpp"

#include <memory>
#include <string>
#include <unordered_map>

struct Mix_Chunk;

namespace engine {

/// The sound device through SDL_mixer: one mixer channel per voice slot, clips decoded
/// into memory on first use.
class MixerBackend final : public AudioBackend {
public:
    /// Opens the device with `voices` channels. Null with `error` set when there is none.
    static std::unique_ptr<MixerBackend> open(int voices, std::string& error);
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    bool prepare(const AudioClip& clip) override;
    bool start(int slot, const AudioClip& clip, float gain, bool loop) override;
    void stop(int slot) override;
    void setPaused(int slot, bool paused) override;
    void setGain(int slot, float gain) override;
    bool reachedEnd(int slot, const AudioClip& clip, double elapsed) const override;

private:
    MixerBackend() = default;
    Mix_Chunk* chunkOf(const AudioClip& clip);

    // Null for clips that failed to decode, so that the failure is reported once.
    std::unordered_map<const AudioClip*, Mix_Chunk*> m_chunks;
};

}  // namespace engine
