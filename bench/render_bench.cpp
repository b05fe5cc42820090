// Software-rendered 1280x720 frames, each timed against plain SDL drawing the same list in
// the same run:
//   - 300 soft-edged sprites 0.6 to 1.2 units wide (a third of them rotated, a tenth
//     translucent, all blended) and 50 four-point lines across the screen; the plain SDL side
//     makes one copy call per sprite and fills the lines' pixel rows worked out beforehand;
//   - the same world with a UI page of 40 widgets with text over it (ui_page.hpp, its
//     backdrop translucent like a menu over a paused level): the whole engine frame against
//     plain SDL calls replaying the draw list the frame recorded (one copy call per image,
//     one fill call per rectangle or line).
// Counters: ms_per_frame (ours, target < 4), raw_ms_per_frame, ratio (ours / raw, target
// <= 1.2, lower is better) and allocs_per_frame (ours, target 0). Ours blends premultiplied
// images through their runs of opaque and transparent pixels and keeps ready-made copies of
// scaled and turned images, which plain calls redo every frame.
#include "allocation_counter.hpp"
#include "raw_replay.hpp"
#include "ui_page.hpp"

#include "render/canvas.hpp"  // DrawLog: the recorded list the raw side replays

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kSprites = 300;
constexpr int kLines = 50;
constexpr int kImageSize = 64;
constexpr float kPixelsPerUnit = 72.0f;  // a camera of size 5 on a 720-pixel screen

struct SpriteItem {
    int image;
    engine::Vec2 position;
    float rotation;
    float size;  // world units, square
    float alpha;
};

struct LineItem {
    std::vector<engine::Vec2> points;
    float width;
};

// Soft-edged pictures, so that every pixel goes through the blender.
std::vector<std::uint8_t> makeImage(int kind) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < kImageSize; ++y) {
        for (int x = 0; x < kImageSize; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / kImageSize - 0.5f;
            float dy = (static_cast<float>(y) + 0.5f) / kImageSize - 0.5f;
            float edge = kind == 0 ? std::sqrt(dx * dx + dy * dy) * 2.0f : std::max(std::abs(dx), std::abs(dy)) * 2.0f;
            auto alpha = static_cast<std::uint8_t>(std::clamp((1.0f - edge) * 4.0f, 0.0f, 1.0f) * 255.0f);
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(80 + 60 * kind), static_cast<std::uint8_t>(200 - 50 * kind),
                                     static_cast<std::uint8_t>(120 + x), alpha});
        }
    }
    return rgba;
}

struct Scene {
    std::vector<SpriteItem> sprites;
    std::vector<LineItem> lines;
};

Scene makeScene() {
    engine::Random random(42);
    Scene scene;
    for (int i = 0; i < kSprites; ++i) {
        float rotation = i % 3 == 0 ? random.range(0.0f, 360.0f) : 0.0f;
        scene.sprites.push_back({i % 3, {random.range(-8.5f, 8.5f), random.range(-4.7f, 4.7f)}, rotation,
                                 random.range(0.6f, 1.2f), i % 10 == 0 ? 0.6f : 1.0f});
    }
    for (int i = 0; i < kLines; ++i) {
        LineItem line{{}, random.range(0.04f, 0.12f)};
        for (int p = 0; p < 4; ++p) line.points.push_back({random.range(-8.5f, 8.5f), random.range(-4.7f, 4.7f)});
        scene.lines.push_back(std::move(line));
    }
    return scene;
}

SDL_FPoint toPixel(engine::Vec2 world) {
    return {640.0f + world.x * kPixelsPerUnit, 360.0f - world.y * kPixelsPerUnit};
}

