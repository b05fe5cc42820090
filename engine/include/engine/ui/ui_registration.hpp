#pragma once
// Registers the UI layer's component types for scene files: Canvas, RectTransform, RectMask,
// Image, Text, Button, Toggle, Slider, ScrollRect, FadingGroup, OnScreenStick and
// OnScreenButton.
namespace engine {

class ComponentRegistry;

void registerUiComponents(ComponentRegistry& registry);

}  // namespace engine
