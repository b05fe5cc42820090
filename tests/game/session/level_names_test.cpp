/*
 * Checks that level numbers and scene names convert both ways: 1 to 30 are Forest, 31 to 50 Frozen
 * and 51 to 70 Desert. Numbers outside that range give "Home", which has no level number of its
 * own.
 */
#include "game/session/level_names.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(LevelNames, NumbersAndScenesMapBothWays) {
    const std::pair<int, const char*> cases[] = {{1, "Forest1"},  {30, "Forest30"}, {31, "Frozen1"}, {50, "Frozen20"},
                                                 {51, "Desert1"}, {70, "Desert20"}, {71, "Home"},    {0, "Home"},
                                                 {-3, "Home"}};
    for (const auto& [level, scene] : cases) {
        SCOPED_TRACE(level);
        EXPECT_EQ(sceneNameForLevel(level), scene);
        if (level >= 1 && level <= kLevelCount) {
            EXPECT_EQ(levelForSceneName(scene), level);
        }
    }
    // Near misses must be refused, including a leading zero, trailing letters and the wrong case.
    for (const char* notALevel : {"Home", "Forest0", "Forest31", "Frozen21", "Desert", "Forest01", "Forest1x", "forest1"}) {
        SCOPED_TRACE(notALevel);
        EXPECT_FALSE(levelForSceneName(notALevel));
    }
}

}  // namespace
}  // namespace game
