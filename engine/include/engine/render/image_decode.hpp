#pragma once
// Pictures that arrive as bytes (downloads) decoded into RGBA for RenderSystem::setImage.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows from the top
};

/// Larger pictures are refused: a download is a small icon or a banner, not a poster.
inline constexpr int kMaxDecodedImageSide = 4096;

/// Decodes PNG or JPEG bytes. nullopt with `error` set for anything else, for an empty or
/// truncated file and for pictures beyond kMaxDecodedImageSide.
std::optional<DecodedImage> decodeImage(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace engine
