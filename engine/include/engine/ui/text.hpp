#pragma once
// UTF-8 text (Chinese and Latin) drawn inside the object's rectangle with the UI font.
// Lines break at new lines and, with `wrap`, where the rectangle is full: between words of
// Latin text and between any two Chinese characters; a word longer than a line is split.
// Text that does not fit vertically overflows the rectangle. An outline of `outlineWidth`
// pixels (0: none) is drawn under the letters in `outlineColor`.
//
// The laid-out text is rendered once into an image and drawn from there; it is rendered
// again only when the text, the size, the line spacing, the outline width, the wrap width or
// the canvas scale change. Colours are applied when drawing, so a colour or fade animation
// never re-renders. Glyphs are rendered once per size and kept by the UI system's font
// library.
#include "engine/core/field_codec.hpp"
#include "engine/ui/graphic.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class UiSystem;

/// Where text sits in its rectangle.
enum class TextAnchor : std::uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::pair<std::string_view, TextAnchor> names[] = {
        {"upperLeft", TextAnchor::UpperLeft},     {"upperCenter", TextAnchor::UpperCenter},
        {"upperRight", TextAnchor::UpperRight},   {"middleLeft", TextAnchor::MiddleLeft},
        {"middleCenter", TextAnchor::MiddleCenter}, {"middleRight", TextAnchor::MiddleRight},
        {"lowerLeft", TextAnchor::LowerLeft},     {"lowerCenter", TextAnchor::LowerCenter},
        {"lowerRight", TextAnchor::LowerRight}};
};

class Text : public Graphic {
public:
    std::string text;
    /// Pixels at the canvas reference resolution.
    int fontSize = 24;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    /// Line advance as a multiple of the font's line height.
    float lineSpacing = 1.0f;
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.6f};
    /// Pixels at the reference resolution; 0 draws no outline.
    float outlineWidth = 0.0f;
    /// What setNumber writes, with {0} standing for the number ("Volume {0:F0}").
    std::string numberFormat = "{0}";

    Text() = default;
    /// Copies the settings; the copy renders its own image.
    Text(const Text& other);
    ~Text() override;

    void setText(std::string value) { text = std::move(value); }
    /// The operation form (bindings, animation events).
    void setTextCopy(const std::string& value) { text = value; }
    /// Shows `value` through numberFormat (a slider's value label).
    void setNumber(float value);

    /// How many times the text image was rendered (the cache at work).
    int renderCount() const { return m_renderCount; }
    /// Lines of the last rendering.
    int lineCount() const { return m_lineCount; }
    /// Size of the last rendering in canvas units (with the outline), zero before any.
    Vec2 renderedSize() const { return m_renderedSize; }

    void draw(ui_detail::DrawContext& context, const UiPlacement& placement, float alpha) override;
    void onDestroy() override;

private:
    struct Built {
        std::string text;
        int pixelSize = 0;
        int outline = 0;
        float lineSpacing = 0.0f;
        float wrapWidth = -1.0f;  // pixels; negative: no wrapping
        int column = 0;           // horizontal alignment: 0 left, 1 centre, 2 right
        bool valid = false;
    };
    /// Renders the image again when what it shows has changed; false when there is nothing
    /// to draw.
    bool refresh(ui_detail::DrawContext& context, float canvasScale, float wrapWidth);
    void releaseImages();

    Built m_built;
    std::string m_fillImage;     // names of the images in the render system, empty until used
    std::string m_outlineImage;
    UiSystem* m_imageOwner = nullptr;
    int m_imageWidth = 0;        // pixels
    int m_imageHeight = 0;
    int m_imagePadding = 0;      // the outline around the letters, pixels
    bool m_hasImage = false;
    int m_renderCount = 0;
    int m_lineCount = 0;
    Vec2 m_renderedSize;
};

}  // namespace engine
