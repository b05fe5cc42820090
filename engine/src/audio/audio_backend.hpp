#pragma once
// What the audio system needs from an output: voices in numbered slots
// (0 .. AudioSystem::kMaxVoices - 1) that start, stop, pause and change volume. The system
// keeps the state of each voice; a back end only plays them.
namespace engine {

class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Gets a clip ready to start without reading files. False when it cannot be played
    /// (the back end has logged why, once per clip).
    virtual bool prepare(const AudioClip& clip) = 0;
    /// Starts `clip` in a free slot. False when it cannot be played.
    virtual bool start(int slot, const AudioClip& clip, float gain, bool loop) = 0;
    virtual void stop(int slot) = 0;
    virtual void setPaused(int slot, bool paused) = 0;
    /// `gain` is 0..1.
    virtual void setGain(int slot, float gain) = 0;
    /// True once a voice that is not a loop has played to its end, `elapsed` seconds after
    /// it started (paused time excluded).
    virtual bool reachedEnd(int slot, const AudioClip& clip, double elapsed) const = 0;
};

}  // namespace engine
