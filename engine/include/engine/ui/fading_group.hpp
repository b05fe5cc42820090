#pragma once
// Alpha, interaction and input blocking for a subtree (a panel). `alpha` multiplies the
// alpha of every graphic below; with `interactable` off the widgets below ignore input;
// with `blocksRaycasts` off pointers pass through its graphics to what lies beneath. A
// group at alpha 0 counts as hidden and blocks no input at all. Groups nest: the alphas
// multiply and any group can switch interaction or blocking off.
//
// fadeTo/show/hide move the alpha over `fadeDuration` seconds of unscaled time, so panels
// fade while the game is paused. While fading out the widgets below are not interactable.
#include "engine/core/component.hpp"

#include <functional>

namespace engine {

class FadingGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    float fadeDuration = 0.25f;
    /// Called once a fade reaches its target.
    std::function<void(float alpha)> onFadeFinished;

    FadingGroup() { addRole(kRoleFadingGroup); }
    FadingGroup(const FadingGroup& other);

    /// Moves the alpha to `target` (0..1) over `duration` seconds (0 or less: at once).
    void fadeTo(float target, float duration);
    void show() { fadeTo(1.0f, fadeDuration); }
    void hide() { fadeTo(0.0f, fadeDuration); }
    /// Shows a group that is hidden or fading out, hides one that is shown or fading in.
    void toggleShown();
    void setFadeTarget(float target) { fadeTo(target, fadeDuration); }
    bool isFading() const { return m_fading; }
    /// Where the alpha is going (the alpha itself when not fading).
    float targetAlpha() const { return m_fading ? m_target : alpha; }
    /// Not fading out, and widgets below may be used.
    bool allowsInteraction() const { return interactable && !(m_fading && m_target < alpha); }
    /// Its graphics catch pointers: blocking on and not hidden.
    bool blocks() const { return blocksRaycasts && alpha > 0.0f; }

    void update() override;

private:
    bool m_fading = false;
    float m_from = 1.0f;
    float m_target = 1.0f;
    float m_duration = 0.0f;
    float m_elapsed = 0.0f;
};

}  // namespace engine
