/*
 * Flips a two-state widget from clicks and submits, and shows or hides its mark to match.
 */
#include "engine/ui/toggle.hpp"

#include "engine/ui/graphic.hpp"

namespace engine {

void Toggle::setIsOn(bool on) {
    if (isOn == on) return;
    isOn = on;
    refreshVisuals();
    // Comes last, so listeners see the new state and the updated mark.
    onValueChanged.invoke(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn = on;
    refreshVisuals();
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (isInteractable()) setIsOn(!isOn);
}

void Toggle::onSubmit() {
    if (isInteractable()) setIsOn(!isOn);
}

void Toggle::refreshVisuals() {
    Selectable::refreshVisuals();
    if (Graphic* mark = graphic.get()) mark->setShownByWidget(isOn);
}

}  // namespace engine
