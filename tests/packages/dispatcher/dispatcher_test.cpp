/*
 * Queues tasks from a worker thread and checks that they wait for the engine's next step, which
 * runs them in order on the stepping thread.
 */
#include "packages/dispatcher/dispatcher.hpp"

#include "engine/core/engine.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace packages {
namespace {

TEST(Dispatcher, TasksFromOtherThreadsRunOnTheMainThreadNextFrameInOrder) {
    engine::Engine engine;
    std::vector<int> order;
    std::thread::id ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            Dispatcher::runOnMainThread([&order, &ranOn, i] {
                order.push_back(i);
                ranOn = std::this_thread::get_id();
            });
        }
    });
    // Joining first means all three tasks are queued before the step.
    worker.join();
    EXPECT_TRUE(order.empty());
    engine.step();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace packages