// The same list drawn with SDL directly: what a hand-written renderer would do.
class RawRenderer {
public:
    explicit RawRenderer(const Scene& scene) : m_scene(&scene) {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        for (int kind = 0; kind < 3; ++kind) {
            std::vector<std::uint8_t> pixels = makeImage(kind);
            SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kImageSize, kImageSize, 32,
                                                                    kImageSize * 4, SDL_PIXELFORMAT_RGBA32);
            SDL_Surface* native = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, native);
            SDL_FreeSurface(native);
            SDL_FreeSurface(image);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            m_textures.push_back(texture);
        }
        // Each segment as one rectangle per pixel row, worked out once.
        for (const LineItem& line : scene.lines) {
            float half = line.width * kPixelsPerUnit * 0.5f;
            std::vector<SDL_FRect>& rects = m_lineRects.emplace_back();
            for (std::size_t i = 0; i + 1 < line.points.size(); ++i) {
                SDL_FPoint a = toPixel(line.points[i]);
                SDL_FPoint b = toPixel(line.points[i + 1]);
                float length = std::hypot(b.x - a.x, b.y - a.y);
                float nx = -(b.y - a.y) / length * half;
                float ny = (b.x - a.x) / length * half;
                const SDL_FPoint quad[4] = {{a.x + nx, a.y + ny}, {a.x - nx, a.y - ny}, {b.x - nx, b.y - ny},
                                            {b.x + nx, b.y + ny}};
                addSpans(quad, rects);
            }
        }
    }
    ~RawRenderer() {
        for (SDL_Texture* texture : m_textures) SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
    }

    void draw() {
        SDL_SetRenderDrawColor(m_renderer, 48, 77, 120, 255);
        SDL_RenderClear(m_renderer);
        for (const SpriteItem& sprite : m_scene->sprites) {
            SDL_Texture* texture = m_textures[static_cast<std::size_t>(sprite.image)];
            SDL_FPoint centre = toPixel(sprite.position);
            float side = sprite.size * kPixelsPerUnit;
            SDL_FRect target{centre.x - side * 0.5f, centre.y - side * 0.5f, side, side};
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(std::lround(sprite.alpha * 255.0f)));
            SDL_RenderCopyExF(m_renderer, texture, nullptr, &target, -sprite.rotation, nullptr, SDL_FLIP_NONE);
        }
        for (const std::vector<SDL_FRect>& rects : m_lineRects) {
            SDL_SetRenderDrawColor(m_renderer, 255, 242, 153, 217);
            SDL_RenderFillRectsF(m_renderer, rects.data(), static_cast<int>(rects.size()));
        }
    }

private:
    static void addSpans(const SDL_FPoint (&quad)[4], std::vector<SDL_FRect>& rects) {
        float top = std::min({quad[0].y, quad[1].y, quad[2].y, quad[3].y});
        float bottom = std::max({quad[0].y, quad[1].y, quad[2].y, quad[3].y});
        for (int row = std::max(0, static_cast<int>(std::ceil(top - 0.5f)));
             row < std::min(720, static_cast<int>(std::ceil(bottom - 0.5f))); ++row) {
            float centre = static_cast<float>(row) + 0.5f;
            float left = 1e9f;
            float right = -1e9f;
            for (int edge = 0; edge < 4; ++edge) {
                SDL_FPoint from = quad[edge];
                SDL_FPoint to = quad[(edge + 1) % 4];
                if ((from.y <= centre) == (to.y <= centre)) continue;
                float x = from.x + (centre - from.y) / (to.y - from.y) * (to.x - from.x);
                left = std::min(left, x);
                right = std::max(right, x);
            }
            int first = std::max(0, static_cast<int>(std::ceil(left - 0.5f)));
            int end = std::min(1280, static_cast<int>(std::ceil(right - 0.5f)));
            if (end > first) {
                rects.push_back({static_cast<float>(first), static_cast<float>(row), static_cast<float>(end - first), 1});
            }
        }
    }

    const Scene* m_scene;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::vector<SDL_Texture*> m_textures;
    std::vector<std::vector<SDL_FRect>> m_lineRects;
};

