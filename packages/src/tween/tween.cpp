/*
 * Starts, cancels and looks up tweens from outside. The tweens themselves live in a TweenRunner on
 * the target object, which moveLocalY() adds when missing. An id does not say which object it
 * belongs to, so cancelling or querying by id searches the runners in the engine, while cancelling
 * by target goes straight to that object.
 */
#include "packages/tween/tween.hpp"

#include "packages/tween/tween_runner.hpp"

#include "engine/core/log.hpp"

#include <cmath>

namespace packages {
namespace {

std::uint64_t g_lastId = 0;  // main thread only, like every scene call

// Negative, infinite and NaN times become 0, so the runner can compare and divide without further
// checks.
float sanitized(float seconds, const char* what, const engine::GameObject& target) {
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    engine::log::warn("Tween on '{}': {} {} s counts as 0", target.name(), what, seconds);
    return 0.0f;
}

}  // namespace

TweenId Tween::moveLocalY(engine::GameObject& target, float to, float duration, TweenOptions options) {
    if (!std::isfinite(to)) {
        engine::log::warn("Tween on '{}': target y {} refused", target.name(), to);
        return {};
    }
    duration = sanitized(duration, "duration", target);
    options.delay = sanitized(options.delay, "delay", target);
    TweenRunner* runner = target.getComponent<TweenRunner>();
    if (!runner) runner = &target.addComponent<TweenRunner>();
    // Raised before use, so the first id is 1 and each started tween gets a new one.
    const TweenId id{++g_lastId};
    runner->addMoveLocalY(id, to, duration, std::move(options));
    return id;
}

bool Tween::cancel(engine::Engine& engine, TweenId id) {
    if (!id) return false;
    for (TweenRunner* runner : engine.findObjectsOfType<TweenRunner>(true)) {
        if (runner->cancel(id)) return true;
    }
    return false;
}

int Tween::cancel(const engine::Ref<engine::GameObject>& target) {
    engine::GameObject* object = target.get();
    if (!object) return 0;
    int cancelled = 0;
    // Sums over all runners on the object, in case it has more than one.
    for (TweenRunner* runner : object->getComponents<TweenRunner>()) cancelled += runner->cancelAll();
    return cancelled;
}

bool Tween::isRunning(engine::Engine& engine, TweenId id) {
    if (!id) return false;
    for (TweenRunner* runner : engine.findObjectsOfType<TweenRunner>(true)) {
        if (runner->isRunning(id)) return true;
    }
    return false;
}

}  // namespace packages
