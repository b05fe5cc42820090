/*
 * Draws each frame of the game into the attached target, which is either a window or an in-memory
 * frame. Enabled renderers and cameras enrol here, and drawFrame sorts the renderers by layer,
 * order and age and draws them through the main camera, then runs the overlay callbacks on top. A
 * target must be attached before anything is drawn, and the texture cache is switched to bitmaps
 * or SDL textures to match it. Screenshots are requested ahead for a frame number and written from
 * render, between drawing and presenting.
 */
#include "engine/render/render_system.hpp"

#include "render/canvas.hpp"
#include "render/render_target.hpp"
#include "render/texture_cache.hpp"
#include "render/transform_cache.hpp"
#include "render/world_pass.hpp"

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <algorithm>
#include <set>
#include <tuple>

namespace engine {

using render_detail::Canvas;
using render_detail::RenderTarget;
using render_detail::TextureCache;
using render_detail::WorldPass;

struct RenderSystem::Impl {
    struct Overlay {
        OverlayId id;
        int order;
        std::function<void(Painter&)> draw;
        bool removed = false;  // removed while the overlays were being drawn
    };
    // One renderer's sort key, copied out once per frame so that the layer name is looked up once
    // per renderer and not in every comparison of the sort.
    struct DrawItem {
        int layer;
        int order;
        std::uint64_t created;
        const Renderer* renderer;
    };

    Impl(Engine& owner, RenderSettings settings)
        : engine(&owner), layers(std::move(settings.sortingLayers)), textures(std::move(settings.spriteFolder)),
          canvas(textures) {}

    int layerOf(const Renderer& renderer);
    void writeScreenshot(std::optional<Image> image);

    Engine* engine;
    std::vector<std::string> layers;
    TextureCache textures;
    render_detail::TransformCache transforms;  // software drawing only
    // Built from textures, so it must stay declared after it: members are constructed in
    // declaration order.
    Canvas canvas;
    std::unique_ptr<RenderTarget> target;
    // Not owned. Whoever passes a log to recordDrawing must keep it alive until it is replaced or
    // set to null.
    render_detail::DrawLog* drawLog = nullptr;

    // Raw pointers owned by the scene's objects. A component has to withdraw before it dies, or
    // the next frame draws through a dangling pointer.
    std::vector<Renderer*> renderers;
    std::vector<Camera*> cameras;
    std::vector<DrawItem> drawList;
    std::vector<Vec2> linePoints;  // reused by every frame's world pass
    std::set<std::string, std::less<>> unknownLayers;  // warned once each
    bool warnedNoCamera = false;

    // Kept sorted by order, lowest drawn first. Entries with equal order stay in the order they
    // were added.
    std::vector<Overlay> overlays;
    // Holds overlays added by a running overlay callback, since growing the main vector then could
    // move the callback being executed. drawFrame merges them afterwards.
    std::vector<Overlay> addedWhileDrawing;
    OverlayId nextOverlay = 1;
    bool drawingOverlays = false;

    std::filesystem::path screenshotFile;
    std::int64_t screenshotFrame = 0;
    ScreenshotState screenshotState = ScreenshotState::None;
    std::string screenshotError;
};

// Turns a renderer's layer name into its index, which is its drawing depth: with layers {A, B, C},
// a renderer on B gets 1. An unknown name falls back to the default layer, and to 0 if the list
// lacks that one too.
int RenderSystem::Impl::layerOf(const Renderer& renderer) {
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i] == renderer.sortingLayer) return static_cast<int>(i);
    }
    // insert reports true only for a name not yet in the set, which keeps a wrong name from
    // logging on every frame.
    if (unknownLayers.insert(renderer.sortingLayer).second) {
        log::warn("Render: unknown sorting layer '{}' on '{}'; drawing it on '{}'", renderer.sortingLayer,
                  renderer.gameObject().name(), kDefaultSortingLayer);
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i] == kDefaultSortingLayer) return static_cast<int>(i);
    }
    return 0;
}

RenderSystem::RenderSystem(Engine& engine, RenderSettings settings)
    : m_impl(std::make_unique<Impl>(engine, std::move(settings))) {
    // Components enabled before this system existed found no system to enrol with, so they are
    // picked up here. The check of m_enrolledWith keeps one from being listed twice, as enrol
    // itself does not look for duplicates.
    for (Renderer* renderer : engine.findObjectsOfType<Renderer>()) {
        if (renderer->enabled() && !renderer->m_enrolledWith) {
            enrol(*renderer);
            renderer->m_enrolledWith = this;
        }
    }
    for (Camera* camera : engine.findObjectsOfType<Camera>()) {
        if (camera->enabled() && !camera->m_enrolledWith) {
            enrol(*camera);
            camera->m_enrolledWith = this;
        }
    }
}

