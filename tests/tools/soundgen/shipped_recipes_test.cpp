// The game's own recipes: every one renders, at a safe level, without clicks, and the music
// loops without a seam. Nobody can listen here, so the levels are measured.
#include "soundgen/recipe.hpp"
#include "soundgen/synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace soundgen {
namespace {

namespace fs = std::filesystem;

// The recipe is kept beside its sound because the checks differ for loops and effects.
struct Shipped {
    Recipe recipe;
    Sound sound;
};

// Uses EXPECT and continue, as gtest's ASSERT macros need a function returning void. A recipe that
// fails is reported and left out of the map, and the others are still measured.
std::map<std::string, Shipped> renderShipped() {
    std::map<std::string, Shipped> result;
    for (const auto& entry : fs::directory_iterator(EMBERFROST_SOUND_RECIPES)) {
        std::string file = entry.path().filename().string();
        const std::string suffix = ".sound.json";
        // The size test comes first so that the subtraction cannot wrap below zero; it also skips
        // a file named just ".sound.json".
        if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        std::optional<Recipe> recipe = parseRecipe(text.str(), file, error);
        EXPECT_TRUE(recipe) << error;
        if (!recipe) continue;
        std::optional<Sound> sound = render(*recipe, error);
        EXPECT_TRUE(sound) << file << ": " << error;
        if (!sound) continue;
        // The key is the name without its suffix: "Coin.sound.json" is stored as "Coin".
        result.emplace(file.substr(0, file.size() - suffix.size()), Shipped{*recipe, *sound});
    }
    return result;
}

// Dividing by 32768 maps the lowest sample to exactly -1 and the highest to just under 1.
double toUnit(std::int16_t sample) {
    return sample / 32768.0;
}

// Largest step between neighbouring samples of one channel, seam excluded.
double largestStep(const Sound& sound, int channel) {
    double largest = 0.0;
    const std::size_t frames = sound.frames();
    const auto stride = static_cast<std::size_t>(sound.channels);
    // Starts at 1 because each frame is compared with the one before; fewer than two frames give
    // 0.
    for (std::size_t n = 1; n < frames; ++n) {
        // Samples are interleaved, so channel c of frame n sits at n * stride + c.
        double step = toUnit(sound.samples[n * stride + channel]) - toUnit(sound.samples[(n - 1) * stride + channel]);
        largest = std::max(largest, std::abs(step));
    }
    return largest;
}

class ShippedSounds : public ::testing::Test {
protected:
    // Rendering happens once for the whole suite; the tests share the map and must only read it.
    static void SetUpTestSuite() { s_sounds = new std::map<std::string, Shipped>(renderShipped()); }
    static void TearDownTestSuite() {
        delete s_sounds;
        s_sounds = nullptr;
    }
    static std::map<std::string, Shipped>* s_sounds;
};

std::map<std::string, Shipped>* ShippedSounds::s_sounds = nullptr;

TEST_F(ShippedSounds, EveryNamedSoundOfTheGameIsThere) {
    for (const char* name : {"Click", "JumpFire", "JumpIce", "Coin", "Key", "Door", "Die", "Win", "Lose", "MenuMusic",
                             "LevelMusic"}) {
        EXPECT_TRUE(s_sounds->count(name)) << name;
    }
}

TEST_F(ShippedSounds, PeaksLeaveHeadroomAndEffectsStartAndEndInSilence) {
    for (const auto& [name, shipped] : *s_sounds) {
        SCOPED_TRACE(name);
        const Sound& sound = shipped.sound;
        int peak = 0;
        for (std::int16_t sample : sound.samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
        // The bounds below allow peaks from about 8,230 to 23,460. A silent sound gives minus
        // infinity and fails the lower one.
        double peakDb = 20.0 * std::log10(peak / 32767.0);
        EXPECT_LE(peakDb, -2.9) << "no clipping, and room for several sounds at once";
        EXPECT_GE(peakDb, -12.0) << "audible next to the others";
        // The remaining rules are for effects; a loop runs on into its own start and need not
        // begin or end at zero.
        if (shipped.recipe.loop) continue;
        EXPECT_EQ(sound.channels, 1) << "effects are mono";
        EXPECT_LE(sound.frames(), static_cast<std::size_t>(3 * sound.sampleRate)) << "effects are short";
        for (int channel = 0; channel < sound.channels; ++channel) {
            EXPECT_EQ(sound.samples[static_cast<std::size_t>(channel)], 0);
            // Walks the last frame: in stereo, channel 0 is at size - 2 and channel 1 at size - 1.
            EXPECT_EQ(sound.samples[sound.samples.size() - static_cast<std::size_t>(sound.channels - channel)], 0);
        }
    }
}

TEST_F(ShippedSounds, MusicLoopsRunFifteenToThirtySecondsWithoutASeam) {
    for (const char* name : {"MenuMusic", "LevelMusic"}) {
        SCOPED_TRACE(name);
        // Fatal, because at() would throw for a missing name.
        ASSERT_TRUE(s_sounds->count(name));
        const Shipped& shipped = s_sounds->at(name);
        const Sound& sound = shipped.sound;
        EXPECT_TRUE(shipped.recipe.loop);
        double seconds = static_cast<double>(sound.frames()) / sound.sampleRate;
        EXPECT_GE(seconds, 15.0);
        EXPECT_LE(seconds, 30.0);
        // The limit is 1,572,864 bytes. Mono at 44.1 kHz takes 88,200 bytes a second and reaches
        // it after about 17.8 s, so longer music needs a lower rate.
        EXPECT_LE(sound.samples.size() * sizeof(std::int16_t), 1536u * 1024u) << "kept small";
        for (int channel = 0; channel < sound.channels; ++channel) {
            const auto stride = static_cast<std::size_t>(sound.channels);
            double seam = std::abs(toUnit(sound.samples[channel]) -
                                   toUnit(sound.samples[(sound.frames() - 1) * stride + channel]));
            // The jump from last to first sample is judged against the sound's own steepest step,
            // so the limit adapts to loud or bright music.
            EXPECT_LE(seam, largestStep(sound, channel) / 2) << "the end flows into the start";
        }
    }
}

}  // namespace
}  // namespace soundgen
