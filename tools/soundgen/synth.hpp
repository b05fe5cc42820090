#pragma once
// Renders a recipe to 16-bit PCM samples.
#include "soundgen/recipe.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace soundgen {

struct Sound {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;  // interleaved when stereo

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

/// Renders a parsed recipe: same recipe, same samples. The peak is normalised to the
/// recipe's level; sounds that are not loops get their fades. Returns nullopt with `error`
/// set when the mix is silent (nothing to normalise).
std::optional<Sound> render(const Recipe& recipe, std::string& error);

}  // namespace soundgen
