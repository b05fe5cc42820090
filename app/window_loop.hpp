#pragma once
#include <optional>

namespace engine {
class Engine;
}

namespace app {

/// Runs the engine in a resizable window at the display's refresh rate until the window is
/// closed (or `frames` have run). Returns the exit status (2 when no window can be opened).
int runWindowLoop(engine::Engine& engine, std::optional<long long> frames);

}  // namespace app
