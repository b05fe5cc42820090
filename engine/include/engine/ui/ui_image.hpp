#pragma once
// A sprite drawn over the object's rectangle, tinted by its colour; without a sprite, a
// plain rectangle of the colour. Filled images draw only `fillAmount` (0..1) of themselves:
// a horizontal or vertical wipe from `fillOrigin`, or a pie from the origin's side of the
// centre (clockwise or not). Registered for scene files as "Image".
#include "engine/anim/anim_targets.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/render/painter.hpp"
#include "engine/ui/graphic.hpp"

#include <string>
#include <string_view>

namespace engine {

enum class ImageType : std::uint8_t { Simple, Filled };

template <>
struct EnumNames<ImageType> {
    static constexpr std::pair<std::string_view, ImageType> names[] = {{"simple", ImageType::Simple},
                                                                       {"filled", ImageType::Filled}};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<std::string_view, FillMethod> names[] = {
        {"horizontal", FillMethod::Horizontal}, {"vertical", FillMethod::Vertical}, {"radial", FillMethod::Radial}};
};
template <>
struct EnumNames<FillOrigin> {
    static constexpr std::pair<std::string_view, FillOrigin> names[] = {
        {"left", FillOrigin::Left}, {"right", FillOrigin::Right}, {"bottom", FillOrigin::Bottom}, {"top", FillOrigin::Top}};
};

class UiImage : public Graphic, public SpriteTarget {
public:
    /// Sprite name (sprites/<name>.png); empty draws a plain rectangle.
    std::string sprite;
    /// Fits the sprite's shape inside the rectangle, centred, instead of stretching it.
    bool preserveAspect = false;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    float fillAmount = 1.0f;
    bool fillClockwise = true;

    void setAnimatedSprite(std::string_view name) override;
    void draw(ui_detail::DrawContext& context, const UiPlacement& placement, float alpha) override;
};

}  // namespace engine
