/*
 * Draws rectangles, quads, polygons and images into a target bitmap, row by row and, apart from
 * clear(), only inside the clip. Plain colours and unscaled images go straight to the row
 * functions in `rows`. Images under a free mapping go through Shading, which turns a pixel's
 * centre into a place in the image; shadeSpan() collects the filtered colours of one stretch in
 * m_row and then blends them onto the target. The clip never reaches past the target, and the
 * drawing methods rely on that, as they index rows without further checks.
 */
#include "render/blitter.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine::render_detail {
namespace {

// a + (b - a) * weight / 256 on all four channels at once, two channels per multiply: the
// sums stay below 2^16 per channel, so the channels never carry into each other.
inline std::uint32_t lerpPixel(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    // Weight runs from 0 to 256 inclusive: 0 gives exactly a and 256 exactly b, which is why
    // callers may round a fraction up to 256.
    std::uint32_t keep = 256u - weight;
    std::uint32_t redBlue = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
    // Alpha and green were shifted down before the multiply, so their products already sit in the
    // right bytes and only need masking.
    std::uint32_t alphaGreen = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
    return redBlue | alphaGreen;
}

// pixel * amount / 256, amount 0..256.
inline std::uint32_t scalePixel(std::uint32_t pixel, std::uint32_t amount) {
    // Alpha shrinks along with the colours, so the pixel stays correctly premultiplied.
    std::uint32_t redBlue = (((pixel & 0x00FF00FFu) * amount) >> 8) & 0x00FF00FFu;
    std::uint32_t alphaGreen = (((pixel >> 8) & 0x00FF00FFu) * amount) & 0xFF00FF00u;
    return redBlue | alphaGreen;
}

// The part above the floor, so -0.25 gives 0.75. For a tiny negative value the subtraction rounds
// to 1.0, which is turned into 0 to keep the result below 1.
float fraction(float value) {
    if (!std::isfinite(value)) return 0.0f;
    float f = value - std::floor(value);
    return f >= 1.0f ? 0.0f : f;
}

// Like std::clamp, but NaN comes out as `low`: sample positions are converted to indices.
inline float clampSafely(float value, float low, float high) {
    return value >= low ? (value <= high ? value : high) : low;
}

// floor (or ceil) of `value` as an index in [low, high]; clamped as a float first, so that
// any value converts safely.
int indexOf(float value, bool up, int low, int high) {
    float kept = clampSafely(value, static_cast<float>(low), static_cast<float>(high));
    // Clamped again as an integer because a large `high` can round upwards when it becomes a
    // float.
    return std::clamp(static_cast<int>(up ? std::ceil(kept) : std::floor(kept)), low, high);
}

// First and end column of the pixels whose centres lie in [from, to), inside [low, high).
// The bounds may be huge, infinite or NaN (an empty range then).
void columns(float from, float to, int low, int high, int& first, int& end) {
    float lowF = static_cast<float>(low);
    float highF = static_cast<float>(high);
    // Pixel x has its centre at x + 0.5, hence the shift by half. From 2.3 to 5.5 gives first =
    // ceil(1.8) = 2 and end = ceil(5.0) = 5, so pixels 2, 3 and 4. A centre exactly on the right
    // bound is left out, so two shapes sharing an edge do not both draw it.
    first = static_cast<int>(std::ceil(clampSafely(from - 0.5f, lowF, highF)));
    end = static_cast<int>(std::ceil(clampSafely(to - 0.5f, lowF, highF)));
}

// Narrows [from, to), the pixel-centre x positions of a row, to where lo <= v0 + x * dv < hi.
void narrow(float v0, float dv, float lo, float hi, float& from, float& to) {
    // The value hardly changes along the row, so the row is kept whole or emptied; dividing by dv
    // would blow up.
    if (std::abs(dv) < 1e-12f) {
        if (!(v0 >= lo && v0 < hi)) to = from;
        return;
    }
    // The positions where the value reaches lo and hi. With v0 = -0.5, dv = 0.05 and the bounds 0
    // and 1 they are 10 and 30. A falling value reaches hi first, so the two are swapped.
    float a = (lo - v0) / dv;
    float b = (hi - v0) / dv;
    if (dv < 0.0f) std::swap(a, b);
    from = std::max(from, a);
    to = std::min(to, b);
}

}  // namespace

