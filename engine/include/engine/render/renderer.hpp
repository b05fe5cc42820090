#pragma once
// Base of the components that draw in the world (sprites, lines): the sorting settings and
// the enrolment with the render system while the component is active and enabled.
#include "engine/core/component.hpp"

#include <string>

namespace engine {

class RenderSystem;

namespace render_detail {
class WorldPass;
}

/// The sorting layer every renderer starts on.
inline constexpr std::string_view kDefaultSortingLayer = "Default";

class Renderer : public Component {
public:
    /// Name of the sorting layer; the render system's layer list orders the layers. An
    /// unknown name draws on "Default" (with one warning per name).
    std::string sortingLayer{kDefaultSortingLayer};
    /// Order inside the layer: higher draws later (on top). Ties keep creation order.
    int sortingOrder = 0;

    Renderer() = default;
    /// A copy is enrolled on its own when it becomes active.
    Renderer(const Renderer& other);
    /// Leaves the render system's list even if onDisable never came.
    ~Renderer() override;

    void onEnable() override;
    void onDisable() override;

    /// Draws this renderer through the world pass. Called by the render system only.
    virtual void draw(render_detail::WorldPass& pass) const = 0;

private:
    friend class RenderSystem;
    RenderSystem* m_enrolledWith = nullptr;
};

}  // namespace engine
