/*
 * Drives the panel shown before a level starts: it displays the chosen level, the stamina cost and
 * the marks of owned pets, and starts the level when play is pressed. Enabling fills in the texts
 * and subscribes to UpdateCoin, whose handler redraws the pet marks; disabling unsubscribes. A
 * play press checks that the chosen scene can load, takes the stamina, announces the change and
 * hands the scene to SceneChanges.
 */
#include "game/meta/ready_panel.hpp"

#include "game/core/audio_manager.hpp"
#include "game/core/ui_manager.hpp"
#include "game/localization/localization.hpp"
#include "game/meta/scene_changes.hpp"
#include "game/services/ad_requests.hpp"
#include "game/services/toast_manager.hpp"
#include "game/session/game_config.hpp"
#include "game/session/level_names.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "packages/lives/lives_manager.hpp"

#include <string>

namespace game {

namespace {
void show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.get()) target->setActive(shown);
}

void showPage(const char* page) {
    if (UIManager* pages = UIManager::tryInstance()) {
        pages->showPage(page, false);
    } else {
        engine::log::warn("ReadyPanel: no page switcher to open {}", page);
    }
}
}  // namespace

// Everything is read afresh on each enabling, so a level chosen while the panel was hidden shows
// up here. The listener registered here must be removed in onDisable with the same event, object
// and method.
void ReadyPanel::onEnable() {
    show(BackButton, isReadPanel());
    if (costText) costText->setText(translateFormat(kCostPattern, {std::to_string(GameConfig::kStaminaCost)}));
    if (levelText) levelText->setText(translateFormat(kLevelPattern, {std::to_string(GameConfig::current().currentLevel())}));
    EventBus::instance().registerListener(EventId::UpdateCoin, this, &ReadyPanel::petsChanged);
    activePet();
    // Preselects the play button for input that moves a selection instead of a pointer; skipped
    // when there is no UI system or no button.
    if (auto* ui = engine().system<engine::UiSystem>(); ui && playButton) ui->setSelected(playButton.get());
}

void ReadyPanel::onDisable() {
    EventBus::instance().removeListener(EventId::UpdateCoin, this, &ReadyPanel::petsChanged);
}

void ReadyPanel::petsChanged(engine::Component*, const EventParameter&) {
    activePet();
}

// Sets both marks outright instead of toggling them, so it can run any number of times, from
// onEnable, from the event or as a registered operation.
void ReadyPanel::activePet() {
    GameConfig config = GameConfig::current();
    show(petFireMark, config.hasPetFire());
    show(petIceMark, config.hasPetIce());
}

void ReadyPanel::onPressPlayButton() {
    // A press during a running scene change is dropped before anything is paid, so a double press
    // cannot take stamina twice.
    if (SceneChanges::isLoading()) return;
    AdRequests& ads = adRequests();
    ads.requestNativeInterstitialAd(nullptr);
    ads.closePatchAd(ad_positions::kPatch2);
    ads.showBanner(ad_positions::kBanner1);

    GameConfig config = GameConfig::current();
    std::string scene = config.currentScene();
    // Stamina is only taken for a level that can load: "Home" (nothing chosen yet) or a level
    // missing from this build would cost a life and go nowhere.
    if (!levelForSceneName(scene) || !engine().hasScene(scene)) {
        engine::log::warn("ReadyPanel: '{}' is no level of this build; nothing started", scene);
        ToastMgr::show(kLevelMissing);
        return;
    }
    packages::LivesManager* lives = livesManager.get();
    if (!lives) engine::log::error("ReadyPanel: no stamina store set");
    // A missing store is handled like too little stamina: the player gets the same message and the
    // refill page, and the level does not start. The null test must come first, since consumeLives
    // is called through the pointer.
    if (!lives || !lives->consumeLives(GameConfig::kStaminaCost)) {
        ToastMgr::show(kNoStamina);
        showPage(kRefillPage);
        return;
    }
    // Posted only after the stamina was taken, so listeners read the new state. This panel listens
    // to the same event itself.
    EventBus::instance().post(EventId::UpdateCoin, this);
    engine::log::info("{}", scene);
    if (SceneChanges::isLoading()) return;
    setReadPanel(true);
    SceneChanges::loadScene(scene, "");
}

void ReadyPanel::onPressClose() {
    if (AudioManager* audio = AudioManager::tryInstance()) audio->shot("Click");
    if (UIManager* pages = UIManager::tryInstance()) pages->showDefaultPage();
}

void registerReadyPanel(engine::ComponentRegistry& registry) {
    registry.add<ReadyPanel>("LevelInfo")
        .field("livesManager", &ReadyPanel::livesManager)
        .field("levelText", &ReadyPanel::levelText)
        .field("costText", &ReadyPanel::costText)
        .field("BackButton", &ReadyPanel::BackButton)
        .field("petFireMark", &ReadyPanel::petFireMark)
        .field("petIceMark", &ReadyPanel::petIceMark)
        .field("playButton", &ReadyPanel::playButton)
        .operation("OnPressPlayButton", &ReadyPanel::onPressPlayButton)
        .operation("OnPressClose", &ReadyPanel::onPressClose)
        .operation("ActivePet", &ReadyPanel::activePet);
}

}  // namespace game
