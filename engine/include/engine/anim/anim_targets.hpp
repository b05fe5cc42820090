#pragma once
// What an animation clip can drive besides transforms and active flags. The render and UI
// layers implement these on their components (sprite renderer, image, text); the animator
// finds them on a curve's target object by dynamic_cast, the first matching component wins.
#include "engine/core/math.hpp"

#include <string_view>

namespace engine {

/// A component with a tint that colour and alpha curves animate. Curves change only the
/// channels they key, so the animator reads the colour first.
class ColorTarget {
public:
    virtual Color animatedColor() const = 0;
    virtual void setAnimatedColor(Color color) = 0;
    virtual ~ColorTarget() = default;
};

/// A component whose sprite a sprite curve swaps by name. Called on every sampled frame, so
/// an implementation should make setting the name it already shows cheap. The view is only
/// valid during the call.
class SpriteTarget {
public:
    virtual void setAnimatedSprite(std::string_view name) = 0;
    virtual ~SpriteTarget() = default;
};

}  // namespace engine
