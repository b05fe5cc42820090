/*
 * Makes the UI components known to the component registry, each under a name with its fields and
 * the operations that can be called on it. Fields are bound as pointers to data members and
 * operations as pointers to methods. What several widgets inherit from a common base is added by
 * two helper templates, so that it is spelt the same for each of them.
 */
#include "engine/ui/ui_registration.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/fading_group.hpp"
#include "engine/ui/on_screen_button.hpp"
#include "engine/ui/on_screen_stick.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_image.hpp"

namespace engine {
namespace {

// Adds the fields T inherits from Graphic. The type of `&Graphic::color` is `Color Graphic::*`,
// not `Color T::*`, so the casts turn base members into members of T, the type the builder was
// made for.
template <typename T>
void graphicFields(TypeBuilder<T>& type) {
    type.field("color", static_cast<Color T::*>(&Graphic::color))
        .field("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget));
}

// The same for what T inherits from Selectable. Button, Toggle and Slider all pass through here,
// so a field added or renamed here changes in all three.
template <typename T>
void selectableFields(TypeBuilder<T>& type) {
    type.field("interactable", static_cast<bool T::*>(&Selectable::interactable))
        .field("navigation", static_cast<NavigationMode T::*>(&Selectable::navigation))
        .field("targetGraphic", static_cast<Ref<Graphic> T::*>(&Selectable::targetGraphic))
        .field("normalColor", static_cast<Color T::*>(&Selectable::normalColor))
        .field("highlightedColor", static_cast<Color T::*>(&Selectable::highlightedColor))
        .field("pressedColor", static_cast<Color T::*>(&Selectable::pressedColor))
        .field("disabledColor", static_cast<Color T::*>(&Selectable::disabledColor));
}

}  // namespace

void registerUiComponents(ComponentRegistry& registry) {
    // UiSystem compares these three fields, and the five of RectTransform, to tell whether its hit
    // list is out of date. Another field that moves or sizes widgets has to be added to
    // `passFields` there too, or a change to it alone will not cause a new layout.
    registry.add<Canvas>("Canvas")
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    registry.add<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
    // No fields: the mask clips to the rectangle at which its own object is placed.
    registry.add<RectMask>("RectMask");

    // Kept in a variable, because the helper has to add the inherited fields to the same builder
    // before the type's own follow.
    auto image = registry.add<UiImage>("Image");
    graphicFields(image);
    // The four fill fields count only while `type` is Filled, and preserveAspect only while a
    // sprite is named; UiImage::draw ignores them otherwise.
    image.field("sprite", &UiImage::sprite)
        .field("preserveAspect", &UiImage::preserveAspect)
        .field("type", &UiImage::type)
        .field("fillMethod", &UiImage::fillMethod)
        .field("fillOrigin", &UiImage::fillOrigin)
        .field("fillAmount", &UiImage::fillAmount)
        .field("fillClockwise", &UiImage::fillClockwise);

    auto text = registry.add<Text>("Text");
    graphicFields(text);
    text.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("lineSpacing", &Text::lineSpacing)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineWidth", &Text::outlineWidth)
        .field("numberFormat", &Text::numberFormat)
        .operation("SetText", &Text::setTextCopy)
        .operation("SetNumber", &Text::setNumber);

    auto button = registry.add<Button>("Button");
    selectableFields(button);
    button.field("onClick", &Button::onClick).field("onPress", &Button::onPress).field("onRelease", &Button::onRelease);

    auto toggle = registry.add<Toggle>("Toggle");
    selectableFields(toggle);
    // `isOn` is bound to the data member, not to setIsOn, so writing the field does not itself
    // invoke onValueChanged. The mark follows at the next refreshVisuals.
    toggle.field("isOn", &Toggle::isOn)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged)
        .operation("SetIsOn", &Toggle::setOn)
        .operation("Flip", &Toggle::flip);

    auto slider = registry.add<Slider>("Slider");
    selectableFields(slider);
    // As with the toggle, `value` is the plain member, while the SetValue operation goes through
    // the setter.
    slider.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .operation("SetValue", &Slider::setValue);

    registry.add<ScrollRect>("ScrollRect")
        .field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .field("onValueChanged", &ScrollRect::onValueChanged)
        .operation("SetVerticalNormalizedPosition", &ScrollRect::setVerticalNormalizedPosition)
        .operation("SetHorizontalNormalizedPosition", &ScrollRect::setHorizontalNormalizedPosition);

    // `alpha` may hold any number: when UiSystem walks the objects it clamps the value to 0..1 and
    // takes one that is not finite as 1.
    registry.add<FadingGroup>("FadingGroup")
        .field("alpha", &FadingGroup::alpha)
        .field("interactable", &FadingGroup::interactable)
        .field("blocksRaycasts", &FadingGroup::blocksRaycasts)
        .field("fadeDuration", &FadingGroup::fadeDuration)
        .operation("Show", &FadingGroup::show)
        .operation("Hide", &FadingGroup::hide)
        .operation("ToggleShown", &FadingGroup::toggleShown)
        .operation("FadeTo", &FadingGroup::setFadeTarget);

    registry.add<OnScreenStick>("OnScreenStick")
        .field("movementRange", &OnScreenStick::movementRange)
        .field("horizontalControl", &OnScreenStick::horizontalControl)
        .field("verticalControl", &OnScreenStick::verticalControl)
        .field("knob", &OnScreenStick::knob);
    registry.add<OnScreenButton>("OnScreenButton").field("control", &OnScreenButton::control);
}

}  // namespace engine
