// Engine core costs: a frame of 2,000 objects with 3 updating components each, and resuming
// routines. Both report heap allocations per frame in steady state (the goal is zero).
#include "allocation_counter.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <benchmark/benchmark.h>

namespace {

// Three small behaviours of the kind a level runs every frame.
class Drifter : public engine::Component {
public:
    // Reads and writes the transform on every update, so the frame cost includes moving each
    // object: x grows by 0.001 a frame, about 1 unit after 1,000 frames.
    void update() override { transform().setLocalPosition(transform().localPosition() + engine::Vec3{0.001f, 0.0f}); }
};
class Counter : public engine::Component {
public:
    int frames = 0;
    void update() override { ++frames; }
};
class Watcher : public engine::Component {
public:
    float seen = 0.0f;
    // Goes through the engine to its clock on each update, so that lookup is part of the measured
    // cost.
    void update() override { seen += engine().time().deltaTime(); }
};

constexpr int kObjects = 2000;
// Must match the number of addComponent calls per object below, since ns_per_component divides by
// it: 2000 * 3 = 6,000 updates a frame.
constexpr int kComponentsPerObject = 3;

void BM_FrameOf2000ObjectsWith3Components(benchmark::State& state) {
    engine::log::setConsoleLevel(engine::LogLevel::Warning);
    engine::Engine engine;
    for (int i = 0; i < kObjects; ++i) {
        engine::GameObject& object = engine.createObject("object");
        object.addComponent<Drifter>();
        object.addComponent<Counter>();
        object.addComponent<Watcher>();
    }
    engine.runFrames(3);  // starts, list merging and first-call detection are behind us
    // Opened after the warm-up, so building the scene does not count towards allocs_per_frame.
    heap::AllocationScope allocations;
    for (auto _ : state) {
        engine.step();
    }
    double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations.count()) / frames;
    // The rate is updates per second and kInvert turns it into seconds per update: 100 frames in 6
    // ms are 600,000 updates, 1e8 a second, so 1e-8 s or 10 ns each.
    state.counters["ns_per_component"] = benchmark::Counter(frames * kObjects * kComponentsPerObject,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOf2000ObjectsWith3Components)->Unit(benchmark::kMicrosecond);

class Waiter : public engine::Component {
public:
    engine::Routine loop() {
        // Never finishes; the co_await hands control back each time round, without which the first
        // resume would hang the frame.
        for (;;) co_await engine::nextFrame();
    }
};

void BM_RoutineResume(benchmark::State& state) {
    engine::log::setConsoleLevel(engine::LogLevel::Warning);
    const int routines = static_cast<int>(state.range(0));
    engine::Engine engine;
    Waiter& waiter = engine.createObject("waiter").addComponent<Waiter>();
    engine.step();
    // Each call to loop() creates its own coroutine, all on one component, so resumes grow with
    // the argument while the object count stays at one.
    for (int i = 0; i < routines; ++i) waiter.startRoutine(waiter.loop());
    engine.runFrames(3);
    heap::AllocationScope allocations;
    for (auto _ : state) {
        engine.step();
    }
    double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations.count()) / frames;
    // Spreads the whole step over the routines, so the engine's fixed frame cost is included in
    // each resume's share.
    state.counters["ns_per_resume"] = benchmark::Counter(frames * routines,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
