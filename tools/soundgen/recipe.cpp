/*
 * Turns the JSON text of a sound recipe into a checked Recipe, or into one error text that names
 * the file, the JSON pointer and the reason. parseRecipe parses the text and hands the root to
 * readRecipe, which reads the global fields first, then each layer, and within a layer its notes.
 * The readers share no state: each takes the pointer of its value and throws RecipeError at the
 * first fault, and parseRecipe turns that into the error text. Order matters, since layers are
 * checked against the sample rate and notes use their layer's frequency. Limits that span several
 * fields are checked last, once every layer is known.
 */
#include "soundgen/recipe.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace soundgen {

using nlohmann::json;

namespace {

// Limits that keep a broken or hostile recipe from asking for hours of rendering.
constexpr double kMaxSeconds = 60.0;
constexpr std::size_t kMaxLayers = 64;
// Counts the entries written in one layer's list, before repeat multiplies them.
constexpr std::size_t kMaxNotes = 4096;
constexpr std::size_t kMaxChord = 8;
constexpr int kMaxRepeat = 64;
// Samples of oscillator work summed over every tone.
constexpr double kMaxToneSamples = 200e6;

// Thrown inside one parse; carries the JSON pointer of the offending value.
struct RecipeError {
    std::string pointer;
    std::string reason;
};

// Formats through the JSON library so that messages show numbers as a recipe would: 0.05 stays
// "0.05", where std::to_string would give "0.050000".
std::string describe(double value) {
    json number = value;
    return number.dump();
}

// Refuses unknown keys so that a misspelt field is reported instead of silently leaving its
// default in force. The value must already be known to be an object; callers check that first.
void allowOnly(const json& object, const std::string& pointer, std::initializer_list<std::string_view> keys) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            throw RecipeError{pointer + "/" + key, "unknown field"};
        }
    }
}

const json& objectAt(const json& value, const std::string& pointer) {
    if (!value.is_object()) throw RecipeError{pointer, "expected an object"};
    return value;
}

// Looks the key up itself and appends it to the pointer, so callers pass the pointer of the
// enclosing object, not of the value. Both bounds are inclusive, which is why a field that must be
// above 0 needs a further check by the caller. The fallback is returned without a range check.
double number(const json& object, const char* key, double fallback, double min, double max,
              const std::string& pointer) {
    auto found = object.find(key);
    if (found == object.end()) return fallback;
    std::string where = pointer + "/" + key;
    if (!found->is_number()) throw RecipeError{where, "expected a number"};
    double value = found->get<double>();
    if (!std::isfinite(value) || value < min || value > max) {
        throw RecipeError{where, describe(value) + " is outside " + describe(min) + " ... " + describe(max)};
    }
    return value;
}

int integer(const json& object, const char* key, int fallback, int min, int max, const std::string& pointer) {
    auto found = object.find(key);
    if (found == object.end()) return fallback;
    std::string where = pointer + "/" + key;
    // A number written with a fraction or exponent, such as 2.0, is refused even when its value is
    // whole.
    if (!found->is_number_integer() && !found->is_number_unsigned()) throw RecipeError{where, "expected an integer"};
    long long value = found->get<long long>();
    // The range is checked at long long width, before the cast to int could cut the value. An
    // unsigned number too large for long long turns negative here and fails the minimum, which is
    // at least 1 for every caller.
    if (value < min || value > max) {
        throw RecipeError{where, std::to_string(value) + " is outside " + std::to_string(min) + " ... " +
                                     std::to_string(max)};
    }
    return static_cast<int>(value);
}

bool boolean(const json& object, const char* key, bool fallback, const std::string& pointer) {
    auto found = object.find(key);
    if (found == object.end()) return fallback;
    if (!found->is_boolean()) throw RecipeError{pointer + "/" + key, "expected true or false"};
    return found->get<bool>();
}

void checkBelowNyquist(double hz, int sampleRate, const std::string& where) {
    // Exactly half the rate is refused too: at 8000 Hz, 4000 fails and 3999 passes.
    if (hz >= sampleRate / 2.0) {
        throw RecipeError{where, describe(hz) + " Hz is not below half the sample rate (" +
                                     std::to_string(sampleRate / 2) + " Hz)"};
    }
}