RenderSystem::~RenderSystem() {
    // Components outliving the system must not call back into it.
    for (Renderer* renderer : m_impl->renderers) renderer->m_enrolledWith = nullptr;
    for (Camera* camera : m_impl->cameras) camera->m_enrolledWith = nullptr;
    // Done explicitly because members are destroyed in reverse order: the target would otherwise
    // go before the texture cache, whose SDL textures belong to the target's renderer.
    detachTarget();
}

// --- targets -----------------------------------------------------------------------------

bool RenderSystem::useSoftwareTarget(std::string& error, bool drawEveryFrame) {
    // The old target goes first, so a failure below leaves the system with no target at all, not
    // with the previous one.
    detachTarget();
    m_impl->target = render_detail::makeSoftwareTarget(kScreenWidth, kScreenHeight, drawEveryFrame, error);
    if (!m_impl->target) return false;
    m_impl->textures.setSoftwareTarget();
    return true;
}

bool RenderSystem::attachWindow(SDL_Window* window, std::string& error) {
    detachTarget();
    m_impl->target = render_detail::makeWindowTarget(window, kScreenWidth, kScreenHeight, error);
    if (!m_impl->target) return false;
    // A target with a blitter is drawn in software and needs bitmaps. Without one, textures have
    // to be created by the very renderer that will draw them.
    if (m_impl->target->blitter()) {
        m_impl->textures.setSoftwareTarget();
    } else {
        m_impl->textures.setTarget(m_impl->target->drawingRenderer());
    }
    return true;
}

void RenderSystem::detachTarget() {
    m_impl->transforms.clear();
    // Must come before the target is reset: it destroys the cached textures while their SDL
    // renderer still exists. The decoded images stay cached for the next target.
    m_impl->textures.setTarget(nullptr);
    m_impl->target.reset();
}

bool RenderSystem::hasTarget() const {
    return m_impl->target != nullptr;
}

bool RenderSystem::isAccelerated() const {
    return m_impl->target && m_impl->target->accelerated();
}

// --- frames ------------------------------------------------------------------------------

void RenderSystem::render(Engine& engine) {
    Impl& impl = *m_impl;
    if (!impl.target) return;
    // The frame number must match exactly, so a request has to name a frame that is still to be
    // rendered.
    bool screenshotDue = impl.screenshotState == ScreenshotState::Pending &&
                         engine.time().frameCount() == impl.screenshotFrame;
    // An in-memory target that does not draw every frame skips all drawing work until the frame a
    // screenshot was asked for.
    if (!impl.target->drawsEveryFrame() && !screenshotDue) return;
    drawFrame();
    // Pixels are read before present, because SDL does not promise the back buffer's contents
    // afterwards.
    if (screenshotDue) impl.writeScreenshot(readPixels());
    impl.target->present();
}

// Settles a pending request as Written or Failed. The state leaves Pending either way, so the same
// request is not tried again.
void RenderSystem::Impl::writeScreenshot(std::optional<Image> image) {
    if (!image) {
        screenshotState = ScreenshotState::Failed;
        // Not logged here, unlike a failed save: the window target already logs why it could not
        // read.
        screenshotError = "cannot read frame " + std::to_string(screenshotFrame) + " back from the renderer";
        return;
    }
    std::string error;
    if (!savePng(*image, screenshotFile, error)) {
        screenshotState = ScreenshotState::Failed;
        screenshotError = error;
        log::error("Render: {}", error);
        return;
    }
    screenshotState = ScreenshotState::Written;
    log::info("Render: wrote frame {} to {}", screenshotFrame, screenshotFile.string());
}

// Loads the sprites of all enrolled sprite renderers up front, so that files are not first read
// and decoded in the middle of drawing. Renderers of other kinds and empty sprite names are
// skipped.
void RenderSystem::sceneActivated(Engine&, Scene&) {
    for (Renderer* renderer : m_impl->renderers) {
        if (auto* sprite = dynamic_cast<SpriteRenderer*>(renderer); sprite && !sprite->sprite().empty()) {
            preloadSprite(sprite->sprite());
        }
    }
}

