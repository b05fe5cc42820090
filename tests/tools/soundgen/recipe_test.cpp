/*
 * Checks the recipe parser from both sides: a table of bad JSON texts that must each be refused
 * with a message locating the fault, and one good recipe whose notes must come out as the right
 * frequencies and beats. Both tests go through the parse helper, which fixes the file name that
 * the messages carry. The good recipe is also passed to renderedSeconds, which ties tempo, repeats
 * and release to the length of the sound.
 */
#include "soundgen/recipe.hpp"

#include <gtest/gtest.h>

namespace soundgen {
namespace {

// The fixed file name is what the first rows of the error table expect at the front of the
// message.
std::optional<Recipe> parse(const std::string& text, std::string& error) {
    return parseRecipe(text, "Test.sound.json", error);
}

// Locations in the messages are slash-separated paths with list positions counted from 0, so
// /layers/0/notes/1 is the second note of the first layer. Limits are crossed by sums as well as
// by single fields: a start of 50 s plus a duration of 20 s gives the 70.0 s in the last row, and
// 64 beats at 20 bpm take 192 s before any repeat.
TEST(RecipeParsing, RefusesBadRecipesNamingTheFileAndTheField) {
    struct Case {
        const char* text;
        // A fragment that must occur somewhere in the message, so a row can leave out the file
        // name or the end of the wording.
        const char* error;
    } cases[] = {
        {R"({"layers": [)", "Test.sound.json: not valid JSON"},
        {R"([1, 2])", "Test.sound.json: /: expected an object"},
        {R"({})", "Test.sound.json: /layers: missing"},
        {R"({"layers": []})", "/layers: expected a non-empty list"},
        {R"({"duration": 1, "volume": 2, "layers": [{"wave": "sine"}]})", "/volume: unknown field"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "pitch": 3}]})", "/layers/0/pitch: unknown field"},
        {R"({"duration": 1, "layers": [{"volume": 1}]})", "/layers/0/wave: missing"},
        {R"({"duration": 1, "layers": [{"wave": "pulse"}]})", "/layers/0/wave: expected sine, square"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "frequency": 5}]})", "/layers/0/frequency: 5.0 is outside 20.0 ... 20000.0"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "frequency": "high"}]})", "/layers/0/frequency: expected a number"},
        {R"({"sampleRate": 8000, "duration": 1, "layers": [{"wave": "saw", "frequency": {"from": 300, "to": 5000}}]})",
         "/layers/0/frequency: 5000.0 Hz is not below half the sample rate (4000 Hz)"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "frequency": {"from": 300}}]})", "/layers/0/frequency/to: missing"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "frequency": {"from": 300, "to": 600, "curve": "s"}}]})",
         "/layers/0/frequency/curve: expected \"exp\" or \"linear\""},
        {R"({"duration": 1, "layers": [{"wave": "sine", "envelope": {"sustain": 2}}]})",
         "/layers/0/envelope/sustain: 2.0 is outside 0.0 ... 1.0"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "envelope": {"hold": 1}}]})", "/layers/0/envelope/hold: unknown field"},
        {R"({"layers": [{"wave": "sine", "notes": ["C4:1"]}]})", "/layers/0/tempo: missing"},
        {R"({"layers": [{"wave": "sine", "tempo": 120, "notes": []}]})", "/layers/0/notes: expected a non-empty list"},
        {R"({"layers": [{"wave": "sine", "tempo": 120, "notes": ["C4:1", "H4:1"]}]})",
         "/layers/0/notes/1: 'H4:1': 'H4' is not a pitch"},
        {R"({"layers": [{"wave": "sine", "tempo": 120, "notes": ["C4:0"]}]})", "/layers/0/notes/0: 'C4:0': beats must be"},
        {R"({"layers": [{"wave": "sine", "tempo": 120, "notes": ["C4"]}]})", "/layers/0/notes/0: 'C4' is not <pitch>:<beats>"},
        {R"({"layers": [{"wave": "sine", "tempo": 120, "notes": ["C4+:1"]}]})", "/layers/0/notes/0: 'C4+:1': a pitch is missing"},
        {R"({"layers": [{"wave": "sine", "tempo": 120, "notes": [4]}]})", "/layers/0/notes/0: expected a note text"},
        {R"({"layers": [{"wave": "sine", "tempo": 120, "notes": ["C4+D4+E4+F4+G4+A4+B4+C5+D5:1"]}]})",
         "more than 8 pitches"},
        {R"({"layers": [{"wave": "sine", "tempo": 120, "duration": 1, "notes": ["C4:1"]}]})",
         "/layers/0/duration: a layer has either a duration or notes"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "tempo": 120}]})", "/layers/0/tempo: only used with notes"},
        {R"({"layers": [{"wave": "sine"}]})", "/layers/0/duration: missing (or give the sound a duration)"},
        {R"({"loop": true, "layers": [{"wave": "sine", "duration": 1}]})", "/duration: a loop needs a duration"},
        {R"({"loop": true, "fade": {"in": 0.1}, "duration": 1, "layers": [{"wave": "sine"}]})", "/fade: a loop has no"},
        {R"({"channels": 3, "duration": 1, "layers": [{"wave": "sine"}]})", "/channels: 3 is outside 1 ... 2"},
        {R"({"sampleRate": 44100.5, "duration": 1, "layers": [{"wave": "sine"}]})", "/sampleRate: expected an integer"},
        {R"({"seed": -1, "duration": 1, "layers": [{"wave": "noise"}]})", "/seed: expected an integer from 0"},
        {R"({"duration": 0, "layers": [{"wave": "sine"}]})", "/duration: must be above 0"},
        {R"({"loop": "yes", "duration": 1, "layers": [{"wave": "sine"}]})", "/loop: expected true or false"},
        {R"({"layers": [{"wave": "sine", "tempo": 20, "repeat": 64, "notes": ["C4:64"]}]})",
         "/layers/0/notes: the sequence runs past 60.0 s"},
        {R"({"layers": [{"wave": "sine", "start": 50, "duration": 20, "envelope": {"release": 0}}]})",
         "/duration: the sound would last 70.0 s, more than 60.0 s"},
    };
    for (const Case& c : cases) {
        // Prints the recipe text with any failure, since all rows share the same two checks.
        SCOPED_TRACE(c.text);
        // Fresh for each row, so a message left by the previous one cannot satisfy the search
        // below.
        std::string error;
        EXPECT_FALSE(parse(c.text, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Pitches are in equal temperament around A4 = 440 Hz. C4 lies 9 semitones lower, 440 * 2^(-9/12)
// = 261.6256 Hz, and Bb5 lies 13 higher, 440 * 2^(13/12) = 932.3275 Hz.
TEST(RecipeParsing, ReadsPitchesChordsRestsAndHits) {
    std::string error;
    auto recipe = parse(R"({"layers": [{"wave": "noise", "frequency": 3000, "tempo": 120, "repeat": 2,
                                        "notes": ["A4:1", "C4+E4:0.5", "F#3:1", "Bb5:1", "-:2", "x:0.25", "C0:1"]}]})",
                        error);
    // Stops the test here on failure, because the next line dereferences the recipe.
    ASSERT_TRUE(recipe) << error;
    const Layer& layer = recipe->layers.at(0);
    // A chord lists one frequency per pitch, a rest lists none, and the hit written x takes the
    // layer's own 3000 Hz.
    struct Expected {
        std::vector<double> hz;
        double beats;
    } expected[] = {{{440.0}, 1},    {{261.6256, 329.6276}, 0.5}, {{184.9972}, 1}, {{932.3275}, 1},
                    {{}, 2},         {{3000.0}, 0.25},            {{16.3516}, 1}};
    // Seven entries although repeat is 2: the parser keeps the sequence once and leaves the repeat
    // to the length calculation. The check must be fatal, since the loop indexes expected by the
    // position in layer.notes.
    ASSERT_EQ(layer.notes.size(), std::size(expected));
    for (std::size_t i = 0; i < layer.notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(layer.notes[i].beats, expected[i].beats);
        // Also fatal, because the inner loop reads both lists up to the expected size.
        ASSERT_EQ(layer.notes[i].frequencies.size(), expected[i].hz.size());
        for (std::size_t j = 0; j < expected[i].hz.size(); ++j) {
            // The expected values are rounded to four decimals, hence a tolerance instead of the
            // near-exact comparison used for beats.
            EXPECT_NEAR(layer.notes[i].frequencies[j], expected[i].hz[j], 1e-3);
        }
    }
    // 6.75 beats twice at 120 bpm, plus the default release.
    EXPECT_NEAR(renderedSeconds(*recipe), 6.75 + layer.envelope.release, 1e-9);
}

}  // namespace
}  // namespace soundgen
