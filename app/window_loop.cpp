#include "window_loop.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <SDL.h>

#include <iostream>

namespace app {

int runWindowLoop(engine::Engine& engine, std::optional<long long> frames) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "emberfrost: cannot open a window (" << SDL_GetError() << "); use --headless\n";
        return 2;
    }
    SDL_Window* window = SDL_CreateWindow("Ember & Frost", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!window || !renderer) {
        std::cerr << "emberfrost: cannot open a window (" << SDL_GetError() << "); use --headless\n";
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 2;
    }
    bool fullscreen = false;
    bool running = true;
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    for (long long frame = 0; running && (!frames || frame < *frames); ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11) {
                fullscreen = !fullscreen;
                SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            }
        }
        Uint64 now = SDL_GetPerformanceCounter();
        engine.step(static_cast<double>(now - last) / ticksPerSecond);
        last = now;
        // Until the renderer lands the window shows the night sky of the world map.
        SDL_SetRenderDrawColor(renderer, 18, 24, 48, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace app