Wave readWave(const json& layer, const std::string& pointer) {
    auto found = layer.find("wave");
    if (found == layer.end()) throw RecipeError{pointer + "/wave", "missing (sine, square, triangle, saw or noise)"};
    if (found->is_string()) {
        const std::string& name = found->get_ref<const std::string&>();
        if (name == "sine") return Wave::Sine;
        if (name == "square") return Wave::Square;
        if (name == "triangle") return Wave::Triangle;
        if (name == "saw") return Wave::Saw;
        if (name == "noise") return Wave::Noise;
    }
    // Reached by an unknown name and by a value that is no string at all; dump() can print either.
    throw RecipeError{pointer + "/wave", "expected sine, square, triangle, saw or noise, not " + found->dump()};
}

Sweep readFrequency(const json& layer, Wave wave, const std::string& pointer) {
    constexpr double kMinHz = 20.0;
    constexpr double kMaxHz = 20000.0;
    Sweep sweep;
    // Noise may leave its frequency out and then gets 0 Hz. For the other waves a missing field
    // leaves the default of Sweep, which readLayer still checks against the sample rate.
    if (wave == Wave::Noise) sweep = {0.0, 0.0, true};
    auto found = layer.find("frequency");
    if (found == layer.end()) return sweep;
    std::string where = pointer + "/frequency";
    if (found->is_number()) {
        // Passes the layer and its pointer, because number() finds the key again and adds
        // "/frequency" itself. A plain number becomes a sweep whose two ends are equal.
        double hz = number(layer, "frequency", 0.0, kMinHz, kMaxHz, pointer);
        return {hz, hz, true};
    }
    if (!found->is_object()) throw RecipeError{where, "expected a number or {\"from\", \"to\", \"curve\"}"};
    allowOnly(*found, where, {"from", "to", "curve"});
    if (!found->contains("from")) throw RecipeError{where + "/from", "missing"};
    if (!found->contains("to")) throw RecipeError{where + "/to", "missing"};
    sweep.from = number(*found, "from", 0.0, kMinHz, kMaxHz, where);
    sweep.to = number(*found, "to", 0.0, kMinHz, kMaxHz, where);
    if (auto curve = found->find("curve"); curve != found->end()) {
        // Comparing the JSON value directly also covers a curve that is not a string: it equals
        // neither name and ends in the error below.
        if (*curve == "exp") sweep.exponential = true;
        else if (*curve == "linear") sweep.exponential = false;
        else throw RecipeError{where + "/curve", "expected \"exp\" or \"linear\", not " + curve->dump()};
    }
    return sweep;
}

Envelope readEnvelope(const json& layer, const std::string& pointer) {
    Envelope envelope;
    auto found = layer.find("envelope");
    if (found == layer.end()) return envelope;
    std::string where = pointer + "/envelope";
    objectAt(*found, where);
    allowOnly(*found, where, {"attack", "decay", "sustain", "release"});
    // Each field falls back to its own default, so a recipe may give only some of the four.
    envelope.attack = number(*found, "attack", envelope.attack, 0.0, 10.0, where);
    envelope.decay = number(*found, "decay", envelope.decay, 0.0, 10.0, where);
    envelope.sustain = number(*found, "sustain", envelope.sustain, 0.0, 1.0, where);
    envelope.release = number(*found, "release", envelope.release, 0.0, 10.0, where);
    return envelope;
}

