#pragma once
// The render layer's engine system: draws the world (sprites and lines of the enrolled
// renderers, sorted) through the main camera, then the screen-space overlays, into one of
// two targets that share all drawing code:
//   - a window (SDL_Renderer, accelerated with vsync; without a GPU the frame is drawn in
//     software and handed to the window as one texture), and
//   - a software target on an in-memory frame (headless runs, screenshots, tests), which
//     needs no display.
// The screen is a logical 1280x720 target; a window of another shape shows it letterboxed.
// Without a target the system still tracks renderers and cameras but draws nothing.
#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/render/image.hpp"
#include "engine/render/painter.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;  // the app's window; SDL stays out of this header otherwise

namespace engine {

class Camera;
class Renderer;

namespace render_detail {
struct DrawLog;  // the render layer's own (engine/src/render/canvas.hpp)
}

struct RenderSettings {
    /// Folder of the sprite images: <spriteFolder>/<name>.png.
    std::filesystem::path spriteFolder;
    /// Sorting layers, drawn first to last.
    std::vector<std::string> sortingLayers{"Background", "Default", "Foreground", "UI"};
};

class RenderSystem final : public EngineSystem {
public:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 720;

    /// Enrols the renderers and cameras already active in `engine`.
    explicit RenderSystem(Engine& engine, RenderSettings settings = {});
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // --- targets ------------------------------------------------------------------------
    /// Draws into a software surface of the screen size (no display needed). With
    /// `drawEveryFrame` false, engine frames are drawn only when a screenshot is due.
    bool useSoftwareTarget(std::string& error, bool drawEveryFrame = false);
    /// Draws into `window`, which must outlive the target (call detachTarget() before
    /// destroying it). Tries an accelerated renderer with vsync, then software.
    bool attachWindow(SDL_Window* window, std::string& error);
    /// Drops the target and the textures made for it; the images stay loaded.
    void detachTarget();
    bool hasTarget() const;
    /// True when the window target got an accelerated renderer.
    bool isAccelerated() const;

    // --- frames -------------------------------------------------------------------------
    void render(Engine& engine) override;
    /// Loads the images of the new scene's sprites, so drawing does no file reads.
    void sceneActivated(Engine& engine, Scene& scene) override;
    /// Draws the world and the overlays into the target now (no present).
    void drawFrame();
    /// The target's pixels as last drawn: the screen for a software target, the whole window
    /// (letterbox bars included) for a window. Empty without a target.
    std::optional<Image> readPixels();

    /// Writes a PNG of engine frame `frame` (1 = the first frame) when it is drawn.
    void requestScreenshot(std::filesystem::path file, std::int64_t frame);
    enum class ScreenshotState { None, Pending, Written, Failed };
    ScreenshotState screenshotState() const;
    /// Why the last screenshot failed.
    const std::string& screenshotError() const;
    /// Keeps in `log` what each drawn frame sends to the target, in order (the log is
    /// emptied at the start of each frame), so that checks and reference measurements can
    /// draw the same list by other means. Null stops; the log must outlive the recording.
    void recordDrawing(render_detail::DrawLog* log);

    // --- sorting ------------------------------------------------------------------------
    void setSortingLayers(std::vector<std::string> layers);
    const std::vector<std::string>& sortingLayers() const;
    /// Position of a layer in the list, or -1.
    int sortingLayerIndex(std::string_view name) const;

    // --- overlays -----------------------------------------------------------------------
    using OverlayId = std::uint64_t;
    /// Calls `draw` after the world every drawn frame, lower `order` first (ties: the order
    /// they were added). The painter is valid only during the call.
    OverlayId addOverlay(std::function<void(Painter&)> draw, int order = 0);
    void removeOverlay(OverlayId id);

    // --- screen, cameras and images -----------------------------------------------------
    Vec2 screenSize() const { return {static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight)}; }
    /// The camera on the object tagged "MainCamera", else the first enrolled camera.
    Camera* mainCamera() const;
    /// Pixel size of a sprite image, loading it when needed (the placeholder's size when it
    /// is missing).
    Vec2 spriteSize(std::string_view name);
    void preloadSprite(std::string_view name);
    /// Adds or replaces an image made in memory (rendered text, generated pictures) under
    /// `name`; `rgba` holds width * height * 4 bytes, rows from the top.
    bool setImage(std::string_view name, int width, int height, std::span<const std::uint8_t> rgba);

    // --- enrolment, called by renderers and cameras as they are enabled and disabled ---
    void enrol(Renderer& renderer);
    void withdraw(Renderer& renderer);
    void enrol(Camera& camera);
    void withdraw(Camera& camera);
    std::size_t rendererCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
