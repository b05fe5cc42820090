/*
 * Turns encoded PNG or JPEG bytes in memory into tightly packed RGBA rows. The data passes a
 * format check, the decoder, a size check and a conversion to one pixel format before it is copied
 * out. The first step to fail fills `error` and returns nullopt.
 */
#include "engine/render/image_decode.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

namespace engine {

std::optional<DecodedImage> decodeImage(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "no picture data";
        return std::nullopt;
    }
    // The stream reads the caller's bytes in place, so they must stay valid until decoding is
    // done; the result holds its own copy.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // Only the two formats pictures are published in: the other decoders are not worth
    // exposing to downloaded bytes.
    const char* type = IMG_isPNG(stream) != 0 ? "PNG" : IMG_isJPG(stream) != 0 ? "JPG" : nullptr;
    if (type == nullptr) {
        // No loader has taken the stream over yet, so this path has to close it.
        SDL_RWclose(stream);
        error = "not a PNG or JPEG picture";
        return std::nullopt;
    }
    // The 1 makes SDL_image close the stream, on failure too; closing it again afterwards would be
    // a double free.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(IMG_LoadTyped_RW(stream, 1, type), &SDL_FreeSurface);
    if (!loaded) {
        error = std::string("not a picture: ") + IMG_GetError();
        return std::nullopt;
    }
    if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > kMaxDecodedImageSide || loaded->h > kMaxDecodedImageSide) {
        error = "the picture is " + std::to_string(loaded->w) + "x" + std::to_string(loaded->h) + ", beyond the size allowed";
        return std::nullopt;
    }
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0),
                                                                   &SDL_FreeSurface);
    if (!rgba) {
        error = SDL_GetError();
        return std::nullopt;
    }
    DecodedImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4u);
    const auto rowBytes = static_cast<std::size_t>(image.width) * 4u;
    // Copied row by row because a surface's pitch may be larger than width * 4.
    for (int row = 0; row < image.height; ++row) {
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(row) * rowBytes,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(row) * rgba->pitch, rowBytes);
    }
    return image;
}

}  // namespace engine
