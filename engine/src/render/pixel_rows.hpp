#pragma once
// The software renderer's inner loops: one row of premultiplied 0xAARRGGBB pixels at a time
// (see bitmap.hpp). "Over" blending of premultiplied pixels is the same sum on all four
// channels: out = src + dst * (255 - src.alpha) / 255, so it also works on a transparent
// target (making copies) and keeps an opaque one opaque (frames).
//
// Every division by 255 is rounded exactly, so blending a fully transparent pixel leaves the
// target as it was and a fully opaque one replaces it. On x86-64 the loops use SSE2, four
// pixels a step; elsewhere they are plain loops. Both give the same bytes.
#include "engine/core/math.hpp"

#include <cstdint>

namespace engine::render_detail {

/// Multipliers per channel of premultiplied pixels, 0..255 (255 keeps the channel). The
/// tint of a colour is its colour times its alpha, and its alpha, so it is itself the
/// premultiplied colour: pixel() is what a fill in that colour writes.
struct Tint {
    std::uint8_t a = 255;
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;

    /// Channels are clamped to 0..1 (NaN counts as 0).
    static Tint of(Color color);
    bool identity() const { return a == 255 && r == 255 && g == 255 && b == 255; }
    bool opaque() const { return a == 255; }
    std::uint32_t pixel() const {
        return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | std::uint32_t{b};
    }
    constexpr bool operator==(const Tint&) const = default;
};

/// value * factor / 255, rounded; both 0..255.
inline std::uint32_t mulDiv255(std::uint32_t value, std::uint32_t factor) {
    std::uint32_t t = value * factor + 128u;
    return (t + (t >> 8)) >> 8;
}

namespace rows {

/// dst = src
void copy(std::uint32_t* dst, const std::uint32_t* src, int count);
/// dst = src * tint (no blending: for opaque pixels under an opaque tint)
void tint(std::uint32_t* dst, const std::uint32_t* src, int count, Tint tint);
/// dst = src over dst
void blend(std::uint32_t* dst, const std::uint32_t* src, int count);
/// dst = (src * tint) over dst
void blendTinted(std::uint32_t* dst, const std::uint32_t* src, int count, Tint tint);
/// dst = pixel
void fill(std::uint32_t* dst, int count, std::uint32_t pixel);
/// dst = pixel over dst
void blendFill(std::uint32_t* dst, int count, std::uint32_t pixel);

}  // namespace rows

/// The plain loops, also where SSE2 is available (the two are checked against each other).
namespace rows_portable {

void tint(std::uint32_t* dst, const std::uint32_t* src, int count, Tint tint);
void blend(std::uint32_t* dst, const std::uint32_t* src, int count);
void blendTinted(std::uint32_t* dst, const std::uint32_t* src, int count, Tint tint);
void blendFill(std::uint32_t* dst, int count, std::uint32_t pixel);

}  // namespace rows_portable

}  // namespace engine::render_detail
