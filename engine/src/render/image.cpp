/*
 * Reads single pixels out of an RGBA image and writes the whole image to a PNG file. Both rely on
 * the same layout: top row first, four bytes a pixel, no padding between rows.
 */
#include "engine/render/image.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

namespace engine {

Rgba8 Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // Widened before multiplying so that a large image cannot overflow int. In an image 10 wide,
    // pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    std::size_t index = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u;
    return {rgba[index], rgba[index + 1], rgba[index + 2], rgba[index + 3]};
}

Rgba8 Image::atScreen(float x, float y) const {
    // Screen y grows upwards: with height 100, y = 0.5 reads row 99. A plain cast would pull -0.5
    // to 0, inside the image; floor gives -1.
    return at(static_cast<int>(std::floor(x)), height - 1 - static_cast<int>(std::floor(y)));
}

bool savePng(const Image& image, const std::filesystem::path& file, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4u) {
        error = "cannot write " + file.string() + ": the image is empty";
        return false;
    }
    // SDL only reads the pixels here; the surface does not own them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                              image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = "cannot write " + file.string() + ": " + SDL_GetError();
        return false;
    }
    bool saved = IMG_SavePNG(surface, file.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved) error = "cannot write " + file.string() + ": " + IMG_GetError();
    return saved;
}

}  // namespace engine
