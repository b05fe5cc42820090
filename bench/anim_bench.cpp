// Animator cost per frame: 200 animated objects, each running a looping clip with a position,
// a colour and a sprite curve. Reports allocations per frame (the target is 0) and ns per
// animator.
#include "engine/anim/anim_registration.hpp"
#include "engine/anim/animation_system.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include "allocation_counter.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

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
        heap::AllocationScope scope;
        frame();
        allocations += scope.count();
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
