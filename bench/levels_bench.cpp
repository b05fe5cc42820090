// Whole-game figures over the shipped levels (any number of them), headless as
// `emberfrost --headless --level NAME --solve` runs them:
//   LevelsPlay         - the solutions of the first ten levels of scenes/build.json, each
//                        replayed three times in fresh engines after one recorded run. Per level:
//                        sim_over_wall (simulated seconds per wall second, target >= 1000),
//                        of_ceiling (game speed over raw Box2D stepping a copy of the level's
//                        world for the same steps, target >= 0.6) and step_ratio (the engine's
//                        whole physics step over that raw stepping, target <= 1.3); the
//                        counters are the medians over the levels, with the worst alongside.
//   LargestLevelLoad   - the level whose map has the most tiles and objects, from its map to
//                        its first frame in a fresh engine (cold), headless (drawn:0) and with
//                        a software target (drawn:1); median_ms (target <= 10).
//   BusiestLevelFrame  - the level drawing the most pictures in its first frame, one software
//                        1280x720 frame of it against plain SDL replaying the same draw list:
//                        ms_per_frame (target <= 4), ratio (target <= 1.2), allocs_per_frame.
#include "allocation_counter.hpp"
#include "level_harness.hpp"
#include "raw_replay.hpp"

#include "engine/render/render_system.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::HeadlessLevel;
using bench::seconds;

constexpr int kPlayedLevels = 10;
constexpr int kRetries = 3;
constexpr int kMaxFrames = 60 * 60 * 3;

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) text.append(" ");
        text.append(name);
    }
    return text;
}

struct LevelSpeed {
    double simOverWall = 0.0;
    double ofCeiling = 0.0;
    double stepRatio = 0.0;
};

// One level: a recorded run for the frames and the velocities, then the timed retries.
std::optional<LevelSpeed> playLevel(const std::string& level, std::string& error) {
    bench::VelocityRecorder* recorder = nullptr;
    std::vector<std::vector<bench::VelocityRecorder::Velocity>> velocities;
    int frames = 0;
    {
        HeadlessLevel recorded(&recorder);
        recorded.start(level);
        recorder->begin(engine::PhysicsWorld::of(recorded.engine()).nativeWorld());
        frames = recorded.solve(kMaxFrames);
        recorder->end();
        if (frames < 0) {
            error = level + ": the solution does not win";
            return std::nullopt;
        }
        velocities = std::move(recorder->steps);
    }
    double game = 0.0;
    double raw = 0.0;
    double simulated = 0.0;
    double physics = 0.0;
    for (int run = 0; run < kRetries; ++run) {
        // A fresh engine each time, so each run plays exactly as the recorded one did.
        HeadlessLevel played;
        played.start(level);
        bench::RawCopy copy(engine::PhysicsWorld::of(played.engine()).nativeWorld());
        const double startTime = played.engine().time().time();
        const double physicsBefore = played.physicsStepSeconds();
        Clock::time_point t0 = Clock::now();
        const int won = played.solve(kMaxFrames);
        Clock::time_point t1 = Clock::now();
        for (const auto& step : velocities) copy.step(step);
        Clock::time_point t2 = Clock::now();
        if (won < 0 || std::abs(won - frames) > 2) {
            error = level + ": the solution no longer wins the same way";
            return std::nullopt;
        }
        game += seconds(t1 - t0);
        raw += seconds(t2 - t1);
        simulated += played.engine().time().time() - startTime;
        physics += played.physicsStepSeconds() - physicsBefore;
    }
    LevelSpeed speed;
    speed.simOverWall = game > 0.0 ? simulated / game : 0.0;
    speed.ofCeiling = game > 0.0 ? raw / game : 0.0;
    speed.stepRatio = raw > 0.0 ? physics / raw : 0.0;
    return speed;
}

void LevelsPlay(benchmark::State& state) {
    bench::quiet();
    std::vector<std::string> levels = bench::shippedLevels();
    if (levels.size() > kPlayedLevels) levels.resize(kPlayedLevels);
    if (levels.empty()) {
        state.SkipWithError("no level with a map and a solution in scenes/build.json");
        return;
    }
    std::vector<double> simOverWall;
    std::vector<double> ofCeiling;
    std::vector<double> stepRatio;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        for (const std::string& level : levels) {
            std::string error;
            std::optional<LevelSpeed> speed = playLevel(level, error);
            if (!speed) {
                state.SkipWithError(error.c_str());
                return;
            }
            simOverWall.push_back(speed->simOverWall);
            ofCeiling.push_back(speed->ofCeiling);
            stepRatio.push_back(speed->stepRatio);
        }
        state.SetIterationTime(seconds(Clock::now() - t0));
    }
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["sim_over_wall"] = bench::median(simOverWall);
    state.counters["worst_sim_over_wall"] = *std::min_element(simOverWall.begin(), simOverWall.end());
    state.counters["of_ceiling"] = bench::median(ofCeiling);
    state.counters["worst_of_ceiling"] = *std::min_element(ofCeiling.begin(), ofCeiling.end());
    state.counters["step_ratio"] = bench::median(stepRatio);
    state.counters["worst_step_ratio"] = *std::max_element(stepRatio.begin(), stepRatio.end());
    state.SetLabel(joined(levels));
}
BENCHMARK(LevelsPlay)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

