// The first level played headless on the baked assets with the systems the game runs: once
// it is warm, frames of standing, running and jumping make no heap allocation. A frame that
// allocates is a hitch waiting to happen on a slow device, and easy to bring back unnoticed
// (a vector returned by value, a string key built from a literal, a copied callback).
#include "headless_game.hpp"
#include "allocation_counter.hpp"

#include "engine/core/log.hpp"
#include "game/characters/character_controller.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game {
namespace {

// The fire character paces between the ice character and its key, never reaching the key,
// the water or a door: a second of standing, then four of running, jumping every 0.75 s.
class Patrol {
public:
    explicit Patrol(packages::VirtualJoystick& joystick) : m_joystick(&joystick) {}

    void drive() {
        const int phase = m_frame++ % 300;
        const float x = FireController::instance()->transform().position().x;
        if (x > 6.0f) m_direction = -1.0f;
        if (x < 3.8f) m_direction = 1.0f;
        m_joystick->setScriptedAxis(packages::Axis::Horizontal, phase < 60 ? 0.0f : m_direction);
        m_joystick->setScriptedAxis(packages::Axis::Jump, phase >= 60 && phase % 45 == 0 ? 1.0f : 0.0f);
    }

private:
    packages::VirtualJoystick* m_joystick;
    int m_frame = 0;
    float m_direction = 1.0f;
};

TEST(LevelFrames, Forest1AllocatesNothingPerFrameOnceWarm) {
    if (!heap::countsAllocations()) GTEST_SKIP() << "sanitizer builds keep their own allocator";
    std::optional<std::filesystem::path> baked = testing::bakedAssets();
    ASSERT_TRUE(baked) << "no baked assets: build the emberfrost target";
    engine::Resources assets(*baked);
    engine::log::setConsoleLevel(engine::LogLevel::Error);

    testing::HeadlessGame game(assets);
    ASSERT_EQ(game.error(), "");
    const std::uint64_t beforeLoad = heap::allocationCount();
    ASSERT_TRUE(game.start("Forest1"));
    ASSERT_GT(heap::allocationCount(), beforeLoad) << "the counter does not see allocations";

    // The ad system asks for a new banner every 15 s: a log line and the host's answers as
    // JSON, heap work by design, every few hundred frames. It is kept out of these frames.
    game.ads().bannerRefreshMaxTime = 1e9f;

    Patrol patrol(game.joystick());
    constexpr int kWarmUpFrames = 300;  // one whole patrol: every state and list has been used
    for (int i = 0; i < kWarmUpFrames; ++i) {
        patrol.drive();
        game.frame();
    }

    // Two more patrols, counted frame by frame; the character must really run, turn and jump.
    constexpr int kFrames = 600;
    FireController& fire = *FireController::instance();
    std::vector<std::string> allocating;
    std::uint64_t total = 0;
    float left = fire.transform().position().x;
    float right = left;
    int turns = 0;
    int airborneFrames = 0;
    bool facing = fire.facingRight;
    for (int i = 0; i < kFrames; ++i) {
        patrol.drive();
        const std::uint64_t before = heap::allocationCount();
        game.frame();
        const std::uint64_t made = heap::allocationCount() - before;
        total += made;
        if (made > 0 && allocating.size() < 10) allocating.push_back("frame " + std::to_string(i) + ": " + std::to_string(made));
        const float x = fire.transform().position().x;
        left = std::min(left, x);
        right = std::max(right, x);
        turns += fire.facingRight != facing ? 1 : 0;
        facing = fire.facingRight;
        airborneFrames += fire.grounded ? 0 : 1;
    }
    EXPECT_EQ(total, 0u) << ::testing::PrintToString(allocating);
    EXPECT_FALSE(fire.dead);
    EXPECT_LT(left, 4.0f);
    EXPECT_GT(right, 5.8f);
    EXPECT_GE(turns, 4);
    EXPECT_GT(airborneFrames, 60);
}

}  // namespace
}  // namespace game
