#pragma once
// An on/off switch: a click or a submit flips `isOn`; `graphic` (the check mark) shows only
// while on. `onValueChanged` fires with the new state when it changes through a click,
// submit or setIsOn, never through setIsOnWithoutNotify.
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

class Toggle : public Selectable {
public:
    bool isOn = false;
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    /// Operation forms for bindings and animation events.
    void setOn(int on) { setIsOn(on != 0); }
    void flip() { setIsOn(!isOn); }

    void onPointerClick(const PointerEvent& event) override;
    void onSubmit() override;
    void refreshVisuals() override;
};

}  // namespace engine
