/*
 * Provides the two places a frame can go: a bitmap in memory, or a window driven by an SDL
 * renderer. A window without an accelerated renderer is drawn into a bitmap too, which finishFrame
 * uploads as one texture. The caller draws through the blitter if there is one and through
 * drawingRenderer otherwise, then calls finishFrame, readPixels if wanted, and present, in that
 * order. The make functions return null and fill in the error text when a target cannot be set up.
 */
#include "render/render_target.hpp"

#include "engine/core/log.hpp"

namespace engine::render_detail {

Image toImage(const Bitmap& frame) {
    Image image;
    image.width = frame.width();
    image.height = frame.height();
    image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4u);
    std::uint8_t* out = image.rgba.data();
    // Frames are opaque, so their premultiplied pixels are their colours.
    for (int y = 0; y < frame.height(); ++y) {
        // Pixels are 32-bit ARGB values and are taken apart by shifting, so the result does not
        // depend on the machine's byte order: 0xFF204060 becomes the bytes 0x20, 0x40, 0x60, 0xFF.
        const std::uint32_t* row = frame.row(y);
        for (int x = 0; x < frame.width(); ++x, out += 4) {
            std::uint32_t pixel = row[x];
            out[0] = static_cast<std::uint8_t>(pixel >> 16);
            out[1] = static_cast<std::uint8_t>(pixel >> 8);
            out[2] = static_cast<std::uint8_t>(pixel);
            out[3] = static_cast<std::uint8_t>(pixel >> 24);
        }
    }
    return image;
}

namespace {

// Uses the base class's empty finishFrame and present: the bitmap itself is the result, and can be
// read at any time.
class SoftwareTarget final : public RenderTarget {
public:
    SoftwareTarget(int width, int height, bool drawEveryFrame)
        : m_frame(width, height), m_blitter(m_frame), m_drawEveryFrame(drawEveryFrame) {}

    SDL_Renderer* drawingRenderer() const override { return nullptr; }
    Blitter* blitter() override { return &m_blitter; }
    bool drawsEveryFrame() const override { return m_drawEveryFrame; }
    std::optional<Image> readPixels() override { return toImage(m_frame); }

private:
    // Must stay declared before m_blitter, which is constructed on it.
    Bitmap m_frame;
    Blitter m_blitter;
    bool m_drawEveryFrame;
};

class WindowTarget final : public RenderTarget {
public:
    ~WindowTarget() override {
        // The texture belongs to the renderer, and SDL frees a renderer's textures along with it,
        // so the texture has to go first.
        if (m_upload) SDL_DestroyTexture(m_upload);
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
    }

    // Tries an accelerated renderer with vsync, then SDL's software one. On failure the error is
    // filled in, and the destructor releases whatever was already created.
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
        if (!m_accelerated) {
            // Without a GPU our own software drawing is faster than SDL's; each frame then
            // goes up as one texture.
            m_upload = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
            if (m_upload) {
                // The finished frame replaces what is under it, so no blending is needed.
                SDL_SetTextureBlendMode(m_upload, SDL_BLENDMODE_NONE);
                m_frame = std::make_unique<Bitmap>(width, height);
                m_blitter = std::make_unique<Blitter>(*m_frame);
            } else {
                log::warn("Render: no frame texture ({}); drawing through the window's renderer", SDL_GetError());
            }
        }
        return true;
    }

    // Once open has succeeded, either this or blitter() is non-null, never both. Callers rely on
    // that to choose how to draw.
    SDL_Renderer* drawingRenderer() const override { return m_blitter ? nullptr : m_renderer; }
    Blitter* blitter() override { return m_blitter.get(); }
    bool drawsEveryFrame() const override { return true; }
    bool accelerated() const override { return m_accelerated; }

    void finishFrame() override {
        if (!m_blitter) return;
        // The pitch of four bytes per pixel treats the bitmap's rows as lying back to back,
        // starting at row 0. At a width of 320 that is 1280 bytes a row.
        SDL_UpdateTexture(m_upload, nullptr, m_frame->row(0), m_frame->width() * 4);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);  // the letterbox bars
        // Null rectangles stretch the whole texture over the logical area, which leaves the
        // cleared bars around it visible.
        SDL_RenderCopy(m_renderer, m_upload, nullptr, nullptr);
    }

    void present() override { SDL_RenderPresent(m_renderer); }

    // Has to be called after finishFrame and before present, so that the buffer holds the complete
    // current frame. The image has the window's output size, which can differ from the logical
    // size.
    std::optional<Image> readPixels() override {
        // A window's logical size would scale the read area past the buffer: read the whole
        // output (letterbox bars included) at its real size instead.
        int logicalWidth = 0;
        int logicalHeight = 0;
        SDL_RenderGetLogicalSize(m_renderer, &logicalWidth, &logicalHeight);
        if (logicalWidth > 0) SDL_RenderSetLogicalSize(m_renderer, 0, 0);
        Image image;
        bool read = SDL_GetRendererOutputSize(m_renderer, &image.width, &image.height) == 0 && image.width > 0 &&
                    image.height > 0;
        if (read) {
            image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4u);
            read = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                                        image.width * 4) == 0;
        }
        // Restored whether or not the read worked, or later frames would lose their letterboxing
        // and scaling.
        if (logicalWidth > 0) SDL_RenderSetLogicalSize(m_renderer, logicalWidth, logicalHeight);
        if (!read) {
            log::error("Render: cannot read the frame: {}", SDL_GetError());
            return std::nullopt;
        }
        return image;
    }

private:
    SDL_Renderer* m_renderer = nullptr;
    bool m_accelerated = false;
    // Set together with m_frame and m_blitter, or left null with them, which is why finishFrame
    // checks only the blitter.
    SDL_Texture* m_upload = nullptr;
    // Declared before m_blitter, so the blitter that draws into it is destroyed first.
    std::unique_ptr<Bitmap> m_frame;
    std::unique_ptr<Blitter> m_blitter;
};

}  // namespace

std::unique_ptr<RenderTarget> makeSoftwareTarget(int width, int height, bool drawEveryFrame, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "a software frame needs a size above zero";
        return nullptr;
    }
    return std::make_unique<SoftwareTarget>(width, height, drawEveryFrame);
}

std::unique_ptr<RenderTarget> makeWindowTarget(SDL_Window* window, int width, int height, std::string& error) {
    if (!window) {
        error = "no window to draw into";
        return nullptr;
    }
    auto target = std::make_unique<WindowTarget>();
    // Dropping the half-opened target runs its destructor, which releases any renderer it made.
    if (!target->open(window, width, height, error)) return nullptr;
    return target;
}

}  // namespace engine::render_detail