// The inverse of a texture mapping, worked out once per draw call. prepare() must have returned
// true before anything else here is used. It keeps a pointer to the image, so it must not outlive
// it.
struct Blitter::Shading {
    const Bitmap* image = nullptr;
    Tint tint;
    // s and t (0..1 over the image part, s along `across`, t along `up`) of a point are
    // linear in its pixel coordinates.
    float dsdx = 0, dsdy = 0, s0 = 0;
    float dtdx = 0, dtdy = 0, t0 = 0;
    float pixelsPerS = 0;  // distance in pixels between the edges s = 0 and s = 1
    float pixelsPerT = 0;
    bool smooth = false;
    TextureMapping mapping;
    Vec2 offset;                          // the wrap offset's fraction
    int columnLow = 0, columnHigh = 0;    // the texels a sample may read, inclusive
    int rowLow = 0, rowHigh = 0;

    // An unturned, unwrapped mapping with hard edges: each row reads the same two image rows
    // and steps evenly through them, the common case of images only scaled.
    bool aligned = false;

    // Returns false, with no field changed, for a mapping that cannot be drawn; the callers then
    // draw nothing.
    bool prepare(const Bitmap& source, const TextureMapping& map, Tint withTint, bool smoothEdges) {
        if (source.width() <= 0 || source.height() <= 0) return false;
        float det = map.across.cross(map.up);
        // With `across` and `up` nearly parallel the shape has no area and the mapping no inverse.
        if (!std::isfinite(det) || std::abs(det) < 1e-6f) return false;
        if (!std::isfinite(map.origin.x) || !std::isfinite(map.origin.y)) return false;
        // Written as negated comparisons so that NaN is refused as well as an empty or reversed
        // part.
        if (!(map.x1 > map.x0) || !(map.y1 > map.y0) || !std::isfinite(map.x1 - map.x0) ||
            !std::isfinite(map.y1 - map.y0)) {
            return false;
        }
        image = &source;
        tint = withTint;
        mapping = map;
        smooth = smoothEdges;
        // Solves point = origin + s * across + t * up for s and t. With origin (10, 50), across
        // (20, 0) and up (0, -40), det is -800, dsdx 0.05 and s0 -0.5, so x = 20 gives s = 0.5;
        // dtdy is -0.025 and t0 1.25, so y = 30 gives t = 0.5.
        dsdx = map.up.y / det;
        dsdy = -map.up.x / det;
        s0 = -(map.origin.x * dsdx + map.origin.y * dsdy);
        dtdx = -map.across.y / det;
        dtdy = map.across.x / det;
        t0 = -(map.origin.x * dtdx + map.origin.y * dtdy);
        // Area divided by the length of one side is the distance to the opposite side, also for
        // slanted shapes: 800 / 40 = 20 pixels in the example above.
        pixelsPerS = std::abs(det) / std::max(map.up.length(), 1e-6f);
        pixelsPerT = std::abs(det) / std::max(map.across.length(), 1e-6f);
        offset = {fraction(map.offset.x), fraction(map.offset.y)};
        int lastColumn = source.width() - 1;
        int lastRow = source.height() - 1;
        columnLow = indexOf(map.x0, false, 0, lastColumn);
        // x1 is an end, so a part from 8 to 16 reads columns 8 to 15, and filtering does not pull
        // in neighbours from outside it. The max keeps low <= high, which std::clamp requires.
        columnHigh = std::max(indexOf(map.x1, true, 0, lastColumn + 1) - 1, columnLow);
        rowLow = indexOf(map.y0, false, 0, lastRow);
        rowHigh = std::max(indexOf(map.y1, true, 0, lastRow + 1) - 1, rowLow);
        // dtdx near zero means that t does not change along a row, which sampleAlignedRow() takes
        // for granted.
        aligned = !smooth && !map.wrap && std::abs(dtdx) < 1e-7f;
        return true;
    }

