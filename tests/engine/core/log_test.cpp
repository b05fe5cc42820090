/*
 * Checks that a LogCapture holds only lines logged during its lifetime, so it must exist before
 * the code being observed runs.
 */
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Log, CaptureSeesLinesOfItsLifetimeOnly) {
    log::info("before");
    LogCapture capture;
    log::warn("Store: {} is {}", "file", 3);
    EXPECT_TRUE(capture.contains("Store: file is 3", LogLevel::Warning));
    EXPECT_FALSE(capture.contains("before"));
    EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace engine
