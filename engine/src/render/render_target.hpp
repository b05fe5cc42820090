#pragma once
// Where frames go: a window or an in-memory surface. Both hand the shared canvas an
// SDL_Renderer whose logical size is the screen size.
#include <SDL.h>

#include <memory>
#include <string>

namespace engine::render_detail {

class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    SDL_Renderer* renderer() const { return m_renderer; }
    /// Windows show every frame; the software surface only what is asked for.
    virtual bool drawsEveryFrame() const = 0;
    virtual bool accelerated() const { return false; }
    virtual void present() {}

protected:
    SDL_Renderer* m_renderer = nullptr;
};

/// A software renderer on a surface of the screen size; needs no display (SDL's dummy
/// video driver stands in when video is not running yet).
std::unique_ptr<RenderTarget> makeSoftwareTarget(int width, int height, bool drawEveryFrame, std::string& error);
/// A renderer for the app's window, letterboxed to the screen size.
std::unique_ptr<RenderTarget> makeWindowTarget(SDL_Window* window, int width, int height, std::string& error);

}  // namespace engine::render_detail