void RenderSystem::drawFrame() {
    Impl& impl = *m_impl;
    if (!impl.target) return;
    if (render_detail::Blitter* blitter = impl.target->blitter()) {
        impl.canvas.begin(*blitter, &impl.transforms);
        impl.transforms.beginFrame();
    } else {
        impl.canvas.begin(impl.target->drawingRenderer(), kScreenWidth, kScreenHeight);
    }
    if (impl.drawLog) impl.drawLog->clear();
    // Recording is switched off again at the end of the frame; a null log records nothing.
    impl.canvas.record(impl.drawLog);
    Camera* camera = mainCamera();
    // A window also needs its letterbox bars cleared; a software frame is covered by the
    // camera's background.
    if (!camera || !impl.canvas.software()) impl.canvas.clear({0.0f, 0.0f, 0.0f, 1.0f});

    if (camera) {
        camera->pixelWidth = kScreenWidth;
        camera->pixelHeight = kScreenHeight;
        Color background = camera->backgroundColor;
        // The background is forced opaque whatever the camera says, because toImage copies pixels
        // out on the assumption that a finished frame has no transparency.
        background.a = 1.0f;
        impl.canvas.fillRect({0.0f, 0.0f, static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight)},
                             background);
        impl.drawList.clear();
        for (const Renderer* item : impl.renderers) {
            impl.drawList.push_back({impl.layerOf(*item), item->sortingOrder, item->instanceId(), item});
        }
        // Compares layer first, then order, then instance id: (0, 5, 9) is drawn before (1, -3,
        // 2), since the layer outweighs the order. std::sort is not stable, so without the id,
        // renderers with equal layer and order could swap places between frames.
        std::sort(impl.drawList.begin(), impl.drawList.end(), [](const Impl::DrawItem& a, const Impl::DrawItem& b) {
            return std::tie(a.layer, a.order, a.created) < std::tie(b.layer, b.order, b.created);
        });
        WorldPass pass(impl.canvas, *camera, impl.linePoints);
        for (const Impl::DrawItem& item : impl.drawList) item.renderer->draw(pass);
    } else if (!impl.warnedNoCamera && !impl.renderers.empty()) {
        // Not reset here when a camera appears, so the message is logged once in the system's
        // lifetime.
        impl.warnedNoCamera = true;
        log::warn("Render: no active camera; the world is not drawn");
    }

    Painter painter(impl.canvas);
    // From here until it is cleared, addOverlay and removeOverlay leave the vector's layout alone,
    // which keeps this loop's iterators and the running callback valid.
    impl.drawingOverlays = true;
    for (Impl::Overlay& overlay : impl.overlays) {
        if (overlay.removed) continue;
        // One failing overlay is logged and the others are still drawn.
        try {
            overlay.draw(painter);
        } catch (const std::exception& failure) {
            log::error("Render: overlay {} threw: {}", overlay.id, failure.what());
        }
        // Runs after a throw as well, so that a clip left set by one overlay does not cut off the
        // next.
        painter.clearClip();
    }
    impl.drawingOverlays = false;
    // Flagged entries can go now that the walk is over. Overlays added during the walk are merged
    // next and first appear in the following frame.
    std::erase_if(impl.overlays, [](const Impl::Overlay& overlay) { return overlay.removed; });
    for (Impl::Overlay& added : impl.addedWhileDrawing) {
        auto at = std::upper_bound(impl.overlays.begin(), impl.overlays.end(), added.order,
                                   [](int order, const Impl::Overlay& other) { return order < other.order; });
        impl.overlays.insert(at, std::move(added));
    }
    impl.addedWhileDrawing.clear();
    impl.canvas.record(nullptr);
    impl.target->finishFrame();
}

std::optional<Image> RenderSystem::readPixels() {
    if (!m_impl->target) return std::nullopt;
    return m_impl->target->readPixels();
}

// The log is cleared at the start of each frame, so it holds one frame's drawing at a time. Pass
// null to stop recording.
void RenderSystem::recordDrawing(render_detail::DrawLog* log) {
    m_impl->drawLog = log;
}

// There is a single slot: a new request replaces one still pending and forgets the last error.
void RenderSystem::requestScreenshot(std::filesystem::path file, std::int64_t frame) {
    m_impl->screenshotFile = std::move(file);
    m_impl->screenshotFrame = frame;
    m_impl->screenshotState = ScreenshotState::Pending;
    m_impl->screenshotError.clear();
}

RenderSystem::ScreenshotState RenderSystem::screenshotState() const {
    return m_impl->screenshotState;
}

