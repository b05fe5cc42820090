#pragma once
// Where frames go: a window or an in-memory frame. A window with an accelerated renderer is
// drawn through SDL; the in-memory frame, and a window without a GPU, are drawn in software
// through a Blitter (the window then gets each finished frame as one texture upload).
#include "render/bitmap.hpp"
#include "render/blitter.hpp"

#include "engine/render/image.hpp"

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

namespace engine::render_detail {

class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    /// The renderer to draw through; null when frames are drawn in software.
    virtual SDL_Renderer* drawingRenderer() const = 0;
    /// The software frame's blitter; null when frames are drawn through SDL.
    virtual Blitter* blitter() = 0;
    /// Windows show every frame; the in-memory frame only what is asked for.
    virtual bool drawsEveryFrame() const = 0;
    virtual bool accelerated() const { return false; }
    /// After a frame is drawn (a software frame goes up to its window here).
    virtual void finishFrame() {}
    virtual void present() {}
    /// The pixels as last drawn (RGBA, rows from the top); empty when they cannot be read.
    virtual std::optional<Image> readPixels() = 0;
};

/// An in-memory frame of the screen size drawn in software; needs no display.
std::unique_ptr<RenderTarget> makeSoftwareTarget(int width, int height, bool drawEveryFrame, std::string& error);
/// A renderer for the app's window, letterboxed to the screen size.
std::unique_ptr<RenderTarget> makeWindowTarget(SDL_Window* window, int width, int height, std::string& error);

/// The opaque frame's pixels as RGBA bytes.
Image toImage(const Bitmap& frame);

}  // namespace engine::render_detail
