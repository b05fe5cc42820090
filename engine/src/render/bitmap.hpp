#pragma once
// Pictures as the software renderer keeps them: 32-bit pixels 0xAARRGGBB (the layout of an
// ARGB8888 surface) with the colour premultiplied by alpha, rows from the top. Premultiplied
// pixels blend with one multiply per channel, filter without dark fringes, and a fully
// transparent pixel is zero.
//
// Sprite images and their transformed copies also know, per row, which stretches are worth
// drawing: fully transparent stretches are skipped and fully opaque ("solid") ones are
// copied without blending.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine::render_detail {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    constexpr bool operator==(const PixelRect&) const = default;
};

/// The overlap of two rectangles; empty (zero size) when they do not overlap.
inline PixelRect intersect(PixelRect a, PixelRect b) {
    // In 64 bits: a rectangle reaching past INT_MAX must not wrap around.
    long long x0 = a.x > b.x ? a.x : b.x;
    long long y0 = a.y > b.y ? a.y : b.y;
    long long aRight = static_cast<long long>(a.x) + a.width;
    long long bRight = static_cast<long long>(b.x) + b.width;
    long long aBottom = static_cast<long long>(a.y) + a.height;
    long long bBottom = static_cast<long long>(b.y) + b.height;
    long long x1 = aRight < bRight ? aRight : bRight;
    long long y1 = aBottom < bBottom ? aBottom : bBottom;
    if (x1 <= x0 || y1 <= y0) return {static_cast<int>(x0), static_cast<int>(y0), 0, 0};
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

class Bitmap {
public:
    /// Columns [begin, end) of a row that are not fully transparent. A solid run is fully
    /// opaque, so drawing it needs no blending.
    struct Run {
        std::int32_t begin;
        std::int32_t end;
        bool solid;
    };

    /// Solid runs and transparent gaps shorter than this go into the surrounding blended
    /// run: blending a few more pixels costs less than starting another run.
    static constexpr int kShortestRun = 8;

    Bitmap() = default;
    /// A transparent picture (negative sizes count as zero). No runs until findRuns().
    Bitmap(int width, int height);

    /// Premultiplies straight-alpha ARGB8888 pixels (`pitch` bytes per row) and finds the runs.
    static Bitmap fromStraight(const void* pixels, int width, int height, int pitch);
    /// The same into this bitmap, reusing its memory (a text that changes every frame).
    void assignStraight(const void* pixels, int width, int height, int pitch);

    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Row y (0 at the top); the caller keeps y inside the picture.
    std::uint32_t* row(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width); }
    const std::uint32_t* row(int y) const {
        return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
    }
    /// The pixel at (x, y); zero outside the picture.
    std::uint32_t at(int x, int y) const;
    std::size_t bytes() const { return m_pixels.size() * sizeof(std::uint32_t); }

    /// Works out the runs of every row from the pixels as they are now.
    void findRuns();
    bool hasRuns() const { return !m_rowRuns.empty(); }
    /// The runs of row y, left to right (empty before findRuns()).
    std::span<const Run> runs(int y) const {
        if (m_rowRuns.empty() || y < 0 || y >= m_height) return {};
        std::size_t first = m_rowRuns[static_cast<std::size_t>(y)];
        std::size_t last = m_rowRuns[static_cast<std::size_t>(y) + 1u];
        return {m_runs.data() + first, last - first};
    }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
    std::vector<Run> m_runs;
    std::vector<std::uint32_t> m_rowRuns;  // row y's runs are m_runs[m_rowRuns[y] .. m_rowRuns[y + 1])
};

}  // namespace engine::render_detail
