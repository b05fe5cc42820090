/*
 * Maps sprites and lines from world space to target pixels and hands them to the canvas. The
 * camera's map is computed once, on construction, so later camera changes do not reach an existing
 * pass; draws combine it with the object's own transform where needed.
 */
#include "render/world_pass.hpp"

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <algorithm>

namespace engine::render_detail {

Affine2 worldToPixelOf(const Camera& camera) {
    const Transform& view = camera.transform();
    Vec2 eye = view.position().xy();
    float scale = camera.pixelsPerUnit();
    float radians = -view.rotation() * kDegToRad;
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    // World -> camera-relative (undo the camera's placement) -> pixels, y flipped.
    Affine2 toView{cosine, sine, -sine, cosine, 0.0f, 0.0f};
    // Makes the eye map to (0, 0). With an unturned camera at (2, 1), scale 100 and an 800 x 600
    // target, world point (3, 2) becomes (1, 1) here and pixel (500, 200) after toPixel.
    toView.tx = -(toView.a * eye.x + toView.c * eye.y);
    toView.ty = -(toView.b * eye.x + toView.d * eye.y);
    Affine2 toPixel{scale, 0.0f, 0.0f, -scale, static_cast<float>(camera.pixelWidth) * 0.5f,
                    static_cast<float>(camera.pixelHeight) * 0.5f};
    return toPixel * toView;
}

WorldPass::WorldPass(Canvas& canvas, const Camera& camera, std::vector<Vec2>& scratch)
    : m_canvas(&canvas), m_worldToPixel(worldToPixelOf(camera)), m_pixelsPerUnit(camera.pixelsPerUnit()),
      m_linePoints(&scratch) {}

void WorldPass::drawSprite(const SpriteRenderer& sprite) {
    if (sprite.sprite().empty()) return;
    TextureEntry* image = m_canvas->textures().texture(sprite.sprite());
    if (!image) return;
    Vec2 size = sprite.size;
    // One zero side is enough to replace both with the image's size: 256 pixels at 100 per unit
    // make 2.56 units.
    if (size.x == 0.0f || size.y == 0.0f) {
        float perUnit = sprite.pixelsPerUnit > 0.0f ? sprite.pixelsPerUnit : 100.0f;
        size = {static_cast<float>(image->width) / perUnit, static_cast<float>(image->height) / perUnit};
    }
    Rect local{-sprite.pivot.x * size.x, -sprite.pivot.y * size.y, size.x, size.y};
    Affine2 toPixel = m_worldToPixel * sprite.transform().localToWorld();
    m_canvas->sprite(*image, toPixel, local, sprite.flipX, sprite.flipY, sprite.textureOffset, sprite.color());
}

void WorldPass::drawLine(const LineRenderer& line) {
    if (line.points.size() < 2) return;
    std::vector<Vec2>& points = *m_linePoints;
    // Clearing keeps the capacity, so later lines can reuse the allocation.
    points.clear();
    const Affine2 toPixel = line.useWorldSpace ? m_worldToPixel : m_worldToPixel * line.transform().localToWorld();
    for (const Vec3& point : line.points) points.push_back(toPixel.apply(point.xy()));
    // Width is scaled by the camera alone, so the object's own scale moves the points but does not
    // thicken the line.
    m_canvas->polyline(points, std::max(line.width, 0.0f) * m_pixelsPerUnit, line.color, line.loop);
}

}  // namespace engine::render_detail
