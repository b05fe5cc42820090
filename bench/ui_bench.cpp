// One software-rendered 1280x720 frame of a UI page with 40 widgets, each with text: 16
// buttons with labels, 8 toggles with labels, 8 sliders with value labels and 8 plain texts
// (Chinese and Latin, a third outlined), over a full-screen backdrop. Counters:
// ms_per_frame (the whole engine frame: UI layout, pointer dispatch and drawing), and
// allocs_per_frame (target 0: texts are rendered once and drawn from their images). A
// second benchmark changes one label every frame, to show what a re-rendered text costs.
#include "allocation_counter.hpp"
#include "ui_page.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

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
    const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    state.counters["ms_per_frame"] = elapsed / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

// A steady page: nothing changes, so no text is rendered again.
void uiPageFrame(benchmark::State& state) {
    bench::UiPage page;
    page.warmUp();
    measure(state, [&] { page.frame(); });
}
BENCHMARK(uiPageFrame)->Unit(benchmark::kMillisecond);

// The same page with one label showing a new number every frame (a score or a timer).
void uiPageWithChangingLabel(benchmark::State& state) {
    bench::UiPage page;
    page.warmUp();
    int count = 0;
    measure(state, [&] {
        page.changing->text = "得分 Score " + std::to_string(++count % 1000);
        page.frame();
    });
}
BENCHMARK(uiPageWithChangingLabel)->Unit(benchmark::kMillisecond);

}  // namespace
