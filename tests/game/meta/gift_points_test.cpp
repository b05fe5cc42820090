/*
 * Checks the gift boxes: which point totals open which box, what each pays in gold and how full
 * the points bar is. Every test puts points, and box flags where they matter, into an in-memory
 * store, calls GiftPoints with that store and compares the returned or stored values. Opening box
 * 3 is the special case, since it ends the round by resetting the points and all four flags.
 */
#include "game/meta/gift_points.hpp"

#include "game/meta/home_keys.hpp"
#include "game/session/game_config.hpp"

#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

#include <gtest/gtest.h>

#include <array>

namespace game {
namespace {

TEST(GiftPoints, BoxesOpenAtTheirThresholdsOnce) {
    struct Case {
        const char* name;
        int points;
        std::array<int, 4> opened;  // saved before
        int box;
        int gold;
        int pointsAfter;
        std::array<int, 4> openedAfter;
    };
    // The rows sit on both sides of the thresholds: 7 points leave box 0 shut and 8 open it, 44
    // open box 2 but not box 3, which takes 45. Boxes 0 to 2 leave the points as they were.
    const Case cases[] = {
        {"box 0 at 8", 8, {0, 0, 0, 0}, 0, 1000, 8, {1, 0, 0, 0}},
        {"box 0 below 8", 7, {0, 0, 0, 0}, 0, 0, 7, {0, 0, 0, 0}},
        {"box 1 at 15", 15, {1, 0, 0, 0}, 1, 2000, 15, {1, 1, 0, 0}},
        {"box 2 at 44", 44, {1, 1, 0, 0}, 2, 3000, 44, {1, 1, 1, 0}},
        {"box 3 at 44 is refused", 44, {1, 1, 1, 0}, 3, 0, 44, {1, 1, 1, 0}},
        {"box 3 at 45 pays and starts over", 45, {1, 1, 1, 0}, 3, 5000, 0, {0, 0, 0, 0}},
        {"box 3 first, at 45, still starts over", 45, {0, 0, 0, 0}, 3, 5000, 0, {0, 0, 0, 0}},
        {"an opened box pays nothing", 30, {0, 0, 1, 0}, 2, 0, 30, {0, 0, 1, 0}},
        {"no box 4", 50, {0, 0, 0, 0}, 4, 0, 50, {0, 0, 0, 0}},
        {"no box -1", 50, {0, 0, 0, 0}, -1, 0, 50, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
        store->setInt(home_keys::kPoint, c.points);
        for (int i = 0; i < 4; ++i) store->setInt(GiftPoints::boxKey(i), c.opened[static_cast<std::size_t>(i)]);
        // Starting from 10 shows that the pay is added to the balance: box 1 must end at 2010.
        GameConfig(*store).setGold(10.0f);
        // Without this flush the setup's own writes would still be pending and fail the last check
        // of the loop.
        store->flush();

        EXPECT_EQ(GiftPoints::open(*store, c.box), c.gold);
        EXPECT_FLOAT_EQ(GameConfig(*store).gold(), 10.0f + static_cast<float>(c.gold));
        EXPECT_EQ(GiftPoints::points(*store), c.pointsAfter);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(store->getInt(GiftPoints::boxKey(i)), c.openedAfter[static_cast<std::size_t>(i)]) << "box " << i;
        }
        // A paid box is durable at once; a refusal writes nothing.
        EXPECT_FALSE(store->hasPendingChanges());
    }
}

TEST(GiftPoints, ThePointsBarIsFullAtFifty) {
    // The fill is points / 50 held within 0 and 1: 44 / 50 = 0.88, while 80 stops at 1 and -5 at
    // 0.
    const std::pair<int, float> cases[] = {{0, 0.0f}, {25, 0.5f}, {44, 0.88f}, {50, 1.0f}, {80, 1.0f}, {-5, 0.0f}};
    for (auto [points, fill] : cases) {
        SCOPED_TRACE(points);
        std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
        store->setInt(home_keys::kPoint, points);
        EXPECT_FLOAT_EQ(GiftPoints::barFill(*store), fill);
    }
}

TEST(GiftPoints, ReadyNeedsThePointsAndAClosedBox) {
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    store->setInt(home_keys::kPoint, 30);
    store->setInt(GiftPoints::boxKey(1), 1);
    EXPECT_TRUE(GiftPoints::ready(*store, 0));
    EXPECT_FALSE(GiftPoints::ready(*store, 1));  // opened
    EXPECT_TRUE(GiftPoints::ready(*store, 2));
    EXPECT_FALSE(GiftPoints::ready(*store, 3));  // 45 needed
    engine::LogCapture capture;
    EXPECT_EQ(GiftPoints::open(*store, 7), 0);
    EXPECT_TRUE(capture.contains("no box 7", engine::LogLevel::Warning));
}

}  // namespace
}  // namespace game
