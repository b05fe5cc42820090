// Whole-game costs of the first level, run headless the way `emberfrost --headless --level
// Forest1 --solve` runs it (same systems, same baked assets, an in-memory store):
//   Forest1Solve     - the level's solution from the first level frame to the win, retried in
//                      one engine (banners:1 as shipped: after 15 s of play the ad system
//                      keeps a banner placeholder up, whose UI is laid out every frame;
//                      banners:0 without it). Counters:
//                      sim_over_wall (simulated seconds per wall second, target >= 1000),
//                      raw_sim_over_wall (raw Box2D stepping a copy of the level's world for the
//                      same simulated time, with the velocities the game gave its bodies),
//                      of_ceiling (game speed over raw speed, target >= 0.6), and Box2D's
//                      own share of each (box2d_in_game_ms, box2d_raw_ms).
//   Forest1Load      - the scene built from the map until its first frame has run, in a fresh
//                      engine (cold: first level of a run) and again in the same engine (warm:
//                      the next level); headless without a target (drawn:0, pictures are only
//                      sized) and with a software target (drawn:1, every shown picture
//                      decoded); target <= 10 ms. allocs_per_load for scale.
//   Forest1Frames    - steady-state frames of a running level: allocs_per_frame (operator new,
//                      target 0), mallocs_per_frame (every malloc, Box2D's and SDL's too) and
//                      allocating_frames_per_min; with and without the ad banner refresh.
#include "allocation_counter.hpp"
#include "level_harness.hpp"

#include "engine/core/log.hpp"
#include "game/characters/character_controller.hpp"
#include "game/session/level_solver.hpp"
#include "game/session/solution_script.hpp"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using bench::Clock;
using bench::HeadlessLevel;
using bench::quiet;
using bench::RawCopy;
using bench::seconds;
using bench::VelocityRecorder;

constexpr const char* kLevel = "Forest1";

// --- benchmarks -------------------------------------------------------------------------

