/*
 * Passes a task to the current engine's post queue, or drops it with a warning when no engine is
 * running.
 */
#include "packages/dispatcher/dispatcher.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace packages {

void Dispatcher::runOnMainThread(std::function<void()> task) {
    engine::Engine* engine = engine::Engine::tryCurrent();
    if (!engine) {
        engine::log::warn("Dispatcher: no engine is running; task dropped");
        return;
    }
    engine->post(std::move(task));
}

}  // namespace packages