std::string largestLevel() {
    std::string largest;
    std::size_t most = 0;
    for (const std::string& level : bench::shippedLevels()) {
        const std::size_t size = bench::mapSize(level);
        if (size > most) {
            most = size;
            largest = level;
        }
    }
    return largest;
}

std::unique_ptr<HeadlessLevel> freshLevel(bool drawn) {
    auto made = std::make_unique<HeadlessLevel>();
    std::string error;
    if (drawn && !made->engine().system<engine::RenderSystem>()->useSoftwareTarget(error)) throw std::runtime_error(error);
    return made;
}

// Cold, as the first level of a run: a fresh engine (no template read yet) loads the level
// and runs its first frame; the files come from the OS cache.
void LargestLevelLoad(benchmark::State& state) {
    bench::quiet();
    const bool drawn = state.range(0) != 0;
    const std::string level = largestLevel();
    if (level.empty()) {
        state.SkipWithError("no level map reads");
        return;
    }
    freshLevel(drawn)->start(level);  // the files into the OS cache
    std::vector<double> loads;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<HeadlessLevel> played = freshLevel(drawn);
        state.ResumeTiming();
        Clock::time_point t0 = Clock::now();
        played->start(level);
        const double took = seconds(Clock::now() - t0);
        state.SetIterationTime(took);
        loads.push_back(1e3 * took);
        state.PauseTiming();
        played.reset();
        state.ResumeTiming();
    }
    state.counters["median_ms"] = bench::median(loads);
    state.counters["map_size"] = static_cast<double>(bench::mapSize(level));
    state.SetLabel(level + (drawn ? ", drawn" : ""));
}
BENCHMARK(LargestLevelLoad)->Arg(0)->Arg(1)->ArgName("drawn")->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

std::size_t drawnPictures(const engine::render_detail::DrawLog& list) {
    using Kind = engine::render_detail::DrawLog::Kind;
    return static_cast<std::size_t>(std::count_if(list.items.begin(), list.items.end(), [](const auto& item) {
        return item.kind == Kind::Quad || item.kind == Kind::Triangles;
    }));
}

void BusiestLevelFrame(benchmark::State& state) {
    bench::quiet();
    std::string busiest;
    std::size_t most = 0;
    for (const std::string& level : bench::shippedLevels()) {
        std::unique_ptr<HeadlessLevel> played = freshLevel(true);
        played->start(level);
        engine::render_detail::DrawLog list;
        engine::RenderSystem& render = *played->engine().system<engine::RenderSystem>();
        render.recordDrawing(&list);
        render.drawFrame();
        render.recordDrawing(nullptr);
        if (drawnPictures(list) > most) {
            most = drawnPictures(list);
            busiest = level;
        }
    }
    if (busiest.empty()) {
        state.SkipWithError("no level draws anything");
        return;
    }
    std::unique_ptr<HeadlessLevel> played = freshLevel(true);
    played->start(busiest);
    engine::RenderSystem& render = *played->engine().system<engine::RenderSystem>();
    for (int i = 0; i < 3; ++i) render.drawFrame();  // pictures decoded, copies made, buffers grown
    engine::render_detail::DrawLog list;
    render.recordDrawing(&list);
    render.drawFrame();
    render.recordDrawing(nullptr);
    bench::RawReplay raw(list);
    raw.draw();

    Clock::duration oursTime{};
    Clock::duration rawTime{};
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        heap::AllocationScope scope;
        Clock::time_point start = Clock::now();
        render.drawFrame();
        Clock::time_point middle = Clock::now();
        allocations += scope.count();
        raw.draw();
        rawTime += Clock::now() - middle;
        oursTime += middle - start;
    }
    const double frames = static_cast<double>(state.iterations());
    const double oursMs = 1e3 * seconds(oursTime) / frames;
    const double rawMs = 1e3 * seconds(rawTime) / frames;
    state.counters["pictures"] = static_cast<double>(most);
    state.counters["ms_per_frame"] = oursMs;
    state.counters["raw_ms_per_frame"] = rawMs;
    state.counters["ratio"] = rawMs > 0 ? oursMs / rawMs : 0.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.SetLabel(busiest);
}
BENCHMARK(BusiestLevelFrame)->Unit(benchmark::kMillisecond);

}  // namespace