void Forest1Solve(benchmark::State& state) {
    quiet();
    // One recorded run gives the frames of the win and the velocities for the raw copy.
    VelocityRecorder* recorder = nullptr;
    std::vector<std::vector<VelocityRecorder::Velocity>> velocities;
    int frames = 0;
    {
        HeadlessLevel recorded(&recorder);
        recorded.start(kLevel);
        recorder->begin(engine::PhysicsWorld::of(recorded.engine()).nativeWorld());
        frames = recorded.solve(60 * 60);
        recorder->end();
        if (frames < 0) {
            state.SkipWithError("the solution does not win");
            return;
        }
        velocities = std::move(recorder->steps);
    }
    double game = 0.0;
    double raw = 0.0;
    double simulated = 0.0;
    double box2dInGame = 0.0;
    double box2dRaw = 0.0;
    // The level is loaded again for each run, in one engine, as a player retrying it.
    auto level = std::make_unique<HeadlessLevel>();
    if (state.range(0) == 0) level->ads().bannerRefreshMaxTime = 1e9f;
    for (auto _ : state) {
        state.PauseTiming();
        level->start(kLevel);
        RawCopy copy(engine::PhysicsWorld::of(level->engine()).nativeWorld());
        const double startTime = level->engine().time().time();
        const double box2dBefore = level->box2dMilliseconds();
        state.ResumeTiming();

        Clock::time_point t0 = Clock::now();
        int won = level->solve(60 * 60);
        Clock::time_point t1 = Clock::now();
        for (const auto& step : velocities) copy.step(step);
        Clock::time_point t2 = Clock::now();

        state.PauseTiming();
        // Game time grows with every retry, so the rounding of a wait may move by a frame.
        if (won < 0 || std::abs(won - frames) > 2) {
            state.SkipWithError("the solution no longer wins the same way");
            break;
        }
        game += seconds(t1 - t0);
        raw += seconds(t2 - t1);
        simulated += level->engine().time().time() - startTime;
        box2dInGame += level->box2dMilliseconds() - box2dBefore;
        box2dRaw += copy.box2dMilliseconds;
        state.ResumeTiming();
        state.SetIterationTime(seconds(t1 - t0));
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["frames"] = frames;
    state.counters["steps"] = static_cast<double>(velocities.size());
    state.counters["game_ms"] = 1e3 * game / runs;
    state.counters["raw_ms"] = 1e3 * raw / runs;
    state.counters["sim_over_wall"] = game > 0.0 ? simulated / game : 0.0;
    state.counters["raw_sim_over_wall"] = raw > 0.0 ? simulated / raw : 0.0;
    state.counters["of_ceiling"] = game > 0.0 ? raw / game : 0.0;
    // Box2D's own step time in each (its profile): what is left of game_ms is ours.
    state.counters["box2d_in_game_ms"] = box2dInGame / runs;
    state.counters["box2d_raw_ms"] = box2dRaw / runs;
}
BENCHMARK(Forest1Solve)->Arg(0)->Arg(1)->ArgName("banners")->UseManualTime()->Unit(benchmark::kMillisecond);

// Level load, cold: a fresh engine (registry, systems, no template read yet) loads the level
// and runs its first frame, as the first level of a run; the files come from the OS cache.
// Headless, nothing is drawn, so only each picture's size is read. Warm: the same engine
// loads it again (templates cached, the old level torn down), as the next level of a run.
// drawn:1 does the same with a software render target, as with a window or a screenshot:
// then every picture the level shows is decoded on the cold load.
void Forest1Load(benchmark::State& state) {
    quiet();
    const bool warm = state.range(0) != 0;
    const bool drawn = state.range(1) != 0;
    auto fresh = [drawn] {
        auto made = std::make_unique<HeadlessLevel>();
        std::string error;
        if (drawn && !made->engine().system<engine::RenderSystem>()->useSoftwareTarget(error)) {
            throw std::runtime_error(error);
        }
        return made;
    };
    std::unique_ptr<HeadlessLevel> level;
    if (warm) {
        level = fresh();
        level->start(kLevel);
    }
    std::uint64_t news = 0;
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            level.reset();
            level = fresh();
            state.ResumeTiming();
        }
        heap::AllocationScope scope;
        Clock::time_point t0 = Clock::now();
        level->start(kLevel);
        state.SetIterationTime(seconds(Clock::now() - t0));
        news += scope.count();
    }
    state.counters["allocs_per_load"] = static_cast<double>(news) / static_cast<double>(state.iterations());
    state.SetLabel(std::string(warm ? "warm" : "cold") + (drawn ? ", drawn" : ""));
}
BENCHMARK(Forest1Load)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"warm", "drawn"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Steady-state frames of Forest1 after four seconds of warm-up, in the phases a player goes
// through without touching a key or a door: standing for a second, then running back and
// forth between the ice character and the fire key for four, jumping every 0.75 s. With
// banners:1 the ad system also asks for a new banner every 15 s as shipped (a log line and the
// host's JSON answers); banners:0 leaves that out, so what remains is the level's own frame.
void Forest1Frames(benchmark::State& state) {
    quiet();
    HeadlessLevel level;
    level.start(kLevel);
    if (state.range(0) == 0) level.ads().bannerRefreshMaxTime = 1e9f;
    packages::VirtualJoystick& joystick = level.joystick();
    int frame = 0;
    float direction = 1.0f;
    auto drive = [&] {
        const int phase = frame++ % 300;
        const float x = game::FireController::instance()->transform().position().x;
        if (x > 6.0f) direction = -1.0f;
        if (x < 3.8f) direction = 1.0f;
        joystick.setScriptedAxis(packages::Axis::Horizontal, phase < 60 ? 0.0f : direction);
        joystick.setScriptedAxis(packages::Axis::Jump, phase >= 60 && phase % 45 == 0 ? 1.0f : 0.0f);
    };
    for (int i = 0; i < 240; ++i) {
        drive();
        level.frame();
    }
    std::uint64_t news = 0;
    std::uint64_t mallocs = 0;
    std::uint64_t allocatingFrames = 0;
    for (auto _ : state) {
        drive();
        heap::AllocationScope scope;
        heap::MallocScope mallocScope;
        level.frame();
        const std::uint64_t made = scope.count();
        news += made;
        allocatingFrames += made > 0 ? 1 : 0;
        mallocs += mallocScope.count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(news) / frames;
    state.counters["allocating_frames_per_min"] = 3600.0 * static_cast<double>(allocatingFrames) / frames;
    if (heap::countsAllocations()) state.counters["mallocs_per_frame"] = static_cast<double>(mallocs) / frames;
    state.counters["us_per_frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Forest1Frames)->Arg(0)->Arg(1)->ArgName("banners")->Unit(benchmark::kMicrosecond);

}  // namespace
