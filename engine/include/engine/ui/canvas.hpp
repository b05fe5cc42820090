#pragma once
// The root of a UI tree: a screen-space layer drawn over the world. Its rectangle is the
// screen in canvas units: the screen scaled so that the reference resolution fits, matching
// the width (0), the height (1) or a blend of both (in log space), as the window changes.
// Canvases draw in `sortingOrder` (higher on top; ties in the order they were enabled), each
// in hierarchy order: children over their parent, later siblings over earlier ones.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/ui_placement.hpp"

#include <cstdint>

namespace engine {

class UiSystem;

class Canvas : public Component {
public:
    int sortingOrder = 0;
    Vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;

    Canvas() { addRole(kRoleCanvas); }
    Canvas(const Canvas& other);
    ~Canvas() override;

    /// Screen pixels per canvas unit for a screen of `screen` pixels.
    float scaleFactor(Vec2 screen) const;
    /// As above for the current screen (the render system's, else 1280x720).
    float scaleFactor() const;
    /// The canvas rectangle and its map to the screen.
    UiPlacement rootPlacement() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class UiSystem;
    UiSystem* m_system = nullptr;
    std::uint64_t m_serial = 0;
};

/// The screen size UI lays out against: the render system's logical screen, else 1280x720.
Vec2 uiScreenSize(const Engine& engine);

}  // namespace engine
