#pragma once
// Value types of the tween package.
#include <cstdint>
#include <functional>

namespace packages {

enum class Ease { Linear, OutQuad };

/// The eased fraction for t in 0 ... 1 (t is clamped).
float applyEase(Ease ease, float t);

/// Identifies one tween; a default id refers to none.
struct TweenId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const TweenId&) const = default;
};

struct TweenOptions {
    /// Seconds before the move starts; the start value is read when it does.
    float delay = 0.0f;
    Ease ease = Ease::Linear;
    /// Run on unscaled time (keeps going while the time scale is 0).
    bool unscaledTime = false;
    /// Called once, after the final value is set. Not called when the tween is cancelled or
    /// its object is destroyed first.
    std::function<void()> onComplete = nullptr;
};

}  // namespace packages
