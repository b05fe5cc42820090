/*
 * Turns straight-alpha pixels into premultiplied rows and notes which stretches of each row need
 * drawing. assignStraight() copies and premultiplies the pixels, then findRuns() scans the result,
 * so the runs describe the pixels as they were at that moment. Code that writes through row()
 * afterwards has to call findRuns() again, or drawing follows stale runs.
 */
#include "render/bitmap.hpp"

#include <algorithm>
#include <cstring>

namespace engine::render_detail {
namespace {

std::uint32_t premultiply(std::uint32_t pixel) {
    std::uint32_t a = pixel >> 24;
    if (a == 255) return pixel;
    if (a == 0) return 0;
    auto scale = [a](std::uint32_t channel) {
        // Divides by 255 with rounding but without a division: channel 200 at alpha 128 gives t =
        // 25728, then (25728 + 100) >> 8 = 100, where 25600 / 255 is 100.4.
        std::uint32_t t = channel * a + 128;
        return (t + (t >> 8)) >> 8;
    };
    return (a << 24) | (scale((pixel >> 16) & 0xFF) << 16) | (scale((pixel >> 8) & 0xFF) << 8) | scale(pixel & 0xFF);
}

}  // namespace

Bitmap::Bitmap(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0u) {}

Bitmap Bitmap::fromStraight(const void* pixels, int width, int height, int pitch) {
    Bitmap bitmap;
    bitmap.assignStraight(pixels, width, height, pitch);
    return bitmap;
}

void Bitmap::assignStraight(const void* pixels, int width, int height, int pitch) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0u);
    if (pixels) {
        for (int y = 0; y < m_height; ++y) {
            const auto* source = static_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch;
            std::uint32_t* target = row(y);
            // Copied first and changed in place, so the source rows need no particular alignment.
            std::memcpy(target, source, static_cast<std::size_t>(m_width) * sizeof(std::uint32_t));
            for (int x = 0; x < m_width; ++x) target[x] = premultiply(target[x]);
        }
    }
    findRuns();
}

std::uint32_t Bitmap::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return row(y)[x];
}

void Bitmap::findRuns() {
    m_runs.clear();
    // One entry more than there are rows: entry 0 stays 0 and each row fills in its end, which is
    // also the next row's start.
    m_rowRuns.assign(static_cast<std::size_t>(m_height) + 1u, 0u);
    for (int y = 0; y < m_height; ++y) {
        const std::uint32_t* pixels = row(y);
        // A blended run still open; short pieces of other kinds may join it.
        bool pending = false;
        Run open{0, 0, false};
        auto flush = [&] {
            if (pending) m_runs.push_back(open);
            pending = false;
        };
        auto addBlended = [&](int begin, int end) {
            if (pending && open.end == begin) {
                open.end = end;
                return;
            }
            flush();
            open = {begin, end, false};
            pending = true;
        };
        int x = 0;
        // Three half-transparent pixels, five clear ones and ten opaque ones become {0, 8,
        // blended} and {8, 18, solid}: the gap of five is bridged, the ten are long enough to
        // stand alone.
        while (x < m_width) {
            std::uint32_t alpha = pixels[x] >> 24;
            int begin = x;
            if (alpha == 0) {
                while (x < m_width && (pixels[x] >> 24) == 0) ++x;
                // A short gap inside a blended stretch is cheaper blended (a no-op) than split.
                if (pending && x - begin < kShortestRun && x < m_width) {
                    addBlended(begin, x);
                } else {
                    flush();
                }
            } else if (alpha == 255) {
                while (x < m_width && (pixels[x] >> 24) == 255) ++x;
                if (x - begin < kShortestRun) {
                    addBlended(begin, x);
                } else {
                    // The open run lies to the left, so it goes in first; runs must stay in column
                    // order.
                    flush();
                    m_runs.push_back({begin, x, true});
                }
            } else {
                while (x < m_width && (pixels[x] >> 24) != 0 && (pixels[x] >> 24) != 255) ++x;
                addBlended(begin, x);
            }
        }
        flush();
        m_rowRuns[static_cast<std::size_t>(y) + 1u] = static_cast<std::uint32_t>(m_runs.size());
    }
}

}  // namespace engine::render_detail
