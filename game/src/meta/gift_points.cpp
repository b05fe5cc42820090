/*
 * Keeps the gift box points and opened flags in the store and pays gold for a box once enough
 * points are collected. Opening a box does not spend points; the last box ends the round by
 * clearing the points and all flags.
 */
#include "game/meta/gift_points.hpp"

#include "game/meta/home_keys.hpp"
#include "game/session/game_config.hpp"

#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

#include <algorithm>

namespace game {
namespace {

bool validBox(int box) { return box >= 0 && box < GiftPoints::kBoxCount; }

}  // namespace

std::string GiftPoints::boxKey(int box) {
    return std::string(home_keys::kBoxOpenedPrefix) + std::to_string(box);
}

int GiftPoints::points(const engine::KeyValueStore& store) {
    return std::max(0, store.getInt(home_keys::kPoint, 0));
}

float GiftPoints::barFill(const engine::KeyValueStore& store) {
    return std::clamp(static_cast<float>(points(store)) / static_cast<float>(kBarPoints), 0.0f, 1.0f);
}

bool GiftPoints::opened(const engine::KeyValueStore& store, int box) {
    // An unknown box counts as opened, so ready() stops before it indexes kBoxes with it.
    return !validBox(box) || store.getInt(boxKey(box), 0) != 0;
}

bool GiftPoints::ready(const engine::KeyValueStore& store, int box) {
    return !opened(store, box) && points(store) >= kBoxes[static_cast<std::size_t>(box)].pointsNeeded;
}

int GiftPoints::open(engine::KeyValueStore& store, int box) {
    if (!validBox(box)) {
        engine::log::warn("Gift boxes: there is no box {} (0..{})", box, kBoxCount - 1);
        return 0;
    }
    if (!ready(store, box)) return 0;
    const GiftBox& reward = kBoxes[static_cast<std::size_t>(box)];
    GameConfig config(store);
    config.setGold(config.gold() + static_cast<float>(reward.gold));
    // The reset already clears this box's flag, and setting it to 1 afterwards would keep the last
    // box closed in the next round.
    if (box == kBoxCount - 1) reset(store);
    else store.setInt(boxKey(box), 1);
    store.flush();
    engine::log::info("Gift boxes: box {} opened, +{} gold", box, reward.gold);
    return reward.gold;
}

// Leaves flushing to the caller, so open() can save the gold and the reset together.
void GiftPoints::reset(engine::KeyValueStore& store) {
    store.setInt(home_keys::kPoint, 0);
    for (int box = 0; box < kBoxCount; ++box) store.setInt(boxKey(box), 0);
}

}  // namespace game
