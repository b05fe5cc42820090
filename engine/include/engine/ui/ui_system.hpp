#pragma once
// The UI layer's engine system. Each frame, after Update (in unscaled terms: it runs the
// same while the game is paused):
//   1. lays out every enabled canvas and collects the graphics that pointers can hit, top
//      first (later canvases and later objects in hierarchy order are on top);
//   2. follows the mouse and every finger: hover enter/exit, press, release, click, drags
//      (past the drag threshold a drag takes over and cancels the click) and the wheel,
//      each sent to the first handler on the hit object or its ancestors;
//   3. moves the keyboard/gamepad focus (arrows, d-pad) and submits it (Enter, Space, south).
// It draws the canvases as a render overlay over the world, in sorting order.
//
// A graphic is hit when its rectangle holds the point, it is a raycast target, it is inside
// every RectMask above it, and no fading group above it is hidden or lets pointers through.
// Widgets that are not interactable still catch the pointer but do nothing.
#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/pointer_events.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Canvas;
class Graphic;
class Input;
class Painter;
class Selectable;

namespace ui_detail {
class FontLibrary;
class TextRasterizer;
}

struct UiSettings {
    /// The font file; empty: found with fontconfig (a font with Chinese coverage).
    std::filesystem::path fontFile;
    /// Pixels a pressed pointer moves before a drag begins.
    float dragThreshold = 10.0f;
    /// Arrow keys, the d-pad and Enter/Space/south move and use the focus. A game that steers
    /// with the same keys switches this off while playing (setNavigationEnabled).
    bool keyboardNavigation = true;
    /// Order of the UI among the render overlays.
    int overlayOrder = 1000;
};

class UiSystem final : public EngineSystem {
public:
    /// Installs the engine's Input when missing; draws through the engine's RenderSystem
    /// when there is one (added before or after this system).
    explicit UiSystem(Engine& engine, UiSettings settings = {});
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void afterUpdate(Engine& engine) override;
    void render(Engine& engine) override;

    /// Draws every canvas (the render overlay calls this).
    void draw(Painter& painter);

    /// The top-most graphic that a pointer at `screen` would hit, as laid out by the last
    /// afterUpdate (or layout()).
    Graphic* raycast(Vec2 screen) const;
    /// True when a pointer at `screen` would land on UI.
    bool isPointerOverUi(Vec2 screen) const { return raycast(screen) != nullptr; }
    /// Lays the canvases out and collects the hit list now. When nothing the layout reads
    /// changed since the last one (objects, components, their fields, the screen), the last
    /// hit list is kept as it is.
    void layout();
    /// How many times layout() walked the canvases rather than keeping the last hit list.
    std::uint64_t layoutWalks() const { return m_layoutWalks; }

    // --- focus --------------------------------------------------------------------------
    Selectable* selected() const;
    void setSelected(Selectable* selectable);
    /// True when the focus was last moved by keys or a gamepad (it is then shown as
    /// highlighted); a pointer press moves the focus without showing it.
    bool focusShown() const { return m_focusFromNavigation; }
    void setNavigationEnabled(bool enabled) { m_settings.keyboardNavigation = enabled; }

    // --- on-screen controls -------------------------------------------------------------
    /// Receives on-screen stick and button values by control name ("Horizontal", "Jump").
    void setOnScreenOutput(std::function<void(std::string_view control, float value)> output) {
        m_onScreenOutput = std::move(output);
    }
    void reportOnScreen(std::string_view control, float value);

    // --- parts used by the widgets ------------------------------------------------------
    ui_detail::FontLibrary& fonts() { return *m_fonts; }
    ui_detail::TextRasterizer& textRasterizer() { return *m_text; }
    const UiSettings& settings() const { return m_settings; }
    /// A name for a text image in the render system, reused after release.
    std::string acquireImageName();
    void releaseImageName(std::string name);

    void enrol(Canvas& canvas);
    void withdraw(Canvas& canvas);
    void enrol(Selectable& selectable);
    void withdraw(Selectable& selectable);
    std::size_t canvasCount() const { return m_canvases.size(); }

private:
    struct Hit;
    struct Pointer;
    struct Walk;
    struct WalkFrame;
    struct Watched;

    void attachOverlay();
    void sortCanvases();
    void refreshWidgets();
    bool visit(Walk& state, GameObject& object, const WalkFrame& parent, const Canvas* root);
    bool isRootCanvas(const Canvas& canvas) const;
    void watch(const Component& component, int kind);
    bool layoutInputsChanged();
    GameObject* hitObject(Vec2 screen) const;
    bool navigable(const Selectable& selectable, Vec2& center) const;
    void processPointers();
    void pointerDown(Pointer& pointer);
    void pointerMove(Pointer& pointer);
    void pointerUp(Pointer& pointer);
    void hover(Pointer& pointer, GameObject* over);
    void processNavigation();
    Selectable* findInDirection(const Selectable* from, Vec2 direction) const;
    Pointer& pointerFor(std::int64_t id);
    PointerEvent eventFor(const Pointer& pointer) const;

    Engine* m_engine;
    Input* m_input;
    UiSettings m_settings;
    std::unique_ptr<ui_detail::FontLibrary> m_fonts;
    std::unique_ptr<ui_detail::TextRasterizer> m_text;
    bool m_overlayAttached = false;
    std::uint64_t m_nextCanvasSerial = 1;

    std::vector<Canvas*> m_canvases;
    std::vector<Selectable*> m_selectables;
    std::vector<Hit> m_hits;  // in drawing order, top-most last
    // What the last layout read besides the watched transforms: the root canvases in order,
    // the screen, and the fields of the components it used.
    std::vector<Watched> m_watched;
    std::vector<const Canvas*> m_layoutRoots;
    Vec2 m_layoutScreen;
    std::uint64_t m_layoutStamp = 0;
    bool m_layoutValid = false;
    std::uint64_t m_layoutWalks = 0;
    // The mouse hover as last worked out; kept while the layout and the mouse stay put.
    bool m_hoverValid = false;
    std::uint64_t m_hoverWalk = 0;
    Vec2 m_hoverPosition;
    bool m_widgetInput = false;  // this frame's pointers or keys reached the widgets
    std::vector<Pointer> m_pointers;
    std::vector<Ref<Component>> m_hovered;   // hover handlers the mouse is over
    std::vector<Ref<Component>> m_hoverScratch;
    Ref<Selectable> m_selected;
    bool m_focusFromNavigation = false;
    std::vector<std::string> m_freeImageNames;
    std::uint64_t m_nextImageName = 1;
    std::function<void(std::string_view, float)> m_onScreenOutput;
};

}  // namespace engine
