/*
 * Hosts the engine in an SDL window and paces its steps by real time. Each pass begins an input
 * frame, drains the SDL events into the input adapter, and then, unless paused or quitting, waits
 * out the frame and steps the engine once. Losing focus sets the paused flag, which turns event
 * polling into a blocking wait until focus returns. Window size and fullscreen choice go to the
 * store as they change and are read back at the next start.
 */
#include "window_loop.hpp"

#include "engine/core/engine.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/input/sdl_input_adapter.hpp"
#include "engine/render/render_system.hpp"
#include "engine/store/key_value_store.hpp"

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <string>

namespace app {
namespace {

// These names are the keys in saved data; renaming one loses the remembered value.
constexpr const char* kWidthKey = "Window Width";
constexpr const char* kHeightKey = "Window Height";
constexpr const char* kFullscreenKey = "Window Fullscreen";
constexpr int kMinimumSize = 320;
constexpr int kMaximumSize = 16384;
constexpr double kFrameSeconds = 1.0 / 60.0;

// Callers return this result directly, so 2 becomes the exit status of the loop.
int fail(const std::string& message) {
    std::cerr << "emberfrost: cannot open a window (" << message << "); use --headless\n";
    return 2;
}

// A remembered size outside the sane range (a damaged or hand-edited save) falls back.
int rememberedSize(const engine::KeyValueStore& store, const char* key, int fallback) {
    // A missing key gives the fallback, and so does a value out of range: a stored 100 yields the
    // fallback, not 320.
    int value = store.getInt(key, fallback);
    return value >= kMinimumSize && value <= kMaximumSize ? value : fallback;
}

bool isFullscreen(SDL_Window* window) {
    // The desktop fullscreen flag includes SDL's plain fullscreen bit, so this is true for either
    // mode.
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void rememberWindowedSize(SDL_Window* window, engine::KeyValueStore& store) {
    if (isFullscreen(window)) return;  // keep the size to come back to
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // Clamping keeps the stored value inside the range rememberedSize accepts: a width of 200 is
    // saved as 320 and still counts next time.
    store.setInt(kWidthKey, std::clamp(width, kMinimumSize, kMaximumSize));
    store.setInt(kHeightKey, std::clamp(height, kMinimumSize, kMaximumSize));
}

}  // namespace

int runWindowLoop(engine::Engine& engine, engine::KeyValueStore& store, const WindowOptions& options) {
    engine::RenderSystem* renderer = engine.system<engine::RenderSystem>();
    if (!renderer) return fail("no renderer");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
    // Pads are optional: without the subsystem the keyboard and mouse still work.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::log::warn("Window: no game controller support: {}", SDL_GetError());
    }

    // The option can force fullscreen on but not off, and it is not written to the store; only F11
    // does that.
    bool fullscreen = options.fullscreen || store.getInt(kFullscreenKey, 0) != 0;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* window = SDL_CreateWindow("Ember & Frost", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          rememberedSize(store, kWidthKey, engine::RenderSystem::kScreenWidth),
                                          rememberedSize(store, kHeightKey, engine::RenderSystem::kScreenHeight),
                                          flags);
    // SDL's message is taken at once, before another SDL call can replace it.
    std::string error = window ? "" : SDL_GetError();
    if (window && !renderer->attachWindow(window, error)) {
        SDL_DestroyWindow(window);
        // Clearing the pointer sends a failed attach down the same exit as a failed window
        // creation, with error already set.
        window = nullptr;
    }
    if (!window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(error);
    }
    if (!renderer->isAccelerated()) engine::log::info("Window: no accelerated renderer, drawing in software");

    engine::Input& input = engine::Input::of(engine);
    engine::SdlInputAdapter adapter(input);
    adapter.useLogicalScreen(engine::RenderSystem::kScreenWidth, engine::RenderSystem::kScreenHeight);

    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    auto seconds = [&](Uint64 from, Uint64 to) { return static_cast<double>(to - from) / ticksPerSecond; };
    // Taken just before the loop so that the time spent opening the window does not count in the
    // first step.
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    bool paused = false;
    long long frame = 0;
    while (running && (!options.frames || frame < *options.frames)) {
        // Has to come before the events are handled, so that they land in the frame now starting.
        input.beginFrame();
        SDL_Event event;
        // Paused, the loop sleeps until something happens instead of spinning.
        bool got = paused ? SDL_WaitEvent(&event) != 0 : SDL_PollEvent(&event) != 0;
        // The first event may come from the wait or the poll; the rest of the queue is then
        // emptied without blocking.
        for (; got; got = SDL_PollEvent(&event) != 0) {
            adapter.handle(event);
            if (event.type == SDL_QUIT) running = false;
            // Key repeat is ignored, otherwise holding F11 would keep toggling.
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
                fullscreen = !isFullscreen(window);
                SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                store.setInt(kFullscreenKey, fullscreen ? 1 : 0);
            }
            if (event.type != SDL_WINDOWEVENT) continue;
            switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE: running = false; break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // The paused check keeps a repeated focus event from calling onPause twice for one
                // pause.
                if (!paused && options.onPause) options.onPause(true);
                paused = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (paused && options.onPause) options.onPause(false);
                paused = false;
                last = SDL_GetPerformanceCounter();  // the pause is not game time
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // Also reached on a switch to fullscreen, where the helper leaves the stored
                // windowed size alone.
                rememberWindowedSize(window, store);
                if (options.onResize) options.onResize(event.window.data1, event.window.data2);
                break;
            default: break;
            }
        }
        // Paused passes skip the step and the frame count; after a quit the loop condition ends
        // the run without another step.
        if (!running || paused) continue;

        Uint64 now = SDL_GetPerformanceCounter();
        double elapsed = seconds(last, now);
        // Vsync paces the frames on most displays; this keeps 60 a second without it or on
        // faster displays.
        if (elapsed < kFrameSeconds - 0.0005) {
            // The cast rounds down to whole milliseconds: with 10 ms elapsed, 6.67 remain and it
            // sleeps 6.
            SDL_Delay(static_cast<Uint32>((kFrameSeconds - elapsed) * 1000.0));
            // The sleep can overrun, so the time is measured again and the engine gets what really
            // passed.
            now = SDL_GetPerformanceCounter();
            elapsed = seconds(last, now);
        }
        last = now;
        engine.step(elapsed);
        ++frame;
        if (input.quitRequested()) running = false;  // the game's quit flow ended the app
    }
    // Reads the size while the window still exists.
    rememberWindowedSize(window, store);
    // The renderer lets go of the window before it is destroyed below.
    renderer->detachTarget();
    if (auto* audio = engine.system<engine::AudioSystem>()) audio->shutdown();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}

}  // namespace app
