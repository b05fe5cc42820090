#pragma once
#include <functional>
#include <optional>

namespace engine {
class Engine;
class KeyValueStore;
}  // namespace engine

namespace app {

struct WindowOptions {
    /// Stop after this many frames (frames paused by focus loss do not count).
    std::optional<long long> frames;
    /// Start in desktop fullscreen whatever the store remembers.
    bool fullscreen = false;
    /// Told when the game pauses (focus lost: true) and resumes (false).
    std::function<void(bool paused)> onPause;
    /// Told the new window size in pixels after a resize or a fullscreen switch.
    std::function<void(int width, int height)> onResize;
};

/// Runs the engine in a resizable window at 60 frames a second (vsync where available)
/// until the window is closed or `frames` have run; F11 toggles desktop fullscreen; frames
/// stop while the window has no focus. The window size and fullscreen choice are kept in
/// `store` ("Window Width", "Window Height", "Window Fullscreen"). The engine needs a
/// RenderSystem. Returns the exit status (2 when no window can be opened).
int runWindowLoop(engine::Engine& engine, engine::KeyValueStore& store, const WindowOptions& options);

}  // namespace app
