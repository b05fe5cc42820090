#pragma once
#include "audio/audio_backend.hpp"

namespace engine {

/// Plays nothing; a clip ends when its length has passed in the system's time.
class SilentBackend final : public AudioBackend {
public:
    bool prepare(const AudioClip& clip) override;
    bool start(int slot, const AudioClip& clip, float gain, bool loop) override;
    void stop(int /*slot*/) override {}
    void setPaused(int /*slot*/, bool /*paused*/) override {}
    void setGain(int /*slot*/, float /*gain*/) override {}
    bool reachedEnd(int slot, const AudioClip& clip, double elapsed) const override;
};

}  // namespace engine
