/*
 * Encodes a small PNG in memory and decodes it again to check size, byte order and alpha, then
 * feeds the decoder input it has to refuse. A refusal means both an empty result and a filled
 * error text.
 */
#include "engine/render/image_decode.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

namespace engine {
namespace {

// The colour is packed as 0xRRGGBBAA, so 0x11223380 becomes red 0x11, green 0x22, blue 0x33 and
// alpha 0x80.
std::vector<std::uint8_t> pngOf(int width, int height, std::uint32_t rgba) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, rgba >> 24, (rgba >> 16) & 0xff, (rgba >> 8) & 0xff, rgba & 0xff));
    std::vector<std::uint8_t> bytes(1 << 16);
    SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    // The last argument of 0 leaves the stream open, so its position, which is the number of bytes
    // written, can still be read to trim the 64 KiB buffer.
    IMG_SavePNG_RW(surface, out, 0);
    bytes.resize(static_cast<std::size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    return bytes;
}

TEST(ImageDecode, ReadsPngAndRefusesEverythingElse) {
    const auto png = pngOf(3, 2, 0x11223380);
    std::string error;
    const auto image = decodeImage(png, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    // 3 x 2 pixels of 4 bytes make 24. The assertion stops the test before the indexing below
    // could run past a shorter buffer.
    ASSERT_EQ(image->rgba.size(), 24u);
    EXPECT_EQ(image->rgba[0], 0x11);
    EXPECT_EQ(image->rgba[3], 0x80);

    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"></svg>";
    // Half of the file still begins with a valid PNG signature, so recognising the format is not
    // enough to refuse it.
    const auto truncated = std::vector<std::uint8_t>(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } refused[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"svg", std::vector<std::uint8_t>(svg.begin(), svg.end())},
        {"truncated png", truncated},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Without this, the message of the previous case would satisfy the check below.
        error.clear();
        EXPECT_FALSE(decodeImage(c.bytes, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace engine
