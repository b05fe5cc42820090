#pragma once
// The drawing code both targets share: textured quads under any affine map (with mirroring,
// wrapped texture offsets and tint), thick polylines, solid rectangles and partial fills,
// all in target pixels (origin at the top left, y down) on an SDL_Renderer.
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

class Canvas {
public:
    explicit Canvas(TextureCache& textures) : m_textures(&textures) {}

    /// Points the canvas at a renderer whose drawing area is width x height pixels.
    void begin(SDL_Renderer* renderer, int width, int height);
    SDL_Renderer* renderer() const { return m_renderer; }
    /// Copies of transformed images to draw from (software targets), or null.
    void useTransformCache(TransformCache* cache) { m_transforms = cache; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    TextureCache& textures() const { return *m_textures; }

    /// Maps screen points (origin bottom left, y up) to target pixels.
    Affine2 screenToPixel() const { return {1.0f, 0.0f, 0.0f, -1.0f, 0.0f, static_cast<float>(m_height)}; }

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
    void geometry(SDL_Texture* texture);
    /// Adds the pixel rows covered by a convex quad to m_rects.
    void addSpans(const Vec2 (&corners)[4]);

    TextureCache* m_textures;
    TransformCache* m_transforms = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    int m_width = 0;
    int m_height = 0;
    // Reused between draws so that a frame allocates nothing once warmed up.
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<Vec2> m_points;
    std::vector<SDL_FRect> m_rects;
};

SDL_Color toSdl(Color color);

}  // namespace engine::render_detail
