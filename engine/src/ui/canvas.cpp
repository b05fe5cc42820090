/*
 * Turns the screen size into a canvas's scale and root rectangle, and enrols the canvas with the
 * UI system while it is enabled. Layout works in canvas units: rootPlacement divides the screen by
 * the scale, and the same scale leads back to pixels.
 */
#include "engine/ui/canvas.hpp"

#include "engine/core/engine.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Vec2 uiScreenSize(const Engine& engine) {
    if (const RenderSystem* render = engine.system<RenderSystem>()) return render->screenSize();
    return {static_cast<float>(RenderSystem::kScreenWidth), static_cast<float>(RenderSystem::kScreenHeight)};
}

// The enrolment in m_system is not copied; a copy enrols through its own onEnable.
Canvas::Canvas(const Canvas& other)
    : Component(other),
      sortingOrder(other.sortingOrder),
      referenceResolution(other.referenceResolution),
      matchWidthOrHeight(other.matchWidthOrHeight) {}

Canvas::~Canvas() {
    if (m_system) m_system->withdraw(*this);
}

float Canvas::scaleFactor(Vec2 screen) const {
    // Written as negated comparisons so that NaN also lands here.
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f) || !(screen.x > 0.0f) ||
        !(screen.y > 0.0f)) {
        return 1.0f;
    }
    float match = std::clamp(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.5f, 0.0f, 1.0f);
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms makes doubling and halving cancel out. At twice the reference width, the
    // same height and a match of 0.5, the logs are 1 and 0, giving 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::scaleFactor() const {
    return scaleFactor(uiScreenSize(engine()));
}

UiPlacement Canvas::rootPlacement() const {
    Vec2 screen = uiScreenSize(engine());
    float scale = scaleFactor(screen);
    return {{0.0f, 0.0f, screen.x / scale, screen.y / scale}, {scale, scale}, {0.0f, 0.0f}};
}

void Canvas::onEnable() {
    if (UiSystem* system = engine().system<UiSystem>()) system->enrol(*this);
}

void Canvas::onDisable() {
    if (m_system) m_system->withdraw(*this);
}

}  // namespace engine
