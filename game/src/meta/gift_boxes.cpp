/*
 * Handles presses on the gift boxes of the daily window. hopQua() lets GiftPoints decide and pay,
 * then updates the points panel, shows the reward panel with the same index and announces the new
 * gold; okPanelBox() closes that panel.
 */
#include "game/meta/gift_boxes.hpp"

#include "game/core/event_bus.hpp"
#include "game/meta/daily_panel.hpp"
#include "game/meta/gift_points.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"

namespace game {
namespace {

engine::GameObject* panelAt(const std::vector<engine::Ref<engine::GameObject>>& panels, int index) {
    if (index < 0 || index >= static_cast<int>(panels.size())) return nullptr;
    return panels[static_cast<std::size_t>(index)].get();
}

}  // namespace

void GiftBoxes::hopQua(int index) {
    // Zero means nothing was paid: an unknown index, a box already opened or too few points. The
    // screen then stays as it is.
    if (GiftPoints::open(engine().store(), index) == 0) return;
    if (DailyPanel* panel = DailyPanel::tryInstance()) panel->refreshPoints();
    if (engine::GameObject* reward = panelAt(panelbox, index)) reward->setActive(true);
    EventBus::instance().post(EventId::UpdateCoin, this);
}

void GiftBoxes::okPanelBox(int index) {
    if (engine::GameObject* reward = panelAt(panelbox, index)) reward->setActive(false);
}

void registerGiftBoxes(engine::ComponentRegistry& registry) {
    registry.add<GiftBoxes>("GiftBoxes")
        .field("panelbox", &GiftBoxes::panelbox)
        .operation("hopQua", &GiftBoxes::hopQua)
        .operation("okPanelBox", &GiftBoxes::okPanelBox);
}

}  // namespace game
