/*
 * Moves a group's alpha towards a target over time. fadeTo either finishes at once or records
 * start, target and duration, which update then interpolates each call until the end is reached
 * and onFadeFinished runs.
 */
#include "engine/ui/fading_group.hpp"

#include "engine/core/engine.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

FadingGroup::FadingGroup(const FadingGroup& other)
    : Component(other),
      alpha(other.alpha),
      interactable(other.interactable),
      blocksRaycasts(other.blocksRaycasts),
      fadeDuration(other.fadeDuration) {}

void FadingGroup::fadeTo(float target, float duration) {
    if (!std::isfinite(target)) return;
    target = std::clamp(target, 0.0f, 1.0f);
    alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
    // The negated test also catches a NaN duration, so update never divides by zero or NaN.
    if (!(duration > 0.0f) || !std::isfinite(duration) || target == alpha) {
        alpha = target;
        bool wasFading = m_fading;
        m_fading = false;
        // Asking for the alpha already shown, with a positive duration and no fade running, stays
        // silent.
        if (wasFading || duration <= 0.0f) {
            if (onFadeFinished) onFadeFinished(alpha);
        }
        return;
    }
    m_fading = true;
    // A fade begun midway through another starts from the current alpha, so nothing jumps.
    m_from = alpha;
    m_target = target;
    m_duration = duration;
    m_elapsed = 0.0f;
}

void FadingGroup::toggleShown() {
    fadeTo(targetAlpha() > 0.0f ? 0.0f : 1.0f, fadeDuration);
}

void FadingGroup::update() {
    if (!m_fading) return;
    // Unscaled: panels fade while the game is paused.
    m_elapsed += engine().time().unscaledDeltaTime();
    float t = std::clamp(m_elapsed / m_duration, 0.0f, 1.0f);
    // From 1 to 0 over 2 seconds, 0.5 seconds in: t is 0.25 and alpha 0.75.
    alpha = m_from + (m_target - m_from) * t;
    if (t >= 1.0f) {
        alpha = m_target;
        // Cleared before the callback, so a new fade started inside it is kept.
        m_fading = false;
        if (onFadeFinished) onFadeFinished(alpha);
    }
}

}  // namespace engine
