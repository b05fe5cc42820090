#pragma once
// Software drawing into a Bitmap (a frame or a transformed copy of an image): solid and
// translucent rectangles, images copied pixel for pixel with their runs (see bitmap.hpp), and
// images mapped onto any parallelogram or polygon with bilinear filtering. Everything is
// clipped to the clip rectangle, which never leaves the target.
//
// A pixel belongs to a shape when its centre does, with half-open edges, so that shapes
// sharing an edge never cover a pixel twice. Turned images may instead get smooth edges: a
// pixel is covered in proportion to how far its centre lies inside, over one pixel.
#include "render/bitmap.hpp"
#include "render/pixel_rows.hpp"

#include "engine/core/math.hpp"

#include <span>
#include <vector>

namespace engine::render_detail {

/// Where a part of an image lands. The part is texels x0..x1 (from the left) by y0..y1 (from
/// the top) of the image, with x0 < x1 and y0 < y1. It covers the parallelogram whose corner
/// `origin` shows the part's bottom-left corner (x0, y1), `origin + across` its bottom-right
/// corner (x1, y1) and `origin + up` its top-left corner (x0, y0), in target pixels.
struct TextureMapping {
    Vec2 origin;
    Vec2 across;
    Vec2 up;
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    /// Without wrap, samples past the part's edge repeat the edge texels. With wrap (for a
    /// whole image), the image shows shifted by `offset` (in image sizes, from the bottom left)
    /// and wraps around, so a scrolling texture has no seam.
    bool wrap = false;
    Vec2 offset;
};

class Blitter {
public:
    enum class Edges { Hard, Smooth };

    /// Draws into `target`, which must outlive the blitter and keep its size.
    explicit Blitter(Bitmap& target);

    Bitmap& target() const { return *m_target; }
    /// Limits drawing to `rect` inside the target.
    void setClip(PixelRect rect);
    void clearClip();
    PixelRect clip() const { return m_clip; }

    /// Sets every pixel of the target, whatever the clip.
    void clear(std::uint32_t pixel);
    /// Covers `rect` with the tint's colour: copied when opaque, blended otherwise.
    void fillRect(PixelRect rect, Tint colour);
    /// Covers the quad (a segment of a thick line: convex, or at worst folded at a sharp
    /// join) with the tint's colour. Each row is filled from its leftmost to its rightmost
    /// edge crossing, so a fold is filled, not left open.
    void fillQuad(const Vec2 (&corners)[4], Tint colour);
    /// Draws `image` with its top-left pixel at (x, y), tinted, through its runs: transparent
    /// stretches are skipped and solid ones copied when the tint lets them stay solid.
    void blit(const Bitmap& image, int x, int y, Tint tint);
    /// Draws the `part` of `image` (its pixels) with the part's top-left pixel at (x, y).
    void blit(const Bitmap& image, PixelRect part, int x, int y, Tint tint);
    /// Draws the mapped part of `image` over its parallelogram, tinted and blended.
    void drawQuad(const Bitmap& image, const TextureMapping& mapping, Tint tint, Edges edges);
    /// Draws the mapped image inside the polygon `points` (target pixels, any simple
    /// polygon: each row fills between pairs of edge crossings), tinted and blended.
    void drawPolygon(const Bitmap& image, const TextureMapping& mapping, std::span<const Vec2> points, Tint tint);

private:
    struct Shading;
    /// Samples row y's pixels [from, to) into the row buffer and blends them into the target.
    void shadeSpan(const Shading& shading, int y, int from, int to);

    Bitmap* m_target;
    PixelRect m_clip;
    std::vector<std::uint32_t> m_row;      // one row of samples
    std::vector<float> m_crossings;        // a polygon's edge crossings on one row
};

}  // namespace engine::render_detail