// The scene as sprite and line renderers in `engine`, under a camera showing 72 pixels per
// unit (one made here when `makeCamera`).
void addWorld(engine::Engine& engine, engine::RenderSystem& render, const Scene& scene, bool makeCamera) {
    for (int kind = 0; kind < 3; ++kind) {
        render.setImage("image" + std::to_string(kind), kImageSize, kImageSize, makeImage(kind));
    }
    if (makeCamera) {
        engine::GameObject& view = engine.createObject("camera");
        view.transform().setPosition({0, 0, -10});
        view.addComponent<engine::Camera>().backgroundColor = {48 / 255.0f, 77 / 255.0f, 120 / 255.0f, 1.0f};
    }
    int order = 0;
    for (const SpriteItem& item : scene.sprites) {
        engine::GameObject& object = engine.createObject("sprite");
        object.transform().setPosition(item.position);
        object.transform().setRotation(item.rotation);
        auto& sprite = object.addComponent<engine::SpriteRenderer>();
        sprite.setSprite("image" + std::to_string(item.image));
        sprite.size = {item.size, item.size};
        sprite.setColor({1, 1, 1, item.alpha});
        sprite.sortingOrder = order++;
    }
    for (const LineItem& item : scene.lines) {
        auto& line = engine.createObject("line").addComponent<engine::LineRenderer>();
        for (engine::Vec2 point : item.points) line.points.push_back(point);
        line.width = item.width;
        line.color = {1.0f, 0.95f, 0.6f, 0.85f};
        line.sortingOrder = order;
    }
}

template <typename Ours, typename Raw>
void timeAgainstRaw(benchmark::State& state, Ours ours, Raw raw) {
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{};
    Clock::duration rawTime{};
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        heap::AllocationScope scope;
        Clock::time_point start = Clock::now();
        ours();
        Clock::time_point middle = Clock::now();
        allocations += scope.count();
        raw();
        rawTime += Clock::now() - middle;
        oursTime += middle - start;
    }
    double frames = static_cast<double>(state.iterations());
    double oursMs = std::chrono::duration<double, std::milli>(oursTime).count() / frames;
    double rawMs = std::chrono::duration<double, std::milli>(rawTime).count() / frames;
    state.counters["ms_per_frame"] = oursMs;
    state.counters["raw_ms_per_frame"] = rawMs;
    state.counters["ratio"] = rawMs > 0 ? oursMs / rawMs : 0.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

void BM_RenderFrame300SpritesAnd50Lines(benchmark::State& state) {
    engine::log::setConsoleLevel(engine::LogLevel::Warning);
    const Scene scene = makeScene();
    engine::Engine engine;
    auto& render = engine.addSystem<engine::RenderSystem>(engine);
    std::string error;
    if (!render.useSoftwareTarget(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    addWorld(engine, render, scene, true);
    RawRenderer raw(scene);
    for (int i = 0; i < 3; ++i) render.drawFrame();  // textures and copies made, buffers grown
    raw.draw();
    timeAgainstRaw(state, [&] { render.drawFrame(); }, [&] { raw.draw(); });
}
BENCHMARK(BM_RenderFrame300SpritesAnd50Lines)->Unit(benchmark::kMillisecond);

// The combined figure: the world above and a UI page over it, one whole engine frame
// (UI layout and pointer dispatch included) against the same draw list in plain SDL calls.
void BM_SoftwareFrameWithUiPage(benchmark::State& state) {
    const Scene scene = makeScene();
    bench::UiPage page(0.6f);
    addWorld(page.engine, page.render, scene, false);
    page.warmUp();
    engine::render_detail::DrawLog list;
    page.render.recordDrawing(&list);
    page.frame();
    page.render.recordDrawing(nullptr);
    bench::RawReplay raw(list);
    raw.draw();
    timeAgainstRaw(state, [&] { page.frame(); }, [&] { raw.draw(); });
}
BENCHMARK(BM_SoftwareFrameWithUiPage)->Unit(benchmark::kMillisecond);

}  // namespace
