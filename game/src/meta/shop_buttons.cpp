/*
 * Lets buttons reach the scene's shop without holding a reference to it. Each registered operation
 * names a ShopInGame method as a template argument, and the shop itself is looked up through its
 * instance by liveShop(). The two operations registered through forwardInt, OnBuyPack and
 * OnBuyGold, are the ones that carry a number.
 */
#include "game/meta/shop_buttons.hpp"

#include "game/core/audio_manager.hpp"

#include "engine/core/registry.hpp"

namespace game {

// The click sounds before the lookup, so a press is heard even when no shop exists. In that case
// the result is null, after a warning naming the object, and callers must test for it.
ShopInGame* ShopButtons::liveShop() const {
    if (AudioManager* audio = AudioManager::tryInstance()) audio->shot("Click");
    ShopInGame* shop = ShopInGame::tryInstance();
    if (!shop) engine::log::warn("ShopButtons on '{}': no shop in this scene; press ignored", gameObject().name());
    return shop;
}

void registerShopButtons(engine::ComponentRegistry& registry) {
    using S = ShopInGame;
    using B = ShopButtons;
    // The operation strings are what a button is bound to by name, so renaming a shop method is
    // harmless while changing its string is not.
    registry.add<ShopButtons>("ShopButtons")
        .operation("BuyStamina", &B::forward<&S::buyStamina>)
        .operation("OnBuyInfiniteStamina", &B::forward<&S::onBuyInfiniteStamina>)
        .operation("BuyPetF", &B::forward<&S::buyPetF>)
        .operation("BuyPetI", &B::forward<&S::buyPetI>)
        .operation("BuyPetFADOnClick", &B::forward<&S::buyPetFADOnClick>)
        .operation("BuyPetIADOnClick", &B::forward<&S::buyPetIADOnClick>)
        .operation("OnBuyPack", &B::forwardInt<&S::onBuyPack>)
        .operation("OnBuyGold", &B::forwardInt<&S::onBuyGold>)
        .operation("OnPressUseF", &B::forward<&S::onPressUseF>)
        .operation("OnPressUserPetI", &B::forward<&S::onPressUserPetI>)
        .operation("OnPressGetPetF", &B::forward<&S::onPressGetPetF>)
        .operation("OnPressGetPetI", &B::forward<&S::onPressGetPetI>)
        .operation("OnPressClose", &B::forward<&S::onPressClose>)
        .operation("OnPressBack", &B::forward<&S::onPressBack>)
        .operation("OnPressShowPreviewPage", &B::forward<&S::onPressShowPreviewPage>)
        .operation("OnPressOpenRefill", &B::forward<&S::onPressOpenRefill>)
        .operation("ExitShop", &B::forward<&S::exitShop>);
}

}  // namespace game
