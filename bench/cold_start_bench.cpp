// Cold start: the game binary run as a player's launch would run it, headless, from process
// start until its first Home frame has run and it has exited (`emberfrost --headless --scene
// Home --frames 1`), on a data folder that already holds a store. Counters: start_ms, the
// wall time of one launch (target <= 100 ms), and peak_rss_mb, the largest resident set any
// launch reached (target <= 60 MB); each goal is printed beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr double kGoalMilliseconds = 100.0;
constexpr double kGoalMegabytes = 60.0;

struct Launch {
    bool ok = false;
    double seconds = 0.0;
    long peakKilobytes = 0;
    std::string error;
};

// One run of the binary with its output thrown away; wait4 gives the child's own peak RSS.
Launch launch(const std::string& binary, const std::filesystem::path& dataDir) {
    Launch result;
    std::vector<std::string> words = {binary, "--headless", "--scene", "Home", "--frames", "1", "--data-dir", dataDir.string()};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        result.error = "cannot start " + binary;
        return result;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        result.error = "lost the launched game";
        return result;
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    result.peakKilobytes = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.error = "the game did not reach Home (exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
        return result;
    }
    result.ok = true;
    return result;
}

void ColdStartToHome(benchmark::State& state) {
    const std::string binary = EMBERFROST_BINARY;
    std::error_code ignored;
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("emberfrost-cold-start-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir, ignored);
    // The first launch makes the store, as an installed game's first start once did.
    if (Launch first = launch(binary, dataDir); !first.ok) {
        state.SkipWithError(first.error.c_str());
        std::filesystem::remove_all(dataDir, ignored);
        return;
    }
    long peak = 0;
    double total = 0.0;
    for (auto _ : state) {
        Launch run = launch(binary, dataDir);
        if (!run.ok) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        total += run.seconds;
        peak = std::max(peak, run.peakKilobytes);
    }
    std::filesystem::remove_all(dataDir, ignored);
    const auto launches = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["start_ms"] = 1e3 * total / launches;
    state.counters["goal_ms"] = kGoalMilliseconds;
    state.counters["peak_rss_mb"] = static_cast<double>(peak) / 1024.0;
    state.counters["goal_rss_mb"] = kGoalMegabytes;
}
BENCHMARK(ColdStartToHome)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
