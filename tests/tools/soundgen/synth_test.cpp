/*
 * Renders small recipes from JSON text and checks the samples and the WAV bytes made from them.
 * Most tests go through renderText, which parses and renders in one call, and then measure the
 * result: frame counts, header fields, peak level, repeatability, loop seams and panning. The last
 * test calls the parser and renderer separately, because it needs the error that rendering
 * reports.
 */
#include "soundgen/recipe.hpp"
#include "soundgen/synth.hpp"
#include "soundgen/wav_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace soundgen {
namespace {

// On failure it records the error and returns an empty Sound, so callers that index samples must
// check the size first.
Sound renderText(const std::string& text) {
    std::string error;
    std::optional<Recipe> recipe = parseRecipe(text, "Test.sound.json", error);
    EXPECT_TRUE(recipe) << error;
    if (!recipe) return {};
    std::optional<Sound> sound = render(*recipe, error);
    EXPECT_TRUE(sound) << error;
    return sound ? *sound : Sound{};
}

// Little-endian, low byte first: the bytes 0x44 0xAC give 0xAC44 = 44100. The caller must make
// sure that at + 1 is inside the vector.
std::uint32_t le16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8);
}

std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return le16(bytes, at) | (le16(bytes, at + 2) << 16);
}

// Takes exactly four characters, which is why the format tag is compared with its trailing space.
std::string tag(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
}

int peakOf(const Sound& sound) {
    int peak = 0;
    for (std::int16_t sample : sound.samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

// Expected lengths come from the recipes: 0.25 s at 22050 Hz is 5512.5 frames, expected as 5513,
// and 0.1 s plus a 0.05 s release at 8000 Hz is 1200. The loop has 4 beats at 120 bpm, 2 s or
// 16000 frames, and its 1 s release adds nothing.
TEST(SoundRendering, WritesAWavHeaderThatMatchesTheSamples) {
    struct Case {
        const char* name;
        const char* recipe;
        std::uint32_t frames;
        std::uint32_t channels;
        std::uint32_t rate;
    } cases[] = {
        {"mono at 44.1 kHz", R"({"duration": 0.25, "layers": [{"wave": "sine"}]})", 11025, 1, 44100},
        {"stereo at 22.05 kHz", R"({"sampleRate": 22050, "channels": 2, "duration": 0.25, "layers": [{"wave": "square"}]})",
         5513, 2, 22050},
        {"length from the tone and its release",
         R"({"sampleRate": 8000, "layers": [{"wave": "saw", "duration": 0.1, "envelope": {"release": 0.05}}]})", 1200, 1,
         8000},
        {"loop as long as its sequence, tails wrapped",
         R"({"sampleRate": 8000, "loop": true, "layers": [{"wave": "triangle", "tempo": 120,
             "notes": ["C4:2", "G4:2"], "envelope": {"release": 1}}]})",
         16000, 1, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sound sound = renderText(c.recipe);
        EXPECT_EQ(sound.frames(), c.frames);
        std::vector<std::uint8_t> wav = encodeWav(sound);
        const std::uint32_t dataBytes = c.frames * c.channels * 2;
        // Fatal, so the fixed header offsets read below are known to exist. The first case gives
        // 44 + 22050 = 22094 bytes.
        ASSERT_EQ(wav.size(), 44u + dataBytes);
        EXPECT_EQ(tag(wav, 0), "RIFF");
        // The RIFF size leaves out the tag and the size field itself, 8 bytes together.
        EXPECT_EQ(le32(wav, 4), wav.size() - 8);
        EXPECT_EQ(tag(wav, 8), "WAVE");
        EXPECT_EQ(tag(wav, 12), "fmt ");
        EXPECT_EQ(le32(wav, 16), 16u);
        EXPECT_EQ(le16(wav, 20), 1u) << "PCM";
        EXPECT_EQ(le16(wav, 22), c.channels);
        EXPECT_EQ(le32(wav, 24), c.rate);
        // Bytes per second, at two bytes per sample: 22050 Hz in stereo gives 88200.
        EXPECT_EQ(le32(wav, 28), c.rate * c.channels * 2);
        EXPECT_EQ(le16(wav, 32), c.channels * 2);
        EXPECT_EQ(le16(wav, 34), 16u);
        EXPECT_EQ(tag(wav, 36), "data");
        EXPECT_EQ(le32(wav, 40), dataBytes);
        // Samples are little-endian 16-bit, as rendered.
        std::size_t middle = sound.samples.size() / 2;
        // The cast restores the sign that le16 drops: 65535 becomes -1.
        EXPECT_EQ(static_cast<std::int16_t>(le16(wav, 44 + 2 * middle)), sound.samples[middle]);
    }
}

