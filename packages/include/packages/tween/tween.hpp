#pragma once
// Tweens of an object's local y position:
//
//     packages::Tween::moveLocalY(panel, 0.0f, 0.3f,
//                                 {.delay = 0.1f, .ease = packages::Ease::OutQuad,
//                                  .unscaledTime = true, .onComplete = [] { ... }});
//
// A tween started during a frame first moves in the next one, so a one-second tween takes
// 60 frames at 60 Hz. Other tweens of the same object keep running; the last one to write in
// a frame wins.
#include "packages/tween/types.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"

namespace packages {

class Tween {
public:
    /// Moves `target`'s local y to `to` over `duration` seconds after `options.delay`.
    /// Negative or non-finite durations and delays count as 0 (with a warning); a
    /// non-finite `to` is refused with a warning and an empty id.
    static TweenId moveLocalY(engine::GameObject& target, float to, float duration, TweenOptions options = {});
    /// Cancels one tween wherever it runs. False when it is not running (finished,
    /// cancelled, or its object destroyed).
    static bool cancel(engine::Engine& engine, TweenId id);
    /// Cancels every tween of an object; a destroyed (null) target is fine and gives 0.
    static int cancel(const engine::Ref<engine::GameObject>& target);
    static bool isRunning(engine::Engine& engine, TweenId id);
};

}  // namespace packages
