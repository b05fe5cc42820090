#include "render/render_target.hpp"

namespace engine::render_detail {
namespace {

class SoftwareTarget final : public RenderTarget {
public:
    SoftwareTarget(bool drawEveryFrame) : m_drawEveryFrame(drawEveryFrame) {}
    ~SoftwareTarget() override {
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_surface) SDL_FreeSurface(m_surface);
        if (m_startedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(int width, int height, std::string& error) {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            // No window wanted: the dummy driver never touches a display. The hint is put
            // back so that a window opened later in this process gets the real driver.
            const char* previous = SDL_GetHint(SDL_HINT_VIDEODRIVER);
            std::string saved = previous ? previous : "";
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
            m_startedVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            SDL_SetHint(SDL_HINT_VIDEODRIVER, previous ? saved.c_str() : nullptr);
            // The surface renderer works without video, so a failure here is not fatal.
        }
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (m_surface) m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        if (!m_renderer) {
            error = std::string("cannot make a software renderer: ") + SDL_GetError();
            return false;
        }
        return true;
    }

    bool drawsEveryFrame() const override { return m_drawEveryFrame; }

private:
    bool m_drawEveryFrame;
    bool m_startedVideo = false;
    SDL_Surface* m_surface = nullptr;
};

class WindowTarget final : public RenderTarget {
public:
    ~WindowTarget() override {
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
    }

    bool open(SDL_Window* window, int width, int height, std::string& error) {
        m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        m_accelerated = m_renderer != nullptr;
        if (!m_renderer) m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!m_renderer) {
            error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
            return false;
        }
        // The logical size letterboxes other window shapes and scales for high-DPI output.
        SDL_RenderSetLogicalSize(m_renderer, width, height);
        return true;
    }

    bool drawsEveryFrame() const override { return true; }
    bool accelerated() const override { return m_accelerated; }
    void present() override { SDL_RenderPresent(m_renderer); }

private:
    bool m_accelerated = false;
};

}  // namespace

std::unique_ptr<RenderTarget> makeSoftwareTarget(int width, int height, bool drawEveryFrame, std::string& error) {
    auto target = std::make_unique<SoftwareTarget>(drawEveryFrame);
    if (!target->open(width, height, error)) return nullptr;
    return target;
}

std::unique_ptr<RenderTarget> makeWindowTarget(SDL_Window* window, int width, int height, std::string& error) {
    if (!window) {
        error = "no window to draw into";
        return nullptr;
    }
    auto target = std::make_unique<WindowTarget>();
    if (!target->open(window, width, height, error)) return nullptr;
    return target;
}

}  // namespace engine::render_detail
