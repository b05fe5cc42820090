/*
 * Plays clips through SDL_mixer, using the voice slot directly as the mixer channel number. open
 * brings up the SDL audio subsystem, then the device, then the Ogg decoder, and the destructor
 * releases them after the chunks. start gets its decoded chunk from the cache in chunkOf, which
 * prepare can fill ahead of time. The cache is keyed by the clip's address, not its path.
 */
#include "audio/mixer_backend.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/core/log.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
// About 23 ms at 44.1 kHz: short enough for jumps to feel immediate.
constexpr int kBufferFrames = 1024;

}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::open(int voices, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
        error = Mix_GetError();
        // No MixerBackend exists yet whose destructor would undo the subsystem start.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        log::warn("Audio: Ogg Vorbis decoding is not available ({}); .ogg clips will not play", Mix_GetError());
    }
    Mix_AllocateChannels(voices);
    return std::unique_ptr<MixerBackend>(new MixerBackend());
}

MixerBackend::~MixerBackend() {
    // Channel -1 means all of them; they must be silent before the chunks they play from are
    // freed.
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : m_chunks) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerBackend::chunkOf(const AudioClip& clip) {
    auto found = m_chunks.find(&clip);
    if (found != m_chunks.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(clip.path().c_str());
    if (!chunk) log::warn("Audio: cannot decode clip '{}' ({}): {}", clip.name(), clip.path().string(), Mix_GetError());
    m_chunks.emplace(&clip, chunk);
    return chunk;
}

bool MixerBackend::prepare(const AudioClip& clip) {
    return chunkOf(clip) != nullptr;
}

bool MixerBackend::start(int slot, const AudioClip& clip, float gain, bool loop) {
    Mix_Chunk* chunk = chunkOf(clip);
    if (!chunk) return false;
    // Volume belongs to the channel and outlasts a clip, so it is set before playing, or the first
    // samples could use the slot's previous volume.
    setGain(slot, gain);
    // The argument counts extra repeats: -1 loops without end, 0 plays once.
    if (Mix_PlayChannel(slot, chunk, loop ? -1 : 0) < 0) {
        log::warn("Audio: cannot play clip '{}': {}", clip.name(), Mix_GetError());
        return false;
    }
    return true;
}

void MixerBackend::stop(int slot) {
    Mix_HaltChannel(slot);
}

void MixerBackend::setPaused(int slot, bool paused) {
    if (paused) Mix_Pause(slot);
    else Mix_Resume(slot);
}

void MixerBackend::setGain(int slot, float gain) {
    // A gain of 0.5 becomes 64 of 128. Clamping matters because SDL_mixer takes a negative volume
    // as a query and leaves the level unchanged.
    Mix_Volume(slot, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

// A paused channel still counts as playing, so pausing does not end a clip.
bool MixerBackend::reachedEnd(int slot, const AudioClip& /*clip*/, double /*elapsed*/) const {
    // The device's own position is the truth: ending by frame time would cut the tail by
    // the output latency.
    return Mix_Playing(slot) == 0;
}

}  // namespace engine
