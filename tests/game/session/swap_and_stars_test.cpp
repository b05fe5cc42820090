/*
 * Steps a swap button through an engine one frame at a time, and drives a star counter by plain
 * calls with no engine. The button's state is read after each step, so every expected value is one
 * frame's answer. The counter must hear of its pickups before they are taken, and knows them by
 * address alone.
 */
#include "game/session/star_counter.hpp"
#include "game/session/swap_button.hpp"

#include "engine/core/engine.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(SwapButton, PressHoldReleaseReadFrameByFrame) {
    engine::Engine engine;
    SwapButton& button = engine.createObject("swap").addComponent<SwapButton>();
    engine.step();
    std::vector<ButtonState> states;
    const bool held[] = {true, true, true, false, false, true, false};
    for (bool down : held) {
        down ? button.press() : button.release();
        engine.step();
        states.push_back(button.currentState());
    }
    using S = ButtonState;
    EXPECT_EQ(states, (std::vector<S>{S::PressedDown, S::Held, S::Held, S::Released, S::None, S::PressedDown, S::Released}));
    button.press();
    engine.step();
    // Pausing ends the press without any release() call, and the next frame reports it as
    // Released.
    button.applicationPaused();
    engine.step();
    EXPECT_EQ(button.currentState(), S::Released);
}

TEST(StarCounter, ThirdsEarnStarsAndEachPickupCountsOnce) {
    struct Case {
        int pickups;
        int taken;
        int stars;
    };
    // Whole thirds count: of 4 pickups, 1 gives 3/4 and no star, 2 give 6/4 and one, 3 give 9/4
    // and two.
    const Case cases[] = {{3, 1, 1}, {3, 2, 2}, {3, 3, 3}, {4, 1, 0}, {4, 2, 1}, {4, 3, 2}, {0, 0, 0}};
    for (const Case& item : cases) {
        SCOPED_TRACE(testing::Message() << item.taken << " of " << item.pickups);
        StarCounter counter;
        int ids[8];
        for (int i = 0; i < item.pickups; ++i) {
            counter.addPickup(&ids[i]);
            counter.addPickup(&ids[i]);  // enabled again: still one pickup
        }
        for (int i = 0; i < item.taken; ++i) {
            EXPECT_TRUE(counter.take(&ids[i]));
            EXPECT_FALSE(counter.take(&ids[i]));  // taken twice: counted once
        }
        EXPECT_EQ(counter.stars(), item.stars);
    }
    StarCounter empty;
    int stray = 0;
    EXPECT_FALSE(empty.take(&stray));  // a pickup the level never announced
    EXPECT_EQ(empty.stars(), 0);
}

}  // namespace
}  // namespace game
