// Animator cost per frame: 200 animated objects, each running a looping clip with a position,
// a colour and a sprite curve. The global allocator below counts allocations while a flag is
// set, so the benchmark reports allocations per frame (the target is 0) and ns per animator.
#include "engine/anim/anim_registration.hpp"
#include "engine/anim/animation_system.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<std::size_t> g_allocations{0};

void* allocate(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

// Out of line: GCC takes a free() written inside operator delete for a mismatched pair.
[[gnu::noinline]] void release(void* block) noexcept { std::free(block); }

}  // namespace

void* operator new(std::size_t size) {
    if (void* block = allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* block = allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* block = allocateAligned(size, alignment)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* block = allocateAligned(size, alignment)) return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete(void* block, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { release(block); }

namespace {

constexpr int kAnimated = 200;

class BenchTint : public engine::Component, public engine::ColorTarget {
public:
    engine::Color animatedColor() const override { return m_color; }
    void setAnimatedColor(engine::Color color) override { m_color = color; }

private:
    engine::Color m_color;
};

class BenchSprite : public engine::Component, public engine::SpriteTarget {
public:
    void setAnimatedSprite(std::string_view name) override { m_sprite = name; }

private:
    std::string_view m_sprite;  // the clip owns the names
};

constexpr const char* kClip = R"({ "length": 1, "loop": true, "curves": [
    { "property": "localPosition.x",
      "keys": [ { "time": 0, "value": 0 }, { "time": 0.5, "value": 2 }, { "time": 1, "value": 0 } ] },
    { "property": "color.r", "keys": [ { "time": 0, "value": 1 }, { "time": 1, "value": 0 } ] },
    { "property": "sprite", "keys": [ { "time": 0, "value": "walk_0" }, { "time": 0.25, "value": "walk_1" },
                                      { "time": 0.5, "value": "walk_2" }, { "time": 0.75, "value": "walk_3" } ] } ] })";
constexpr const char* kController = R"({ "layers": [ { "states": [ { "name": "Walk", "clip": "walk" } ] } ] })";

// An engine with kAnimated animators, past their first frame (controller loaded, bound).
struct AnimatedScene {
    AnimatedScene() : system(engine.addSystem<engine::AnimationSystem>()) {
        engine::log::setConsoleLevel(engine::LogLevel::Warning);
        engine::registerAnimationComponents(engine.registry());
        system.library().addClipText("walk", kClip);
        system.library().addControllerText("walker", kController);
        for (int i = 0; i < kAnimated; ++i) {
            engine::GameObject& object = engine.createObject("walker_" + std::to_string(i));
            object.addComponent<BenchTint>();
            object.addComponent<BenchSprite>();
            object.addComponent<engine::Animator>().controller = "walker";
        }
        engine.runFrames(2);
    }
    engine::Engine engine;
    engine::AnimationSystem& system;
};

template <typename Frame>
void measure(benchmark::State& state, Frame frame) {
    std::size_t frames = 0;
    std::size_t allocations = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        g_allocations.store(0, std::memory_order_relaxed);
        g_counting.store(true, std::memory_order_relaxed);
        frame();
        g_counting.store(false, std::memory_order_relaxed);
        allocations += g_allocations.load(std::memory_order_relaxed);
        ++frames;
    }
    const double elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["ns_per_animator"] = elapsed / static_cast<double>(frames * kAnimated);
}

// The animation system's part of a frame: every animator advanced and posed.
void animatorUpdate(benchmark::State& state) {
    AnimatedScene scene;
    measure(state, [&] { scene.system.afterUpdate(scene.engine); });
}
BENCHMARK(animatorUpdate);

// A whole engine frame around the same animators, for the allocations of the frame as a whole.
void frameWithAnimators(benchmark::State& state) {
    AnimatedScene scene;
    measure(state, [&] { scene.engine.step(); });
}
BENCHMARK(frameWithAnimators);

}  // namespace
