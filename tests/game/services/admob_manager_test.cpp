// The rewarded-video completion step: the callback hears the outcome one frame later, and a
// video closed early shows its toast, but only when someone is listening.
#include "game/services/admob_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace game {
namespace {

TEST(AdmobManager, CompletionTellsTheCallbackNextFrameAndToastsAnEarlyClose) {
    struct Case {
        bool listening;
        bool rewarded;
        bool toast;
    };
    const Case cases[] = {{true, true, false}, {true, false, true}, {false, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "listening " << c.listening << " rewarded " << c.rewarded);
        engine::Engine engine;
        std::optional<bool> heard;
        AdmobManager::onRewardClosed = c.listening ? std::function<void(bool)>([&](bool watched) { heard = watched; }) : nullptr;
        engine::LogCapture capture;
        AdmobManager::completeMethodRewardedVideo(c.rewarded);
        EXPECT_FALSE(heard) << "not in the same frame";
        engine.step();
        engine.step();  // the toast is posted on to the main thread in its turn
        EXPECT_EQ(heard.has_value(), c.listening);
        EXPECT_EQ(heard.value_or(c.rewarded), c.rewarded);
        EXPECT_EQ(capture.contains("Video Reward Not Completed"), c.toast);
        AdmobManager::onRewardClosed = nullptr;
    }
}

}  // namespace
}  // namespace game
