/*
 * Turns a recipe into samples in one pass over floating-point buffers. Each layer is expanded into
 * timed tones, which are summed into a layer buffer reused from layer to layer, then filtered,
 * panned and added to one mix buffer per channel. The finished mix is filtered, faded unless it
 * loops, and measured, and only then scaled to the requested peak and rounded to integers. That
 * order matters: a filter or fade applied after the measurement would shift the peak. The loop
 * flag reaches tones and filters alike, because both must treat the buffer as a circle.
 */
#include "soundgen/synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Shortest attack and release, so that no note starts or stops with a step (a click).
constexpr double kMinAttack = 0.001;
constexpr double kMinRelease = 0.002;
// The mix passes a gentle high-pass that removes the offset of uneven waves (narrow
// squares, noise holds) which would otherwise eat into the headroom.
constexpr double kDcCutoffHz = 15.0;

// xorshift32: tiny, and its sequence is fixed by the seed on every platform.
class NoiseSource {
public:
    // Xorshift maps zero to itself, so a zero seed is replaced by a fixed nonzero one; from there
    // the state never reaches zero.
    explicit NoiseSource(std::uint32_t seed) : m_state(seed != 0 ? seed : 0x6d2b79f5u) {}
    double next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        // The state runs from 1 to 4294967295, so the result lies just above -1 up to exactly 1.
        return static_cast<double>(m_state) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t m_state;
};

// Band-limited step correction for square and saw edges (a polynomial BLEP), which keeps
// high notes from sounding harsh through aliasing.
double blep(double t, double dt) {
    // Just after an edge the correction climbs from -1 to 0 over one sample step; the branch below
    // climbs from 0 to 1 just before it. With dt at 0 neither branch is taken, so nothing divides
    // by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double oscillator(Wave wave, double phase, double dt, double duty) {
    switch (wave) {
    case Wave::Sine: return std::sin(kTwoPi * phase);
    case Wave::Square: {
        double value = phase < duty ? 1.0 : -1.0;
        double fall = phase - duty;
        if (fall < 0.0) fall += 1.0;
        // The rise sits at phase 0 and the fall at `duty`, so the corrections have opposite signs.
        // At phase 0 the sum is 1 - 1 = 0, the midpoint of the jump.
        return value + blep(phase, dt) - blep(fall, dt);
    }
    case Wave::Triangle: {
        double shifted = phase + 0.75;  // starts at 0 and rises, like the sine
        shifted -= std::floor(shifted);
        return 4.0 * std::abs(shifted - 0.5) - 1.0;
    }
    case Wave::Saw: return 2.0 * phase - 1.0 - blep(phase, dt);
    case Wave::Noise: return 0.0;  // handled by the caller (it needs state)
    }
    return 0.0;
}

// One pitch sounding once. Chord notes become separate tones with the same start.
struct Tone {
    double start = 0.0;  // seconds
    double held = 0.0;   // seconds before the release
    Sweep pitch;
};

// Level while the tone is held, `t` seconds after its start. The decay is a quadratic curve: with
// sustain 0.5, halfway through it gives 0.5 + 0.5 * 0.25 = 0.625. A decay of 0 goes straight to
// the sustain level.
double envelopeLevel(const Envelope& envelope, double attack, double t) {
    if (t < attack) return t / attack;
    t -= attack;
    if (t < envelope.decay) {
        double left = 1.0 - t / envelope.decay;
        return envelope.sustain + (1.0 - envelope.sustain) * left * left;
    }
    return envelope.sustain;
}