    // `count` samples of a row at t, from s = `s` on in steps of dsdx: what sample() gives,
    // with what stays the same along the row worked out once.
    void sampleAlignedRow(float t, float s, int count, std::uint32_t* out) const {
        const float scale = mapping.x1 - mapping.x0;
        // t grows upwards while image rows count from the top, hence y1 minus. The half moves from
        // texel edges to texel centres: a part from 0 to 4 at t = 0.5 gives y = 1.5, an even mix
        // of rows 1 and 2.
        float y = mapping.y1 - clampSafely(t, 0.0f, 1.0f) * (mapping.y1 - mapping.y0) - 0.5f;
        y = clampSafely(y, -2.0f, static_cast<float>(image->height()) + 1.0f);
        // Truncating a value kept above -2 after adding 2 floors it.
        const int top = static_cast<int>(y + 2.0f) - 2;
        const auto wy = static_cast<std::uint32_t>((y - static_cast<float>(top)) * 256.0f + 0.5f);
        const std::uint32_t* upper = image->row(std::clamp(top, rowLow, rowHigh));
        const std::uint32_t* lower = image->row(std::clamp(top + 1, rowLow, rowHigh));
        const float highest = static_cast<float>(image->width()) + 1.0f;
        for (int i = 0; i < count; ++i) {
            // Computed from i each time rather than added up, so rounding errors do not grow along
            // the row.
            float u = clampSafely(s + dsdx * static_cast<float>(i), 0.0f, 1.0f);
            float x = clampSafely(mapping.x0 + u * scale - 0.5f, -2.0f, highest);
            const int left = static_cast<int>(x + 2.0f) - 2;
            const auto wx = static_cast<std::uint32_t>((x - static_cast<float>(left)) * 256.0f + 0.5f);
            const int c0 = std::clamp(left, columnLow, columnHigh);
            const int c1 = std::clamp(left + 1, columnLow, columnHigh);
            out[i] = lerpPixel(lerpPixel(upper[c0], upper[c1], wx), lerpPixel(lower[c0], lower[c1], wx), wy);
        }
    }

    // The filtered, premultiplied colour at (s, t).
    std::uint32_t sample(float s, float t) const {
        if (mapping.wrap) {
            s = fraction(s + offset.x);
            t = fraction(t + offset.y);
        }
        // The same texel arithmetic as in sampleAlignedRow(); the two must change together, or
        // images would shift when they start to turn.
        float x = mapping.x0 + s * (mapping.x1 - mapping.x0) - 0.5f;
        float y = mapping.y1 - t * (mapping.y1 - mapping.y0) - 0.5f;
        // Kept near the image, so that the conversions below stay in range.
        x = clampSafely(x, -2.0f, static_cast<float>(image->width()) + 1.0f);
        y = clampSafely(y, -2.0f, static_cast<float>(image->height()) + 1.0f);
        float left = std::floor(x);
        float top = std::floor(y);
        auto wx = static_cast<std::uint32_t>((x - left) * 256.0f + 0.5f);
        auto wy = static_cast<std::uint32_t>((y - top) * 256.0f + 0.5f);
        int c0 = static_cast<int>(left);
        int r0 = static_cast<int>(top);
        int c1 = c0 + 1;
        int r1 = r0 + 1;
        if (mapping.wrap) {
            int w = image->width();
            int h = image->height();
            // The % operator keeps the sign of its left side, so w is added once more: in an image
            // 16 wide, column -1 becomes 15 and blends with column 0 across the seam.
            c0 = ((c0 % w) + w) % w;
            c1 = ((c1 % w) + w) % w;
            r0 = ((r0 % h) + h) % h;
            r1 = ((r1 % h) + h) % h;
        } else {
            c0 = std::clamp(c0, columnLow, columnHigh);
            c1 = std::clamp(c1, columnLow, columnHigh);
            r0 = std::clamp(r0, rowLow, rowHigh);
            r1 = std::clamp(r1, rowLow, rowHigh);
        }
        const std::uint32_t* upper = image->row(r0);
        const std::uint32_t* lower = image->row(r1);
        return lerpPixel(lerpPixel(upper[c0], upper[c1], wx), lerpPixel(lower[c0], lower[c1], wx), wy);
    }
};

// The clip and the sample row take their size from the target here, so the target must outlive the
// blitter and must not grow wider while in use.
Blitter::Blitter(Bitmap& target)
    : m_target(&target), m_clip{0, 0, target.width(), target.height()},
      m_row(static_cast<std::size_t>(std::max(target.width(), 1))) {
    m_crossings.reserve(32);
}

void Blitter::setClip(PixelRect rect) {
    // Cutting the clip to the target is what keeps every later row access inside the bitmap.
    m_clip = intersect(rect, {0, 0, m_target->width(), m_target->height()});
}

void Blitter::clearClip() {
    m_clip = {0, 0, m_target->width(), m_target->height()};
}