// "C4", "F#3", "Bb5" -> Hz, A4 = 440. Nullopt when the text is not a pitch.
std::optional<double> pitchToHz(std::string_view text) {
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return std::nullopt;
    // The table is indexed by letter, so 'B' gives entry 1, which is 11 semitones above C. A sharp
    // or flat may then step outside 0 to 11; the sum below carries it into the next octave, so Cb4
    // comes out as B3.
    int semitone = kSemitones[text[0] - 'A'];
    std::size_t at = 1;
    if (text[at] == '#') {
        ++semitone;
        ++at;
    } else if (text[at] == 'b') {
        --semitone;
        ++at;
    }
    // Exactly one octave digit must remain. The length is compared first, so "F#", which ends
    // after its accidental, is refused before text[at] is read as a digit.
    if (at + 1 != text.size() || text[at] < '0' || text[at] > '8') return std::nullopt;
    int octave = text[at] - '0';
    // MIDI numbering, with C4 at 60 and A4 at 69. For "Bb5" the semitone is 11 - 1 = 10, the
    // number 12 * 6 + 10 = 82, and the pitch 13 semitones above A4, about 932.3 Hz.
    int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Splits a text such as "C4+E4+G4:0.5" at its last colon into pitches and beats. The layer must
// already have its frequency, because an "x" note copies it.
Note readNote(const json& item, const Layer& layer, int sampleRate, const std::string& where) {
    if (!item.is_string()) throw RecipeError{where, "expected a note text such as \"C4:1\""};
    const std::string& text = item.get_ref<const std::string&>();
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        throw RecipeError{where, "'" + text + "' is not <pitch>:<beats>"};
    }
    Note note;
    std::string beats = text.substr(colon + 1);
    char* end = nullptr;
    note.beats = std::strtod(beats.c_str(), &end);
    // strtod stops at the first character it cannot use, so the end must be reached or "1x" would
    // pass as 1. It also accepts "inf" and "nan", which the finite test turns away.
    if (end != beats.c_str() + beats.size() || !std::isfinite(note.beats) || note.beats <= 0.0 || note.beats > 64.0) {
        throw RecipeError{where, "'" + text + "': beats must be a number above 0 and at most 64"};
    }
    std::string_view pitches(text.data(), colon);
    // A rest keeps its beats but has no frequencies, so it takes time in the sequence and adds
    // nothing to the oscillator work.
    if (pitches == "-") return note;
    if (pitches == "x") {
        // "x" plays the start of the layer's own frequency. For noise without a frequency this
        // pushes 0, and that entry still matters: an empty list would make the note a rest. No
        // Nyquist check is needed here, as readLayer has already checked the waves that are not
        // noise.
        note.frequencies.push_back(layer.frequency.from);
        return note;
    }
    while (!pitches.empty()) {
        std::size_t plus = pitches.find('+');
        // Without a '+' the position is npos and substr takes all that is left. A '+' at the front
        // or a doubled one gives an empty pitch, which pitchToHz refuses.
        std::string_view pitch = pitches.substr(0, plus);
        std::optional<double> hz = pitchToHz(pitch);
        if (!hz) throw RecipeError{where, "'" + text + "': '" + std::string(pitch) + "' is not a pitch such as C4, F#3 or Bb5"};
        checkBelowNyquist(*hz, sampleRate, where);
        note.frequencies.push_back(*hz);
        if (note.frequencies.size() > kMaxChord) {
            throw RecipeError{where, "'" + text + "': more than " + std::to_string(kMaxChord) + " pitches"};
        }
        if (plus == std::string_view::npos) break;
        pitches.remove_prefix(plus + 1);
        // Without this check "C4+" would end the loop quietly and pass as a plain C4.
        if (pitches.empty()) throw RecipeError{where, "'" + text + "': a pitch is missing after '+'"};
    }
    return note;
}

double sequenceSeconds(const Layer& layer) {
    double beats = 0.0;
    for (const Note& note : layer.notes) beats += note.beats;
    // 8 beats repeated twice at 120 beats per minute last 8 * 2 * 60 / 120 = 8 s. Gate plays no
    // part, since it shortens the sounding part of a note and not its place in time. Called only
    // for layers with notes, whose tempo is at least 20, so the division is sound.
    return beats * layer.repeat * 60.0 / layer.tempo;
}

