#pragma once
// A sound recipe: a few layers of oscillators, each a single tone (with an optional
// frequency sweep) or a note sequence at a tempo, shaped by an ADSR envelope, mixed,
// optionally low-passed, normalised to a peak level and written as 16-bit PCM.
//
//     {
//       "sampleRate": 44100, "channels": 1, "duration": 0.3, "loop": false,
//       "peak": -3, "fade": {"in": 0.002, "out": 0.01}, "lowpass": 8000, "seed": 1,
//       "layers": [
//         {"wave": "square", "volume": 0.6, "duty": 0.5,
//          "frequency": {"from": 300, "to": 900, "curve": "exp"}, "duration": 0.2,
//          "envelope": {"attack": 0.005, "decay": 0.05, "sustain": 0.6, "release": 0.08}},
//         {"wave": "triangle", "tempo": 120, "gate": 0.9, "repeat": 2,
//          "notes": ["C5:0.5", "E5+G5:1", "-:0.5", "x:0.25"]}
//       ]
//     }
//
// Notes are "<pitch>[+<pitch>...]:<beats>" with pitches like C4, F#3 or Bb5 (A4 = 440 Hz),
// "-" for a rest and "x" for a hit at the layer's own frequency (drums on noise). Every
// value has a default except a layer's wave; unknown fields are errors, so typos show.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace soundgen {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
    double attack = 0.005;  // seconds from silence to full level
    double decay = 0.0;     // seconds from full level down to the sustain level
    double sustain = 1.0;   // level held while the note is held, 0..1
    double release = 0.03;  // seconds from the level at note-off down to silence
};

struct Sweep {
    double from = 440.0;  // Hz at the start of the tone
    double to = 440.0;    // Hz at the end of its held part
    bool exponential = true;  // "exp": equal pitch steps; "linear": equal Hz steps
};

struct Note {
    std::vector<double> frequencies;  // empty: a rest
    double beats = 1.0;
};

struct Layer {
    Wave wave = Wave::Sine;
    double volume = 1.0;  // mix level relative to the other layers
    double start = 0.0;   // seconds after the start of the sound
    /// Held time of a single tone; 0 means "until the end of the sound" (minus the release).
    double duration = 0.0;
    /// Pitch of a tone. On noise it is the rate at which the noise takes a new value;
    /// 0 (the noise default) means every sample, white noise.
    Sweep frequency;
    double duty = 0.5;  // square waves: part of the period spent high
    Envelope envelope;
    double lowpass = 0.0;  // cut-off in Hz; 0 means none
    double pan = 0.0;      // -1 left ... 1 right; only for stereo sounds
    double vibratoRate = 0.0;   // Hz
    double vibratoDepth = 0.0;  // semitones
    // A note sequence replaces the single tone when `notes` is not empty.
    double tempo = 0.0;  // beats per minute
    double gate = 0.9;   // part of each note's length that is held before its release
    int repeat = 1;
    std::vector<Note> notes;
};

struct Recipe {
    int sampleRate = 44100;
    int channels = 1;
    /// Length in seconds; 0 means "until the last layer has faded out" (or, for loops, the
    /// length of the longest note sequence).
    double duration = 0.0;
    /// A loop's length is exact and its tails wrap around to the start, so it repeats
    /// without a seam.
    bool loop = false;
    double peakDb = -3.0;  // peak level after normalisation, dBFS
    double fadeIn = 0.002;   // seconds; not applied to loops
    double fadeOut = 0.010;  // seconds; not applied to loops
    double lowpass = 0.0;    // Hz over the whole mix; 0 means none
    std::uint32_t seed = 1;  // the noise generator's seed: same recipe, same bytes
    std::vector<Layer> layers;
};

/// Parses and checks a recipe. On failure returns nullopt and sets `error` to
/// "<file>: <JSON pointer>: <reason>".
std::optional<Recipe> parseRecipe(std::string_view text, std::string_view fileName, std::string& error);

/// Seconds the recipe renders to (its duration, or what its layers need).
double renderedSeconds(const Recipe& recipe);

}  // namespace soundgen
