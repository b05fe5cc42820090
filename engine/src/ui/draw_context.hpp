#pragma once
// What graphics need while the UI system draws them.
#include "engine/render/painter.hpp"

namespace engine {
class RenderSystem;
class UiSystem;
}

namespace engine::ui_detail {

class FontLibrary;
class TextRasterizer;

struct DrawContext {
    Painter* painter = nullptr;
    RenderSystem* render = nullptr;  // null: nothing can be uploaded
    UiSystem* system = nullptr;
    TextRasterizer* text = nullptr;
    /// Screen pixels per canvas unit of the canvas being drawn.
    float canvasScale = 1.0f;
    /// Name of a plain white image for untextured rectangles.
    const char* whiteImage = "";
};

}  // namespace engine::ui_detail
