/*
 * Pages through the level selection, showing one page and its bullet at a time. Enabling it picks
 * the page from the saved unlock, and the two arrow operations move index_ by one. showPage() then
 * brings index_ back into range and updates the pages, bullets and arrows, so code that changes
 * index_ must call it afterwards.
 */
#include "game/meta/level_page.hpp"

#include "game/core/audio_manager.hpp"
#include "game/core/ui_manager.hpp"
#include "game/session/game_config.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"

#include <algorithm>

namespace game {

namespace {
void show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.get()) target->setActive(shown);
}

void click() {
    if (AudioManager* audio = AudioManager::tryInstance()) audio->shot("Click");
}
}  // namespace

void LevelPage::onEnable() {
    levelUnlock = GameConfig::current().levelUnlock();
    // Integer division picks the page. If a page held 20 levels, an unlock of 19 would give index
    // 0 and an unlock of 20 index 1, the page of level 21, which comes next. A negative unlock
    // counts as 0.
    index_ = std::min(max, std::max(levelUnlock, 0) / kLevelsPerPage);
    showPage();
}

void LevelPage::showPage() {
    const int pages = static_cast<int>(levelPages.size());
    if (pages == 0) return;
    // A saved unlock past the last page, a `max` beyond the list or a press past either end
    // lands on the nearest page there is.
    index_ = std::clamp(index_, 0, pages - 1);
    for (int i = 0; i < pages; ++i) {
        show(levelPages[static_cast<std::size_t>(i)], i == index_);
        // There may be fewer bullets than pages; pages beyond the list simply have none.
        if (i < static_cast<int>(bullets.size())) show(bullets[static_cast<std::size_t>(i)], i == index_);
    }
    // An arrow is hidden where it leads nowhere, so with a single page both are.
    show(buttonN, index_ + 1 != pages);
    show(buttonP, index_ != 0);
}

void LevelPage::btnNext() {
    click();
    ++index_;
    showPage();
}

void LevelPage::btnPreview() {
    click();
    --index_;
    showPage();
}

void LevelPage::onPressClose() {
    click();
    if (UIManager* pages = UIManager::tryInstance()) pages->showDefaultPage();
}

void registerLevelPage(engine::ComponentRegistry& registry) {
    registry.add<LevelPage>("LevelPage")
        .field("levelPages", &LevelPage::levelPages)
        .field("bullets", &LevelPage::bullets)
        .field("buttonN", &LevelPage::buttonN)
        .field("buttonP", &LevelPage::buttonP)
        .field("max", &LevelPage::max)
        .field("index_", &LevelPage::index_)
        .operation("btnNext", &LevelPage::btnNext)
        .operation("btnPreview", &LevelPage::btnPreview)
        .operation("OnPressClose", &LevelPage::onPressClose);
}

}  // namespace game
