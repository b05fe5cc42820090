#pragma once
// Base of the UI components that draw (images, texts). The colour is the graphic's own tint;
// what is drawn is colour x the state tint of a widget that uses it (a button's pressed
// colour) x the alpha of the fading groups above it. A graphic is also what pointers hit:
// with `raycastTarget` it catches pointers over its rectangle, so nothing under it gets them.
#include "engine/anim/anim_targets.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/ui_placement.hpp"

namespace engine {

namespace ui_detail {
struct DrawContext;
}

class Graphic : public Component, public ColorTarget {
public:
    Graphic() { addRole(kRoleGraphic); }
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    /// Multiplies the colour; set by the widget whose target graphic this is.
    void setStateTint(Color tint) { m_stateTint = tint; }
    Color stateTint() const { return m_stateTint; }
    /// Hidden by a widget (a toggle's check mark while off): not drawn and not hit.
    void setShownByWidget(bool shown) { m_shownByWidget = shown; }
    bool shownByWidget() const { return m_shownByWidget; }

    /// The rectangle in screen pixels as laid out now.
    Rect screenRect() const;

    Color animatedColor() const override { return color; }
    void setAnimatedColor(Color value) override { color = value; }

    /// Draws into `placement` with `alpha` from the fading groups above. Called by the UI
    /// system in hierarchy order.
    virtual void draw(ui_detail::DrawContext& context, const UiPlacement& placement, float alpha) = 0;

protected:
    /// colour x state tint, alpha multiplied by `alpha`.
    Color drawColor(float alpha) const;

private:
    Color m_stateTint{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_shownByWidget = true;
};

}  // namespace engine