Layer readLayer(const json& value, const Recipe& recipe, const std::string& pointer) {
    objectAt(value, pointer);
    // "description" is accepted as a remark for people; nothing reads it.
    allowOnly(value, pointer,
              {"wave", "volume", "start", "duration", "frequency", "duty", "envelope", "lowpass", "pan", "vibrato",
               "tempo", "gate", "repeat", "notes", "description"});
    Layer layer;
    layer.wave = readWave(value, pointer);
    layer.volume = number(value, "volume", layer.volume, 0.0, 4.0, pointer);
    layer.start = number(value, "start", layer.start, 0.0, kMaxSeconds, pointer);
    layer.duration = number(value, "duration", layer.duration, 0.0, kMaxSeconds, pointer);
    layer.frequency = readFrequency(value, layer.wave, pointer);
    if (layer.wave != Wave::Noise) {
        // The higher end is tested, so a sweep may rise or fall but cannot touch half the sample
        // rate at either end.
        checkBelowNyquist(std::max(layer.frequency.from, layer.frequency.to), recipe.sampleRate, pointer + "/frequency");
    }
    layer.duty = number(value, "duty", layer.duty, 0.05, 0.95, pointer);
    layer.envelope = readEnvelope(value, pointer);
    layer.lowpass = number(value, "lowpass", layer.lowpass, 20.0, 20000.0, pointer);
    // Only a cutoff written in the recipe is checked, so a layer that leaves the field out is not
    // refused for its default.
    if (value.contains("lowpass")) checkBelowNyquist(layer.lowpass, recipe.sampleRate, pointer + "/lowpass");
    layer.pan = number(value, "pan", layer.pan, -1.0, 1.0, pointer);
    if (auto vibrato = value.find("vibrato"); vibrato != value.end()) {
        std::string where = pointer + "/vibrato";
        objectAt(*vibrato, where);
        allowOnly(*vibrato, where, {"rate", "depth"});
        layer.vibratoRate = number(*vibrato, "rate", 5.0, 0.1, 20.0, where);
        layer.vibratoDepth = number(*vibrato, "depth", 0.2, 0.0, 2.0, where);
    }

    auto notes = value.find("notes");
    if (notes == value.end()) {
        // These fields would have no effect without notes, so they are refused instead of being
        // ignored.
        for (const char* key : {"tempo", "gate", "repeat"}) {
            if (value.contains(key)) throw RecipeError{pointer + "/" + key, "only used with notes"};
        }
        return layer;
    }
    if (value.contains("duration")) throw RecipeError{pointer + "/duration", "a layer has either a duration or notes"};
    if (!value.contains("tempo")) throw RecipeError{pointer + "/tempo", "missing (beats per minute, needed by notes)"};
    layer.tempo = number(value, "tempo", 120.0, 20.0, 1000.0, pointer);
    layer.gate = number(value, "gate", layer.gate, 0.05, 1.0, pointer);
    layer.repeat = integer(value, "repeat", layer.repeat, 1, kMaxRepeat, pointer);
    std::string where = pointer + "/notes";
    if (!notes->is_array() || notes->empty()) throw RecipeError{where, "expected a non-empty list of notes"};
    if (notes->size() > kMaxNotes) throw RecipeError{where, "more than " + std::to_string(kMaxNotes) + " notes"};
    for (std::size_t i = 0; i < notes->size(); ++i) {
        layer.notes.push_back(readNote((*notes)[i], layer, recipe.sampleRate, where + "/" + std::to_string(i)));
    }
    // Applies even when the recipe has its own shorter duration. A start of 1 s plus 120 beats at
    // 120 per minute gives 61 s and is refused. The release is not counted here; renderedSeconds
    // adds it.
    if (layer.start + sequenceSeconds(layer) > kMaxSeconds) {
        throw RecipeError{where, "the sequence runs past " + describe(kMaxSeconds) + " s"};
    }
    return layer;
}

// Oscillator work a layer asks for, so that a recipe cannot ask for hours of rendering.
double toneSamples(const Layer& layer, double soundSeconds, int sampleRate) {
    // A layer without notes is charged for the whole sound plus its release, whatever its own
    // start and duration.
    if (layer.notes.empty()) return (soundSeconds + layer.envelope.release) * sampleRate;
    double total = 0.0;
    for (const Note& note : layer.notes) {
        // One beat at 120 per minute with gate 0.5 and release 0.05 sounds for 0.3 s; as a chord
        // of three at 44100 Hz it costs 39690 samples.
        double seconds = note.beats * 60.0 / layer.tempo * layer.gate + layer.envelope.release;
        total += seconds * static_cast<double>(note.frequencies.size()) * sampleRate;
    }
    return total * layer.repeat;
}

