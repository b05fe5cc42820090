#pragma once
// Base of the widgets a player presses or steers to (button, toggle, slider). It tints its
// target graphic by state: normal, highlighted (the mouse is over it, or it holds the
// keyboard/gamepad focus), pressed, disabled. It is interactable while its own flag is set
// and every fading group above it allows interaction.
//
// Focus: the UI system keeps one selected widget. Arrow keys and the d-pad move the focus to
// the nearest interactable widget in that direction (by screen position); Enter, Space and
// the gamepad's south button submit it (a button clicks, a toggle flips).
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/pointer_events.hpp"

#include <cstdint>
#include <string_view>
#include <utility>

namespace engine {

class Graphic;
class UiSystem;

/// Whether keys and the d-pad can move the focus to a widget. In-game buttons (pause,
/// swap) use None, so steering keys never focus them.
enum class NavigationMode : std::uint8_t { None, Automatic };

template <typename Enum>
struct EnumNames;

template <>
struct EnumNames<NavigationMode> {
    static constexpr std::pair<std::string_view, NavigationMode> names[] = {{"none", NavigationMode::None},
                                                                            {"automatic", NavigationMode::Automatic}};
};

class Selectable : public Component, public PointerPressHandler, public PointerHoverHandler {
public:
    enum class State : std::uint8_t { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    NavigationMode navigation = NavigationMode::Automatic;
    /// The graphic tinted by state; the object's own graphic when not set.
    Ref<Graphic> targetGraphic;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.92f, 0.92f, 0.92f, 1.0f};
    Color pressedColor{0.75f, 0.75f, 0.75f, 1.0f};
    Color disabledColor{0.7f, 0.7f, 0.7f, 0.5f};

    Selectable() = default;
    /// Copies the settings, not the pointer or focus state.
    Selectable(const Selectable& other);
    ~Selectable() override;

    bool isInteractable() const;
    State currentState() const;
    Color stateColor() const;
    Graphic* graphic() const;
    bool isPointerInside() const { return m_pointerInside; }
    bool isPointerDown() const { return m_pressCount > 0; }
    /// True while this widget holds the focus.
    bool isSelected() const;
    /// Takes the focus.
    void select();

    /// Enter/Space/south button while focused; only called when interactable.
    virtual void onSubmit() {}
    /// An arrow or d-pad direction while focused; true when the widget used it (a slider
    /// takes left and right), false to let the focus move.
    virtual bool onMove(Vec2 /*direction*/) { return false; }
    /// Brings what it shows in line with its settings before layout and drawing (a toggle's
    /// check mark, a slider's fill and handle). Called by the UI system every frame.
    virtual void refreshVisuals();

    void onPointerEnter(const PointerEvent& event) override;
    void onPointerExit(const PointerEvent& event) override;
    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

    void onEnable() override;
    void onDisable() override;

protected:
    UiSystem* system() const { return m_system; }

private:
    friend class UiSystem;
    UiSystem* m_system = nullptr;
    bool m_pointerInside = false;
    int m_pressCount = 0;
};

}  // namespace engine