// Adds one tone into a layer buffer. Loops wrap the tail around to the start.
void renderTone(std::vector<double>& buffer, const Tone& tone, const Layer& layer, int sampleRate, bool loop,
                NoiseSource& noise) {
    const auto total = static_cast<long long>(buffer.size());
    const double rate = sampleRate;
    const double attack = std::max(layer.envelope.attack, kMinAttack);
    const double release = std::max(layer.envelope.release, kMinRelease);
    // The release starts from the level actually reached, so a tone let go halfway through its
    // attack fades from 0.5 instead of jumping to the sustain level.
    const double heldLevel = envelopeLevel(layer.envelope, attack, tone.held);
    const auto length = static_cast<long long>(std::ceil((tone.held + release) * rate));
    const long long first = std::llround(tone.start * rate);
    // A start of 0 Hz has no ratio; an exponential sweep from it stays at 0.
    const double ratio = tone.pitch.from > 0.0 ? tone.pitch.to / tone.pitch.from : 1.0;

    double phase = 0.0;
    double vibratoPhase = 0.0;
    // The generator is shared by the layer's tones, so successive noise hits differ. This draw
    // happens for every wave.
    double held = noise.next();
    for (long long n = 0; n < length; ++n) {
        long long index = first + n;
        if (loop) index %= total;
        else if (index >= total) break;

        const double t = static_cast<double>(n) / rate;
        double level = 0.0;
        if (t < tone.held) {
            level = envelopeLevel(layer.envelope, attack, t);
        } else {
            double left = 1.0 - (t - tone.held) / release;
            level = left > 0.0 ? heldLevel * left * left : 0.0;
        }

        // Clamped at 1, so the release keeps the sweep's final pitch.
        double progress = tone.held > 0.0 ? std::min(t / tone.held, 1.0) : 1.0;
        // Sweeping 300 to 900 Hz, the halfway point is about 520 Hz exponentially and 600 Hz
        // linearly.
        double hz = tone.pitch.exponential ? tone.pitch.from * std::pow(ratio, progress)
                                           : tone.pitch.from + (tone.pitch.to - tone.pitch.from) * progress;
        if (layer.vibratoDepth > 0.0) {
            hz *= std::pow(2.0, layer.vibratoDepth * std::sin(kTwoPi * vibratoPhase) / 12.0);
            vibratoPhase += layer.vibratoRate / rate;
            vibratoPhase -= std::floor(vibratoPhase);
        }
        const double dt = hz / rate;

        double value = 0.0;
        if (layer.wave == Wave::Noise) {
            // Without a usable rate each sample gets a fresh value. Otherwise the value is held
            // until the phase wraps: 4410 Hz at a 44100 Hz sample rate gives dt 0.1, about ten
            // samples per value.
            if (dt <= 0.0 || dt >= 1.0) {
                held = noise.next();
            } else if (phase + dt >= 1.0) {
                held = noise.next();
            }
            value = held;
        } else {
            value = oscillator(layer.wave, phase, dt, layer.duty);
        }
        // Phase accumulates instead of being computed from time and frequency, which keeps the
        // wave continuous while sweep or vibrato changes the pitch.
        phase += dt;
        phase -= std::floor(phase);
        buffer[static_cast<std::size_t>(index)] += value * level;
    }
}

// Runs a first-order filter over the buffer. For a loop the filter first runs once to
// settle, so that its state at the start equals its state at the end: no seam.
template <typename Step>
void filter(std::vector<double>& buffer, bool loop, Step step) {
    if (loop) {
        for (double sample : buffer) (void)step(sample);
    }
    for (double& sample : buffer) sample = step(sample);
}

void lowpass(std::vector<double>& buffer, double cutoff, int sampleRate, bool loop) {
    const double a = 1.0 - std::exp(-kTwoPi * cutoff / sampleRate);
    // Two one-pole stages: a softer 12 dB per octave slope.
    for (int stage = 0; stage < 2; ++stage) {
        double state = 0.0;
        // `state` lives outside the lambda so that it survives from the settling pass into the
        // pass that writes.
        filter(buffer, loop, [&](double x) { return state += a * (x - state); });
    }
}

void removeOffset(std::vector<double>& buffer, int sampleRate, bool loop) {
    const double r = std::exp(-kTwoPi * kDcCutoffHz / sampleRate);
    double previousIn = 0.0;
    double previousOut = 0.0;
    filter(buffer, loop, [&](double x) {
        // Only changes in the input get through; a constant input adds nothing, and the old output
        // shrinks by `r` per sample, about 0.998 at 44100 Hz.
        previousOut = x - previousIn + r * previousOut;
        previousIn = x;
        return previousOut;
    });
}

// Tempo is a divisor here, so a layer with notes needs one above zero. At 120 beats per minute and
// gate 0.9, a one-beat note is held 0.45 s while the next starts after 0.5 s; its release may
// overlap that next note. A rest only moves the time on.
std::vector<Tone> tonesOf(const Layer& layer, double soundSeconds) {
    std::vector<Tone> tones;
    if (layer.notes.empty()) {
        double held = layer.duration > 0.0 ? layer.duration
                                           : std::max(0.0, soundSeconds - layer.start - layer.envelope.release);
        tones.push_back({layer.start, held, layer.frequency});
        return tones;
    }
    const double beatSeconds = 60.0 / layer.tempo;
    double at = layer.start;
    for (int pass = 0; pass < layer.repeat; ++pass) {
        for (const Note& note : layer.notes) {
            double length = note.beats * beatSeconds;
            for (double hz : note.frequencies) tones.push_back({at, length * layer.gate, {hz, hz, true}});
            at += length;
        }
    }
    return tones;
}

}  // namespace

