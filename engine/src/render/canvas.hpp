#pragma once
// The drawing code both targets share: textured quads under any affine map (with mirroring,
// wrapped texture offsets and tint), thick polylines, solid rectangles and partial fills,
// all in target pixels (origin at the top left, y down). A canvas draws either through an
// SDL_Renderer (an accelerated window) or in software through a Blitter (headless frames,
// screenshots, windows without a GPU), where turned and scaled images come from the
// transform cache's ready-made copies.
#include "render/bitmap.hpp"
#include "render/blitter.hpp"
#include "render/texture_cache.hpp"
#include "render/transform_cache.hpp"

#include "engine/core/math.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/painter.hpp"

#include <SDL.h>

#include <span>
#include <vector>

namespace engine::render_detail {

/// A part of a texture: u from the left, v from the top, both 0..1, u0 < u1 and v0 < v1.
struct UvRect {
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};

/// What a canvas was asked to draw, in order, while recording (see
/// RenderSystem::recordDrawing): enough to draw the same frame again with other code.
/// Images are the cache's entries, valid while the render system lives.
struct DrawLog {
    enum class Kind {
        Clear,      ///< the whole target in `color`
        FillRect,   ///< `rect` (target pixels) in `color`
        Rows,       ///< rows[first .. first + count) in `color` (a line's pixel rows)
        Quad,       ///< the `uv` part of `image` with its corners at `corners`, tinted by `color`
        Triangles,  ///< vertices[first .. first + count), three a triangle, of `image`, tinted
        Clip,       ///< drawing limited to `clip` from here on
        ClearClip,
    };
    struct Vertex {
        Vec2 position;
        Vec2 uv;
    };
    struct Item {
        Kind kind = Kind::Clear;
        Color color;
        Rect rect;
        PixelRect clip;
        const TextureEntry* image = nullptr;
        Vec2 corners[4];
        UvRect uv;
        std::size_t first = 0;
        std::size_t count = 0;
    };

    std::vector<Item> items;
    std::vector<PixelRect> rows;
    std::vector<Vertex> vertices;

    Item& add(Kind kind, Color color = {}) {
        Item& item = items.emplace_back();
        item.kind = kind;
        item.color = color;
        return item;
    }
    void clear() {
        items.clear();
        rows.clear();
        vertices.clear();
    }
};

class Canvas {
public:
    explicit Canvas(TextureCache& textures) : m_textures(&textures) {}

    /// Draws through a renderer whose drawing area is width x height pixels.
    void begin(SDL_Renderer* renderer, int width, int height);
    /// Draws in software into the blitter's target; scaled and turned images come from
    /// `copies` when given. Resets the clip.
    void begin(Blitter& blitter, TransformCache* copies);
    bool software() const { return m_blitter != nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    TextureCache& textures() const { return *m_textures; }
    /// Records every draw into `log` (null: stop). The log must outlive the recording.
    void record(DrawLog* log) { m_log = log; }

    /// Maps screen points (origin bottom left, y up) to target pixels.
    Affine2 screenToPixel() const { return {1.0f, 0.0f, 0.0f, -1.0f, 0.0f, static_cast<float>(m_height)}; }

    /// Sets every pixel of the target (whatever the clip) to an opaque colour.
    void clear(Color color);
    /// Limits drawing to `rect` (target pixels); null lifts the limit.
    void setClip(const PixelRect* rect);

    /// Draws the image over `local` (a rectangle, y up) mapped to pixels by `toPixel`.
    /// Flips mirror the image inside the rectangle; `offset` shifts it with wrap-around.
    void sprite(TextureEntry& image, const Affine2& toPixel, Rect local, bool flipX, bool flipY, Vec2 offset,
                Color color);
    /// Draws the `uv` part of the image with its corners (bottom left, bottom right, top
    /// right, top left of the image part) at these pixels.
    void quad(TextureEntry& image, const Vec2 (&corners)[4], UvRect uv, Color color);
    /// A line through the points, `width` pixels wide, with mitred joins.
    void polyline(std::span<const Vec2> points, float width, Color color, bool loop);
    void fillRect(Rect pixels, Color color);
    /// The `amount` part of the image over the unit square mapped by `unitToPixel`.
    void fill(TextureEntry& image, const Affine2& unitToPixel, FillMethod method, FillOrigin origin, float amount,
              bool clockwise, Color color);

private:
    /// The software path of quad() for a (maybe turned or mirrored) rectangle.
    void softwareRectangle(TextureEntry& image, const Vec2 (&corners)[4], PixelRect source, Vec2 centre,
                           int pixelWidth, int pixelHeight, double angle, int flip, Color color);
    void geometry(SDL_Texture* texture);
    /// Adds the pixel rows covered by a convex quad to m_rects.
    void addSpans(const Vec2 (&corners)[4]);
    void logQuad(const TextureEntry& image, const Vec2 (&corners)[4], UvRect uv, Color color);

    TextureCache* m_textures;
    TransformCache* m_transforms = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    Blitter* m_blitter = nullptr;
    DrawLog* m_log = nullptr;
    int m_width = 0;
    int m_height = 0;
    // Reused between draws so that a frame allocates nothing once warmed up.
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<Vec2> m_points;
    std::vector<PixelRect> m_rects;
    std::vector<SDL_Rect> m_sdlRects;
};

SDL_Color toSdl(Color color);

}  // namespace engine::render_detail
