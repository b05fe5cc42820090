/*
 * Turns a float colour into a premultiplied byte tint, rounding each channel to a byte before
 * multiplying by alpha: red 1.0 at alpha 0.5 gives a = 128, r = 128.
 */
#include "render/pixel_rows.hpp"

#include <cmath>

namespace engine::render_detail {
namespace {

std::uint8_t channel(float value) {
    if (!(value > 0.0f)) return 0;  // also NaN
    if (value >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(value * 255.0f));
}

}  // namespace

Tint Tint::of(Color color) {
    std::uint32_t a = channel(color.a);
    auto times = [a](float value) { return static_cast<std::uint8_t>(mulDiv255(channel(value), a)); };
    return {static_cast<std::uint8_t>(a), times(color.r), times(color.g), times(color.b)};
}

}  // namespace engine::render_detail
