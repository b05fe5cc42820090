#pragma once
// RIFF/WAVE encoding of 16-bit PCM.
#include "soundgen/synth.hpp"

#include <cstdint>
#include <vector>

namespace soundgen {

/// The bytes of a canonical 44-byte-header WAV file holding the sound.
std::vector<std::uint8_t> encodeWav(const Sound& sound);

}  // namespace soundgen
