/*
 * Holds two components: one shows the previews of the pets the player has, the other handles the
 * buttons of the out-of-stamina popup. SelectPet redraws when enabled and on each UpdateCoin
 * event, and passes the same two flags to the shop if one exists. The popup either hides itself or
 * leaves for the scene at build index 1.
 */
#include "game/meta/select_pet.hpp"

#include "game/meta/scene_changes.hpp"
#include "game/meta/shop_in_game.hpp"
#include "game/session/game_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"

#include <string>

namespace game {
namespace {

void show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.get()) target->setActive(shown);
}

}  // namespace

void SelectPet::awake() {
    // Either preview may be unset, so each is tested before it is scaled.
    for (engine::GameObject* preview : {PetF.get(), PetI.get()}) {
        if (preview) preview->transform().setLocalScale({kPreviewScale, kPreviewScale, 0.0f});
    }
}

void SelectPet::onEnable() {
    EventBus::instance().registerListener(EventId::UpdateCoin, this, &SelectPet::coinsChanged);
    showActivePets();
}

void SelectPet::onDisable() {
    EventBus::instance().removeListener(EventId::UpdateCoin, this, &SelectPet::coinsChanged);
}

void SelectPet::coinsChanged(engine::Component*, const EventParameter&) {
    showActivePets();
}

// Reads ownership once and uses it for both the previews and the shop, so the two cannot disagree.
// Without a shop only the previews are updated.
void SelectPet::showActivePets() {
    GameConfig config = GameConfig::current();
    const bool fire = config.hasPetFire();
    const bool ice = config.hasPetIce();
    show(PetF, fire);
    show(PetI, ice);
    if (ShopInGame* shop = ShopInGame::tryInstance()) {
        shop->activeSelectPetF(fire);
        shop->activeSelectPetI(ice);
    }
}

void OutOfStaminaPopup::onPressClose() {
    // With no popup assigned, the component's own object is the one that gets hidden.
    if (engine::GameObject* target = popup ? popup.get() : &gameObject()) target->setActive(false);
}

void OutOfStaminaPopup::onPressShop() {
    const std::string home(engine().sceneNameAt(1));
    // An empty name is taken to mean that there is no such scene, and the popup then stays as it
    // is.
    if (home.empty()) {
        engine::log::error("OutOfStaminaPopup: the build has no scene at index 1");
        return;
    }
    SceneChanges::loadSceneWithLoading(home, "");
}

void registerSelectPet(engine::ComponentRegistry& registry) {
    registry.add<SelectPet>("SelectPet").field("PetF", &SelectPet::PetF).field("PetI", &SelectPet::PetI).operation(
        "ShowActivePets", &SelectPet::showActivePets);
    registry.add<OutOfStaminaPopup>("OutOfStaminaPopup")
        .field("popup", &OutOfStaminaPopup::popup)
        .operation("OnPressClose", &OutOfStaminaPopup::onPressClose)
        .operation("OnPressShop", &OutOfStaminaPopup::onPressShop);
}

}  // namespace game