Recipe readRecipe(const json& root) {
    objectAt(root, "");
    allowOnly(root, "",
              {"sampleRate", "channels", "duration", "loop", "peak", "fade", "lowpass", "seed", "layers",
               "description"});
    Recipe recipe;
    // Must be read before the layers, whose frequencies and cutoffs are checked against it.
    recipe.sampleRate = integer(root, "sampleRate", recipe.sampleRate, 8000, 48000, "");
    recipe.channels = integer(root, "channels", recipe.channels, 1, 2, "");
    recipe.duration = number(root, "duration", recipe.duration, 0.0, kMaxSeconds, "");
    // number() lets 0 through, but later code takes a duration of 0 as not given, so a written 0
    // is refused here.
    if (root.contains("duration") && recipe.duration <= 0.0) throw RecipeError{"/duration", "must be above 0"};
    recipe.loop = boolean(root, "loop", recipe.loop, "");
    recipe.peakDb = number(root, "peak", recipe.peakDb, -40.0, -0.1, "");
    if (auto fade = root.find("fade"); fade != root.end()) {
        objectAt(*fade, "/fade");
        allowOnly(*fade, "/fade", {"in", "out"});
        if (recipe.loop) throw RecipeError{"/fade", "a loop has no start or end to fade"};
        recipe.fadeIn = number(*fade, "in", recipe.fadeIn, 0.0, 1.0, "/fade");
        recipe.fadeOut = number(*fade, "out", recipe.fadeOut, 0.0, 1.0, "/fade");
    }
    recipe.lowpass = number(root, "lowpass", recipe.lowpass, 20.0, 20000.0, "");
    if (root.contains("lowpass")) checkBelowNyquist(recipe.lowpass, recipe.sampleRate, "/lowpass");
    if (auto seed = root.find("seed"); seed != root.end()) {
        // Compared at 64 bits before narrowing, so 4294967296 is refused instead of wrapping to 0.
        // Negative and fractional seeds fail the type test.
        if (!seed->is_number_unsigned() || seed->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
            throw RecipeError{"/seed", "expected an integer from 0 to 4294967295"};
        }
        recipe.seed = seed->get<std::uint32_t>();
    }

    auto layers = root.find("layers");
    if (layers == root.end()) throw RecipeError{"/layers", "missing"};
    if (!layers->is_array() || layers->empty()) throw RecipeError{"/layers", "expected a non-empty list of layers"};
    if (layers->size() > kMaxLayers) throw RecipeError{"/layers", "more than " + std::to_string(kMaxLayers) + " layers"};
    for (std::size_t i = 0; i < layers->size(); ++i) {
        recipe.layers.push_back(readLayer((*layers)[i], recipe, "/layers/" + std::to_string(i)));
    }

    bool hasSequence = false;
    for (std::size_t i = 0; i < recipe.layers.size(); ++i) {
        const Layer& layer = recipe.layers[i];
        hasSequence = hasSequence || !layer.notes.empty();
        // Notes give a layer its length; otherwise it needs its own duration or one for the whole
        // sound.
        if (layer.notes.empty() && layer.duration <= 0.0 && recipe.duration <= 0.0) {
            throw RecipeError{"/layers/" + std::to_string(i) + "/duration",
                              "missing (or give the sound a duration)"};
        }
    }
    // Durations on single layers are not enough for a loop: its length must come from the recipe
    // or from a sequence.
    if (recipe.loop && recipe.duration <= 0.0 && !hasSequence) {
        throw RecipeError{"/duration", "a loop needs a duration or a note sequence"};
    }
    // Needed although each field is limited by itself: a layer starting at 60 s, lasting 60 s and
    // releasing for 10 s passes its own checks yet would end at 130 s.
    double seconds = renderedSeconds(recipe);
    if (seconds > kMaxSeconds) {
        throw RecipeError{"/duration", "the sound would last " + describe(seconds) + " s, more than " +
                                           describe(kMaxSeconds) + " s"};
    }
    double work = 0.0;
    // Summed over all layers, because many layers that are each acceptable can still exceed the
    // limit together.
    for (const Layer& layer : recipe.layers) work += toneSamples(layer, seconds, recipe.sampleRate);
    if (work > kMaxToneSamples) throw RecipeError{"/layers", "too many notes to render"};
    return recipe;
}

}  // namespace

// A duration given for the whole sound wins, even over layers that run longer. Otherwise the layer
// that ends last decides.
double renderedSeconds(const Recipe& recipe) {
    if (recipe.duration > 0.0) return recipe.duration;
    double end = 0.0;
    for (const Layer& layer : recipe.layers) {
        double held = layer.notes.empty() ? layer.duration : sequenceSeconds(layer);
        // A loop leaves the release out of its length, so the repeat stays on the beat. A layer
        // with start 0.5, duration 1 and release 0.2 ends at 1.7 s, or at 1.5 s in a loop.
        double tail = recipe.loop ? 0.0 : layer.envelope.release;
        end = std::max(end, layer.start + held + tail);
    }
    return end;
}

std::optional<Recipe> parseRecipe(std::string_view text, std::string_view fileName, std::string& error) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& failure) {
        error = std::string(fileName) + ": not valid JSON (" + failure.what() + ")";
        return std::nullopt;
    }
    try {
        return readRecipe(root);
    } catch (const RecipeError& failure) {
        // The root has an empty pointer, shown as "/" so that the message still has a place in it.
        error = std::string(fileName) + ": " + (failure.pointer.empty() ? "/" : failure.pointer) + ": " + failure.reason;
        return std::nullopt;
    }
}

}  // namespace soundgen