std::optional<Sound> render(const Recipe& recipe, std::string& error) {
    const double seconds = renderedSeconds(recipe);
    // At least one frame, since looping tones take their index modulo the buffer length.
    const auto frames = static_cast<std::size_t>(std::max(1LL, std::llround(seconds * recipe.sampleRate)));
    const auto channels = static_cast<std::size_t>(recipe.channels);

    std::vector<std::vector<double>> mix(channels, std::vector<double>(frames, 0.0));
    std::vector<double> layerBuffer(frames);
    for (std::size_t i = 0; i < recipe.layers.size(); ++i) {
        const Layer& layer = recipe.layers[i];
        std::fill(layerBuffer.begin(), layerBuffer.end(), 0.0);
        // Each layer has its own sequence, derived from its position, so editing one layer's tones
        // leaves the noise of the others unchanged. Unsigned overflow simply wraps.
        NoiseSource noise(recipe.seed * 0x9e3779b9u + static_cast<std::uint32_t>(i + 1) * 0x85ebca6bu);
        for (const Tone& tone : tonesOf(layer, seconds)) {
            renderTone(layerBuffer, tone, layer, recipe.sampleRate, recipe.loop, noise);
        }
        if (layer.lowpass > 0.0) lowpass(layerBuffer, layer.lowpass, recipe.sampleRate, recipe.loop);

        // Equal-power panning; a mono sound takes the layer as it is.
        double angle = (layer.pan + 1.0) * std::numbers::pi / 4.0;
        // Two gains, so at most two channels. Centre pan gives both sides about 0.707, and -1
        // gives 1 and 0.
        double gains[2] = {channels == 1 ? 1.0 : std::cos(angle), std::sin(angle)};
        for (std::size_t c = 0; c < channels; ++c) {
            double gain = layer.volume * gains[c];
            for (std::size_t n = 0; n < frames; ++n) mix[c][n] += layerBuffer[n] * gain;
        }
    }

    // One peak across all channels, so scaling keeps the stereo balance.
    double peak = 0.0;
    for (auto& channel : mix) {
        if (recipe.lowpass > 0.0) lowpass(channel, recipe.lowpass, recipe.sampleRate, recipe.loop);
        removeOffset(channel, recipe.sampleRate, recipe.loop);
        if (!recipe.loop) {
            // Capped at the buffer length for very short sounds. The first and last samples are
            // multiplied by 0 when their fades are nonempty.
            auto fadeIn = std::min(frames, static_cast<std::size_t>(recipe.fadeIn * recipe.sampleRate));
            auto fadeOut = std::min(frames, static_cast<std::size_t>(recipe.fadeOut * recipe.sampleRate));
            for (std::size_t n = 0; n < fadeIn; ++n) channel[n] *= static_cast<double>(n) / fadeIn;
            for (std::size_t n = 0; n < fadeOut; ++n) channel[frames - 1 - n] *= static_cast<double>(n) / fadeOut;
        }
        for (double sample : channel) peak = std::max(peak, std::abs(sample));
    }
    constexpr double kSilence = 1e-6;
    // Must come before the gain below, which divides by the peak.
    if (peak < kSilence) {
        error = "/layers: the mix is silent";
        return std::nullopt;
    }

    Sound sound;
    sound.sampleRate = recipe.sampleRate;
    sound.channels = recipe.channels;
    sound.samples.resize(frames * channels);
    // For -3 dB the target is about 0.708, so a mix peaking at 2.0 is scaled by 0.354.
    const double gain = std::pow(10.0, recipe.peakDb / 20.0) / peak;
    for (std::size_t n = 0; n < frames; ++n) {
        for (std::size_t c = 0; c < channels; ++c) {
            double value = std::clamp(mix[c][n] * gain, -1.0, 1.0);
            sound.samples[n * channels + c] = static_cast<std::int16_t>(std::lround(value * 32767.0));
        }
    }
    return sound;
}

}  // namespace soundgen
