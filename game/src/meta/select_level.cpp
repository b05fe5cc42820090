/*
 * Represents one level's button on the level selection: it shows whether the level is locked and
 * how many stars it earned, and on a press stores the choice and opens the ready page. Display and
 * press both derive the lock from GameConfig's levelUnlock, so the two tests must stay in step.
 */
#include "game/meta/select_level.hpp"

#include "game/core/audio_manager.hpp"
#include "game/core/ui_manager.hpp"
#include "game/session/game_config.hpp"
#include "game/session/level_names.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

#include <string>

namespace game {

namespace {
void show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.get()) target->setActive(shown);
}
}  // namespace

void SelectLevel::start() {
    refresh();
}

// With levelUnlock() at 3, level 3 shows starObj, level 4 shows neither object because it is open
// but next in line, and level 5 shows the lock. Stars fill up from the first: a result of 2 shows
// star1 and star2.
void SelectLevel::refresh() {
    GameConfig config = GameConfig::current();
    const int unlock = config.levelUnlock();
    show(lockObj, unlock + 1 < level);
    show(starObj, level < unlock + 1);
    const int stars = config.starLevel(sceneNameForLevel(level));
    show(star1, stars > 0);
    show(star2, stars > 1);
    show(star3, stars > 2);
}

// Changes only the number and its label; the lock and star objects follow at the next refresh,
// which start() runs.
void SelectLevel::init(int levelIndex) {
    level = levelIndex;
    updateId();
}

void SelectLevel::updateId() {
    if (lvText) lvText->setText(std::to_string(level));
}

void SelectLevel::selectLv() {
    if (AudioManager* audio = AudioManager::tryInstance()) audio->shot("Click");
    GameConfig config = GameConfig::current();
    if (config.levelUnlock() + 1 < level) return;
    // The lock test lets low numbers through, so a level of 0 or below is caught here before a
    // scene name is made from it.
    if (level < 1 || level > kLevelCount) {
        engine::log::warn("selectLevel: {} is no level", level);
        return;
    }
    // The choice must be stored before the page opens, because ReadyPanel reads the scene and
    // level from GameConfig.
    config.setCurrentScene(sceneNameForLevel(level));
    config.setCurrentLevel(level);
    config.setCurrentLevelId(level);
    if (UIManager* pages = UIManager::tryInstance()) {
        pages->showPage(kReadyPage, false);
    } else {
        engine::log::warn("selectLevel: no page switcher to open {}", kReadyPage);
    }
}

void registerSelectLevel(engine::ComponentRegistry& registry) {
    registry.add<SelectLevel>("selectLevel")
        .field("button", &SelectLevel::button)
        .field("lockObj", &SelectLevel::lockObj)
        .field("starObj", &SelectLevel::starObj)
        .field("lvText", &SelectLevel::lvText)
        .field("star1", &SelectLevel::star1)
        .field("star2", &SelectLevel::star2)
        .field("star3", &SelectLevel::star3)
        .field("level", &SelectLevel::level)
        .operation("Init", &SelectLevel::init)
        .operation("UpdateID", &SelectLevel::updateId)
        .operation("selectLV", &SelectLevel::selectLv);
}

}  // namespace game