const std::string& RenderSystem::screenshotError() const {
    return m_impl->screenshotError;
}

// --- sorting -----------------------------------------------------------------------------

void RenderSystem::setSortingLayers(std::vector<std::string> layers) {
    m_impl->layers = std::move(layers);
    // Names unknown to the old list may be known now, and those still unknown are warned about
    // once more.
    m_impl->unknownLayers.clear();
}

const std::vector<std::string>& RenderSystem::sortingLayers() const {
    return m_impl->layers;
}

// Gives -1 for an unknown name, where layerOf falls back to a layer and warns.
int RenderSystem::sortingLayerIndex(std::string_view name) const {
    auto found = std::find(m_impl->layers.begin(), m_impl->layers.end(), name);
    return found == m_impl->layers.end() ? -1 : static_cast<int>(found - m_impl->layers.begin());
}

// --- overlays ----------------------------------------------------------------------------

RenderSystem::OverlayId RenderSystem::addOverlay(std::function<void(Painter&)> draw, int order) {
    Impl& impl = *m_impl;
    Impl::Overlay overlay{impl.nextOverlay++, order, std::move(draw)};
    OverlayId id = overlay.id;
    if (impl.drawingOverlays) {
        impl.addedWhileDrawing.push_back(std::move(overlay));
        return id;
    }
    // upper_bound places a new overlay after those of equal order: adding order 0 to {0, 0, 5}
    // inserts at index 2, so it is drawn over the older two.
    auto at = std::upper_bound(impl.overlays.begin(), impl.overlays.end(), order,
                               [](int value, const Impl::Overlay& other) { return value < other.order; });
    impl.overlays.insert(at, std::move(overlay));
    return id;
}

void RenderSystem::removeOverlay(OverlayId id) {
    Impl& impl = *m_impl;
    // Covers an overlay that is added and removed again within the same drawing pass, before it
    // ever reaches the main list.
    std::erase_if(impl.addedWhileDrawing, [id](const Impl::Overlay& overlay) { return overlay.id == id; });
    for (Impl::Overlay& overlay : impl.overlays) {
        if (overlay.id != id) continue;
        // While overlays are being drawn the entry stays, flagged, so that neither the walk
        // nor the running callback (which may be this one) is disturbed.
        if (impl.drawingOverlays) {
            overlay.removed = true;
        } else {
            // The address gives the index to erase. Erasing invalidates the loop, so the return
            // right after it is required.
            impl.overlays.erase(impl.overlays.begin() + (&overlay - impl.overlays.data()));
        }
        return;
    }
}

// --- screen, cameras and images -------------------------------------------------------------

Camera* RenderSystem::mainCamera() const {
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    for (Camera* camera : m_impl->cameras) {
        if (!first || camera->instanceId() < first->instanceId()) first = camera;
        if (camera->gameObject().compareTag(kMainCameraTag) &&
            (!tagged || camera->instanceId() < tagged->instanceId())) {
            tagged = camera;
        }
    }
    return tagged ? tagged : first;
}

// Works without a target, as only the size is needed. An image that cannot be loaded reports the
// placeholder's size.
Vec2 RenderSystem::spriteSize(std::string_view name) {
    const render_detail::TextureEntry& entry = m_impl->textures.image(name);
    return {static_cast<float>(entry.width), static_cast<float>(entry.height)};
}

void RenderSystem::preloadSprite(std::string_view name) {
    // With a target the image is also decoded and put into its drawable form; without one only its
    // cache entry is made.
    if (m_impl->target) {
        m_impl->textures.texture(name);
    } else {
        m_impl->textures.image(name);
    }
}

bool RenderSystem::setImage(std::string_view name, int width, int height, std::span<const std::uint8_t> rgba) {
    return m_impl->textures.setImage(name, width, height, rgba);
}

// --- enrolment -------------------------------------------------------------------------------

void RenderSystem::enrol(Renderer& renderer) {
    m_impl->renderers.push_back(&renderer);
}

// Does nothing if the renderer is not listed. It leaves m_enrolledWith alone, which the component
// clears itself.
void RenderSystem::withdraw(Renderer& renderer) {
    std::erase(m_impl->renderers, &renderer);
}

void RenderSystem::enrol(Camera& camera) {
    m_impl->cameras.push_back(&camera);
}

void RenderSystem::withdraw(Camera& camera) {
    std::erase(m_impl->cameras, &camera);
}

std::size_t RenderSystem::rendererCount() const {
    return m_impl->renderers.size();
}

}  // namespace engine
