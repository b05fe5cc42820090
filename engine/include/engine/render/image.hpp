#pragma once
// A picture in memory: 8-bit RGBA rows from the top. What the renderer reads back from its
// target for screenshots and checks.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< width * height * 4 bytes, row 0 at the top

    /// The pixel at column x, row y from the top; transparent black outside the image.
    Rgba8 at(int x, int y) const;
    /// The pixel at a screen point (origin at the bottom left, y up, as cameras use).
    Rgba8 atScreen(float x, float y) const;
};

/// Writes the image as a PNG file. False with `error` set when it cannot be written.
bool savePng(const Image& image, const std::filesystem::path& file, std::string& error);

}  // namespace engine