// Fills the whole target, whatever the clip is.
void Blitter::clear(std::uint32_t pixel) {
    for (int y = 0; y < m_target->height(); ++y) rows::fill(m_target->row(y), m_target->width(), pixel);
}

void Blitter::fillRect(PixelRect rect, Tint colour) {
    if (colour.a == 0) return;
    PixelRect area = intersect(rect, m_clip);
    if (area.empty()) return;
    std::uint32_t pixel = colour.pixel();
    // Pixels from the first one drawn to the end of the target row, so at least area.width.
    const int room = m_target->width() - area.x;
    for (int y = area.y; y < area.y + area.height; ++y) {
        std::uint32_t* row = m_target->row(y) + area.x;
        if (colour.opaque()) {
            rows::fill(row, area.width, pixel);
        } else {
            rows::blendFill(row, area.width, pixel, room);
        }
    }
}

// The corners go round the outline, each joined to the next and the last to the first. Every row
// gets one span, from its leftmost crossing to its rightmost.
void Blitter::fillQuad(const Vec2 (&corners)[4], Tint colour) {
    if (colour.a == 0 || m_clip.empty()) return;
    for (const Vec2& corner : corners) {
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y)) return;
    }
    // The edges from top to bottom, as where they start and how far they lean per row.
    struct Edge {
        float top, bottom, x, slope;
    };
    Edge edges[4];
    int edgeCount = 0;
    float levels[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 a = corners[i];
        Vec2 b = corners[(i + 1) % 4];
        levels[i] = a.y;
        if (a.y == b.y) continue;  // level edges cross no row
        if (b.y < a.y) std::swap(a, b);
        edges[edgeCount++] = {a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y)};
    }
    // Sorted heights cut the quad into three bands, some perhaps empty. A diamond with corner
    // heights 0, 10, 20 and 10 gives bands 0 to 10, 10 to 10 (skipped) and 10 to 20.
    std::sort(std::begin(levels), std::end(levels));
    const std::uint32_t pixel = colour.pixel();
    // Between two corners' heights the same edges cross every row: find them once per band
    // rather than testing all four on each row.
    for (int band = 0; band < 3; ++band) {
        const float top = levels[band];
        const float bottom = levels[band + 1];
        if (!(bottom > top)) continue;
        const Edge* crossing[4];
        int crossingCount = 0;
        for (int i = 0; i < edgeCount; ++i) {
            // No corner lies inside a band, so an edge either spans all of it or misses it.
            if (edges[i].top <= top && edges[i].bottom >= bottom) crossing[crossingCount++] = &edges[i];
        }
        if (crossingCount < 2) continue;
        int firstRow = 0;
        int endRow = 0;
        // The centre rule of columns() serves for rows just as well.
        columns(top, bottom, m_clip.y, m_clip.y + m_clip.height, firstRow, endRow);
        for (int y = firstRow; y < endRow; ++y) {
            const float cy = static_cast<float>(y) + 0.5f;
            // Measured at the row's centre. In the diamond (10, 0), (20, 10), (10, 20), (0, 10),
            // row 4 has cy = 4.5 and crossings at 5.5 and 14.5, so pixels 5 to 13 are filled.
            float left = crossing[0]->x + (cy - crossing[0]->top) * crossing[0]->slope;
            float right = left;
            for (int i = 1; i < crossingCount; ++i) {
                float x = crossing[i]->x + (cy - crossing[i]->top) * crossing[i]->slope;
                left = std::min(left, x);
                right = std::max(right, x);
            }
            int first = 0;
            int end = 0;
            columns(left, right, m_clip.x, m_clip.x + m_clip.width, first, end);
            if (end <= first) continue;
            std::uint32_t* row = m_target->row(y) + first;
            if (colour.opaque()) {
                rows::fill(row, end - first, pixel);
            } else {
                rows::blendFill(row, end - first, pixel, m_target->width() - first);
            }
        }
    }
}

void Blitter::blit(const Bitmap& image, int x, int y, Tint tint) {
    blit(image, {0, 0, image.width(), image.height()}, x, y, tint);
}

