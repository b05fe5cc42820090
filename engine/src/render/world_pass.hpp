#pragma once
// One frame's world drawing through a camera: renderers call back into it from draw().
#include "render/canvas.hpp"

namespace engine {
class Camera;
class LineRenderer;
class SpriteRenderer;
}  // namespace engine

namespace engine::render_detail {

class WorldPass {
public:
    /// `scratch` holds line points between draws; it outlives the pass so that frames reuse it.
    WorldPass(Canvas& canvas, const Camera& camera, std::vector<Vec2>& scratch);

    void drawSprite(const SpriteRenderer& sprite);
    void drawLine(const LineRenderer& line);

    /// World point to target pixel.
    const Affine2& worldToPixel() const { return m_worldToPixel; }

private:
    Canvas* m_canvas;
    Affine2 m_worldToPixel;
    float m_pixelsPerUnit;
    std::vector<Vec2>* m_linePoints;
};

/// The map from world points to target pixels (origin top left, y down) of a camera.
Affine2 worldToPixelOf(const Camera& camera);

}  // namespace engine::render_detail
