#pragma once
// Points from daily quests and the four gift boxes they open, over the save store. A box opens
// once its points are reached and pays its gold; opening the last box starts the points and
// all four boxes over. The points bar is full at 50.
#include <array>
#include <string>

namespace engine {
class KeyValueStore;
}

namespace game {

struct GiftBox {
    int pointsNeeded;
    int gold;
};

class GiftPoints {
public:
    static constexpr std::array<GiftBox, 4> kBoxes{{{8, 1000}, {15, 2000}, {30, 3000}, {45, 5000}}};
    static constexpr int kBoxCount = static_cast<int>(kBoxes.size());
    static constexpr int kBarPoints = 50;

    /// "boxQua" followed by the index.
    static std::string boxKey(int box);

    /// "point", never below 0.
    static int points(const engine::KeyValueStore& store);
    /// The bar's fill, points / 50, within 0..1.
    static float barFill(const engine::KeyValueStore& store);
    /// True once the box has been opened in this cycle. An index outside 0..3 reads as opened.
    static bool opened(const engine::KeyValueStore& store, int box);
    /// Not opened yet and its points reached.
    static bool ready(const engine::KeyValueStore& store, int box);

    /// Opens a ready box: adds its gold, marks it opened (the last box resets the cycle
    /// instead) and flushes once. Returns the gold paid, 0 when the box is not ready (or the
    /// index is outside 0..3, which is logged); nothing changes then.
    static int open(engine::KeyValueStore& store, int box);

    /// "point" = 0 and every box closed again (not flushed).
    static void reset(engine::KeyValueStore& store);
};

}  // namespace game