void Blitter::blit(const Bitmap& image, PixelRect part, int x, int y, Tint tint) {
    if (tint.a == 0) return;
    // Only the area read is cut to the image; the origin below still uses the uncut part.x, so the
    // visible pixels do not move. A part starting at -2 drawn at x = 10 puts image column 0 at 12.
    PixelRect inside = intersect(part, {0, 0, image.width(), image.height()});
    if (inside.empty()) return;
    // Where the image's pixel (0, 0) lands.
    const long long originX = static_cast<long long>(x) - part.x;
    const long long originY = static_cast<long long>(y) - part.y;
    // Half the int range leaves room to add columns and rows to the origin without overflow.
    if (originX < INT_MIN / 2 || originX > INT_MAX / 2 || originY < INT_MIN / 2 || originY > INT_MAX / 2) return;
    const int left = static_cast<int>(originX);
    const int top = static_cast<int>(originY);
    PixelRect area = intersect({left + inside.x, top + inside.y, inside.width, inside.height}, m_clip);
    if (area.empty()) return;
    // The visible columns in the image's own coordinates.
    const int low = area.x - left;
    const int high = low + area.width;
    const bool identity = tint.identity();
    // Stands in for the runs of an image that has none: the full row, blended, which is right for
    // any alpha.
    const Bitmap::Run whole{0, image.width(), false};
    for (int row = area.y; row < area.y + area.height; ++row) {
        const int imageRow = row - top;
        std::span<const Bitmap::Run> runs = image.hasRuns() ? image.runs(imageRow) : std::span(&whole, 1);
        const std::uint32_t* source = image.row(imageRow);
        std::uint32_t* target = m_target->row(row);
        for (const Bitmap::Run& run : runs) {
            if (run.end <= low) continue;
            // Runs are in column order, so nothing further right can be visible either.
            if (run.begin >= high) break;
            const int begin = std::max(run.begin, low);
            const int count = std::min(run.end, high) - begin;
            std::uint32_t* out = target + (left + begin);  // inside the clip, so inside the row
            const int room = std::min(m_target->width() - (left + begin), image.width() - begin);
            // Picks the cheapest row function that still gives the right result. Blending can be
            // left out only where both the run and the tint are opaque.
            if (run.solid && identity) {
                rows::copy(out, source + begin, count);
            } else if (run.solid && tint.opaque()) {
                rows::tint(out, source + begin, count, tint, room);
            } else if (identity) {
                rows::blend(out, source + begin, count, room);
            } else {
                rows::blendTinted(out, source + begin, count, tint, room);
            }
        }
    }
}

// Expects `from` < `to`, both inside the clip, as columns() gives them; the samples then fit in
// m_row.
void Blitter::shadeSpan(const Shading& shading, int y, int from, int to) {
    const float cy = static_cast<float>(y) + 0.5f;
    const float sRow = shading.dsdy * cy + shading.s0;
    const float tRow = shading.dtdy * cy + shading.t0;
    std::uint32_t* samples = m_row.data();
    if (shading.aligned) {
        const float first = static_cast<float>(from) + 0.5f;
        shading.sampleAlignedRow(tRow + shading.dtdx * first, sRow + shading.dsdx * first, to - from, samples);
    }
    // An aligned row is already complete, so the loop starts at its end and does nothing.
    for (int x = shading.aligned ? to : from; x < to; ++x) {
        const float cx = static_cast<float>(x) + 0.5f;
        const float s = sRow + shading.dsdx * cx;
        const float t = tRow + shading.dtdx * cx;
        std::uint32_t pixel = 0;
        float coverage = 1.0f;
        if (shading.smooth) {
            // Distance in pixels to the nearest edge, negative outside. Half a pixel is added to
            // get the coverage: a centre on the edge counts 0.5, one a quarter pixel outside 0.25,
            // and one half a pixel inside is full.
            float inside = std::min(std::min(s, 1.0f - s) * shading.pixelsPerS, std::min(t, 1.0f - t) * shading.pixelsPerT);
            coverage = std::clamp(inside + 0.5f, 0.0f, 1.0f);
        }
        if (coverage > 0.0f) {
            // Clamped because smooth edges shade centres slightly outside the image part; these
            // take the colour of its border.
            pixel = shading.sample(std::clamp(s, 0.0f, 1.0f), std::clamp(t, 0.0f, 1.0f));
            if (coverage < 1.0f) pixel = scalePixel(pixel, static_cast<std::uint32_t>(coverage * 256.0f + 0.5f));
        }
        samples[x - from] = pixel;
    }
    std::uint32_t* target = m_target->row(y) + from;
    const int room = m_target->width() - from;  // the sample row is as wide as the target
    if (shading.tint.identity()) {
        rows::blend(target, samples, to - from, room);
    } else {
        rows::blendTinted(target, samples, to - from, shading.tint, room);
    }
}

