/*
 * Counters that show the gold or a pet stock saved in GameConfig. An enabled counter redraws on
 * the UpdateCoin event; refreshAll() reaches the enabled ones without it, through s_live. awake()
 * enters a counter in that list and onDestroy() takes it out, while onEnable() and onDisable()
 * pair the event listener.
 */
#include "game/meta/text_data.hpp"

#include "game/meta/number_text.hpp"
#include "game/session/game_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/ui/text.hpp"

#include <algorithm>

namespace game {

void TextData::refreshAll() {
    std::erase_if(s_live, [](const engine::Ref<TextData>& entry) { return !entry; });
    // A copy: a redraw may enable or destroy other counters.
    std::vector<engine::Ref<TextData>> live = s_live;
    for (const auto& entry : live) {
        // Tested again for each entry, as an earlier redraw may have destroyed or disabled it.
        if (entry && entry->isActiveAndEnabled()) entry->updateData();
    }
}

void TextData::awake() {
    s_instance = this;
    std::erase_if(s_live, [](const engine::Ref<TextData>& entry) { return !entry; });
    s_live.push_back(this);
}

void TextData::onEnable() {
    EventBus::instance().registerListener(EventId::UpdateCoin, this, &TextData::onCoinChanged);
    m_listening = true;
    // Changes made while the counter was disabled went unheard, so it catches up here.
    updateData();
}

void TextData::onDisable() {
    if (!m_listening) return;
    m_listening = false;
    // A scene change clears the whole bus before the old scene's labels go: nothing to remove.
    if (EventBus::instance().listenerCount(EventId::UpdateCoin) == 0) return;
    EventBus::instance().removeListener(EventId::UpdateCoin, this, &TextData::onCoinChanged);
}

void TextData::onDestroy() {
    std::erase_if(s_live, [this](const engine::Ref<TextData>& entry) { return !entry || entry.get() == this; });
}

void TextData::onCoinChanged(engine::Component*, const EventParameter&) {
    updateData();
}

engine::Text* TextData::label() {
    // Without a text set in the scene, the one on the same object is found and kept for later
    // calls.
    if (!textData) textData = getComponent<engine::Text>();
    return textData.get();
}

void TextData::updateData() {
    engine::Text* text = label();
    if (!text) return;
    GameConfig config = GameConfig::current();
    switch (dataType) {
    case DataType::Gold: text->setText(toKMB(config.gold())); break;
    case DataType::PetI: text->setText(toPlus(config.petIce())); break;
    case DataType::PetF: text->setText(toPlus(config.petFire())); break;
    }
}

void registerTextData(engine::ComponentRegistry& registry) {
    registry.add<TextData>("TextData")
        .field("textData", &TextData::textData)
        .field("dataType", &TextData::dataType)
        .operation("UpdateData", &TextData::updateData);
}

}  // namespace game
