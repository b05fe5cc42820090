#include "audio/silent_backend.hpp"

#include "engine/audio/audio_clip.hpp"

namespace engine {

bool SilentBackend::prepare(const AudioClip& /*clip*/) {
    return true;
}

bool SilentBackend::start(int /*slot*/, const AudioClip& /*clip*/, float /*gain*/, bool /*loop*/) {
    return true;
}

bool SilentBackend::reachedEnd(int /*slot*/, const AudioClip& clip, double elapsed) const {
    // Frame times are floats summed in doubles: allow for their rounding.
    constexpr double kTolerance = 1e-6;
    return elapsed + kTolerance >= clip.length();
}

}  // namespace engine