void Blitter::drawQuad(const Bitmap& image, const TextureMapping& mapping, Tint tint, Edges edges) {
    if (tint.a == 0 || m_clip.empty()) return;
    Shading shading;
    if (!shading.prepare(image, mapping, tint, edges == Edges::Smooth)) return;
    // Smooth edges reach half a pixel past the shape.
    const float margin = shading.smooth ? 0.5f : 0.0f;
    // The margin converted from pixels to units of s: with 20 pixels per s, half a pixel widens
    // the range to -0.025 to 1.025.
    const float sLow = -margin / shading.pixelsPerS;
    const float sHigh = 1.0f + margin / shading.pixelsPerS;
    const float tLow = -margin / shading.pixelsPerT;
    const float tHigh = 1.0f + margin / shading.pixelsPerT;

    const Vec2 corners[4] = {mapping.origin, mapping.origin + mapping.across, mapping.origin + mapping.up,
                             mapping.origin + mapping.across + mapping.up};
    float top = corners[0].y;
    float bottom = corners[0].y;
    for (const Vec2& corner : corners) {
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    int firstRow = 0;
    int endRow = 0;
    // One row of slack, as the margin reaches beyond half a pixel at a corner standing on its tip.
    // Surplus rows cost little, since narrow() leaves them empty.
    columns(top - 1.0f, bottom + 1.0f, m_clip.y, m_clip.y + m_clip.height, firstRow, endRow);
    const float clipLow = static_cast<float>(m_clip.x);
    const float clipHigh = static_cast<float>(m_clip.x + m_clip.width);
    for (int y = firstRow; y < endRow; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        float from = clipLow;
        float to = clipHigh;
        // The shape is where the strip of valid s and the strip of valid t overlap, so narrowing
        // one range twice gives the row's span.
        narrow(shading.dsdy * cy + shading.s0, shading.dsdx, sLow, sHigh, from, to);
        narrow(shading.dtdy * cy + shading.t0, shading.dtdx, tLow, tHigh, from, to);
        if (!(to > from)) continue;
        int first = 0;
        int end = 0;
        columns(from, to, m_clip.x, m_clip.x + m_clip.width, first, end);
        if (end > first) shadeSpan(shading, y, first, end);
    }
}

// The mapping only places the image; `points` decide what is covered. Pixels beyond the mapped
// part repeat its border colour, because s and t are clamped when sampled.
void Blitter::drawPolygon(const Bitmap& image, const TextureMapping& mapping, std::span<const Vec2> points,
                          Tint tint) {
    if (tint.a == 0 || points.size() < 3 || m_clip.empty()) return;
    Shading shading;
    if (!shading.prepare(image, mapping, tint, false)) return;
    float top = points[0].y;
    float bottom = points[0].y;
    for (const Vec2& point : points) {
        // Checked for all points before the first row is drawn, so a bad point never leaves half a
        // polygon.
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
        top = std::min(top, point.y);
        bottom = std::max(bottom, point.y);
    }
    int firstRow = 0;
    int endRow = 0;
    columns(top, bottom, m_clip.y, m_clip.y + m_clip.height, firstRow, endRow);
    for (int y = firstRow; y < endRow; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        m_crossings.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            Vec2 a = points[i];
            Vec2 b = points[(i + 1) % points.size()];
            // An edge counts when exactly one end is at or above the centre line, so a corner
            // lying on the line is not counted twice. Going down through heights 2, 4.5 and 7 with
            // cy = 4.5, only the second edge counts. Level edges drop out, so the division below
            // is never by zero.
            if ((a.y <= cy) == (b.y <= cy)) continue;
            m_crossings.push_back(a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(m_crossings.begin(), m_crossings.end());
        // A closed outline crosses a row an even number of times, and the inside lies between each
        // pair: crossings at 3, 8, 12 and 20 draw 3 to 8 and 12 to 20, leaving the notch open.
        for (std::size_t k = 0; k + 1 < m_crossings.size(); k += 2) {
            int first = 0;
            int end = 0;
            columns(m_crossings[k], m_crossings[k + 1], m_clip.x, m_clip.x + m_clip.width, first, end);
            if (end > first) shadeSpan(shading, y, first, end);
        }
    }
}

}  // namespace engine::render_detail
