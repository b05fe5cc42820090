#pragma once
// Runs work on the main thread: host callbacks, download completions and other threads hand
// their results over here, and the engine runs them at the start of the next frame.
#include <functional>

namespace packages {

class Dispatcher {
public:
    /// Queues `task` for the start of the next frame. Safe from any thread. Without a
    /// running engine the task is dropped with a warning.
    static void runOnMainThread(std::function<void()> task);
};

}  // namespace packages