// The peak field is in decibels below full scale: -6 dB asks for 10^(-0.3) * 32767, about 16422.
// The match must be within one sample step whatever the layer volumes are.
TEST(SoundRendering, PeakIsNormalisedAndTheEdgesFadeToSilence) {
    for (double peakDb : {-3.0, -6.0, -12.0}) {
        SCOPED_TRACE(peakDb);
        Sound sound = renderText(R"({"peak": )" + std::to_string(peakDb) + R"(, "layers": [
            {"wave": "square", "volume": 3, "frequency": 220, "duration": 0.2, "envelope": {"attack": 0}},
            {"wave": "noise", "volume": 2, "duration": 0.2}]})");
        // front() and back() are undefined on an empty vector, which renderText returns after a
        // failure.
        ASSERT_FALSE(sound.samples.empty());
        EXPECT_NEAR(peakOf(sound), std::pow(10.0, peakDb / 20.0) * 32767.0, 1.0);
        EXPECT_EQ(sound.samples.front(), 0);
        EXPECT_EQ(sound.samples.back(), 0);
    }
}

TEST(SoundRendering, SameRecipeGivesTheSameBytesAndTheSeedChangesTheNoise) {
    const std::string recipe = R"({"duration": 0.3, "layers": [
        {"wave": "noise", "frequency": 4000, "lowpass": 3000},
        {"wave": "saw", "frequency": {"from": 200, "to": 800}, "vibrato": {"rate": 6, "depth": 0.5}}]})";
    std::vector<std::uint8_t> first = encodeWav(renderText(recipe));
    std::vector<std::uint8_t> again = encodeWav(renderText(recipe));
    EXPECT_EQ(first, again);
    // substr(1) drops the opening brace, so the seed becomes the first field of an otherwise equal
    // recipe.
    std::vector<std::uint8_t> reseeded = encodeWav(renderText(R"({"seed": 7, )" + recipe.substr(1)));
    // With equal sizes, the difference checked next must lie in the content and not in the length.
    ASSERT_EQ(reseeded.size(), first.size());
    EXPECT_NE(reseeded, first);
}

TEST(SoundRendering, LoopCarriesItsTailAcrossTheSeam) {
    // A note in the second half whose release runs past the end: heard again at the start.
    Sound sound = renderText(R"({"sampleRate": 8000, "loop": true, "layers": [
        {"wave": "sine", "tempo": 60, "gate": 1, "notes": ["-:1", "A4:1"], "envelope": {"release": 0.5}}]})");
    // Two beats at 60 bpm are 2 s, or 16000 frames. The note fills the second half, so its 0.5 s
    // release lands on the first 4000 frames, where the sequence itself has only a rest.
    ASSERT_EQ(sound.frames(), 16000u);
    const auto& s = sound.samples;
    int startPeak = 0;
    // Looks at the first 0.2 s, where anything audible has to be the wrapped release.
    for (std::size_t i = 0; i < 1600; ++i) startPeak = std::max(startPeak, std::abs(static_cast<int>(s[i])));
    EXPECT_GT(startPeak, 2000) << "the tail wrapped around";
    int largestStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << "no jump at the seam beyond the wave's own steps";
}

TEST(SoundRendering, PanPlacesALayerBetweenTheChannels) {
    for (int side : {-1, 1}) {
        SCOPED_TRACE(side);
        Sound sound = renderText(R"({"channels": 2, "duration": 0.1, "layers": [{"wave": "sine", "pan": )" +
                                 std::to_string(side) + "}]}");
        // Pan -1 puts the layer in channel 0, so channel 1 should be silent; pan 1 is the reverse.
        int silentChannel = side < 0 ? 1 : 0;
        int quiet = 0;
        int loud = 0;
        for (std::size_t n = 0; n < sound.frames(); ++n) {
            quiet = std::max(quiet, std::abs(static_cast<int>(sound.samples[2 * n + silentChannel])));
            loud = std::max(loud, std::abs(static_cast<int>(sound.samples[2 * n + 1 - silentChannel])));
        }
        // Allows one sample step of rounding in the silent channel.
        EXPECT_LE(quiet, 1);
        EXPECT_GT(loud, 20000);
    }
}

// A volume of 0 passes the parser and is refused only by render: no gain can raise a peak of zero
// to the wanted level. The message is compared whole and carries no file name.
TEST(SoundRendering, SilentMixIsAnError) {
    std::string error;
    auto recipe = parseRecipe(R"({"duration": 0.1, "layers": [{"wave": "sine", "volume": 0}]})", "Quiet.sound.json",
                              error);
    ASSERT_TRUE(recipe) << error;
    EXPECT_FALSE(render(*recipe, error));
    EXPECT_EQ(error, "/layers: the mix is silent");
}

}  // namespace
}  // namespace soundgen
