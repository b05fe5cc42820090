/*
 * Sells stamina, pets and pet packs for gold, pays stamina or gold for watched videos, puts owned
 * pets to use and switches pages around the shop. A purchase compares the gold with the price,
 * writes all its changes, commits them with one flush and only then tells the player and the
 * counters. Gold and pets live in GameConfig, lives in the LivesManager. Video rewards take a
 * longer road: requestVideo() asks for the ad, and its callback pays whichever shop is live when
 * the video completes.
 */
#include "game/meta/shop_in_game.hpp"

#include "game/characters/character_controller.hpp"
#include "game/core/event_bus.hpp"
#include "game/core/pages.hpp"
#include "game/core/ui_manager.hpp"
#include "game/localization/localization.hpp"
#include "game/meta/text_data.hpp"
#include "game/services/ad_requests.hpp"
#include "game/services/toast_manager.hpp"
#include "game/session/game_manager.hpp"
#include "game/session/game_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "packages/lives/lives_manager.hpp"

#include <array>
#include <string>

namespace game {
namespace {

constexpr const char* kPetshopPage = "PetshopPage";
constexpr const char* kBuyPetFirePage = "BuyPetF";
constexpr const char* kBuyPetIcePage = "BuyPetI";
constexpr const char* kRefillPage = "RefillPage";

struct Pack {
    int price;
    int pets;  // of each kind
};
// The position is the index onBuyPack() receives: 0 costs 750 gold and gives 10 fire and 10 ice
// pets, 1 costs 1000 and gives 20 of each. Reordering the entries changes what the buttons sell.
constexpr std::array<Pack, 2> kPacks{{{750, 10}, {1000, 20}}};

void showPage(std::string_view page) {
    if (UIManager* pages = UIManager::tryInstance()) pages->showPage(std::string(page), false);
    else engine::log::warn("ShopInGame: no page switcher to open {}", page);
}

void showDefaultPage() {
    if (UIManager* pages = UIManager::tryInstance()) pages->showDefaultPage();
    else engine::log::warn("ShopInGame: no page switcher for the default page");
}

void show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.get()) target->setActive(shown);
}

// One commit for everything a purchase wrote (the stamina store may already have committed
// it together with the gold written before it).
void flush() {
    engine::KeyValueStore& store = engine::Engine::current().store();
    if (store.hasPendingChanges()) store.flush();
}

// Enabled TextData counters listen for this event and read the saved values again, so it must be
// posted after the new values have been written.
void coinsChanged(engine::Component* sender) {
    EventBus::instance().post(EventId::UpdateCoin, sender);
}

// A character that is not in the scene counts as alive, so its absence never leads to the game
// over page.
bool isDead(const CharacterController* character) { return character && character->dead; }

}  // namespace

// Both buttons are optional. They open the same dialog and differ only in the argument, 0 for
// priBtn and 1 for ageBtn.
void ShopInGame::start() {
    if (engine::Button* privacy = priBtn.get()) {
        privacy->onClick.addListener(this, std::function<void()>([] { adRequests().showPrivacyDialog(0); }));
    }
    if (engine::Button* age = ageBtn.get()) {
        age->onClick.addListener(this, std::function<void()>([] { adRequests().showPrivacyDialog(1); }));
    }
}

void ShopInGame::buyStamina() {
    packages::LivesManager* lives = livesManager.get();
    // Checked before any gold is touched: without the stamina store there would be nothing to hand
    // over.
    if (!lives) {
        engine::log::error("ShopInGame: no stamina store set; nothing bought");
        return;
    }
    // A full store refuses the sale up front, so no gold is spent on a life the player has no room
    // for.
    if (lives->hasMaxLives()) {
        ToastMgr::show(translate(kStaminaFull));
        return;
    }
    GameConfig config = GameConfig::current();
    const auto price = static_cast<float>(GameConfig::kStaminaPrice);
    if (config.gold() > price) {
        // The stamina store commits its own change: the gold written first goes into the same
        // commit, so the life is never had for nothing nor paid for in vain.
        config.setGold(config.gold() - price);
        lives->giveLives(1);
        flush();
        ToastMgr::show(translate(kStaminaBought));
        coinsChanged(this);
    } else {
        ToastMgr::show(translate(kNotEnoughGold));
    }
}

// Costs no gold. It refuses early when the reward would have nowhere to go, so the player does not
// sit through a video for nothing; the lives themselves come later, from onGetStamina().
void ShopInGame::onBuyInfiniteStamina() {
    packages::LivesManager* lives = livesManager.get();
    if (!lives) {
        engine::log::error("ShopInGame: no stamina store set; no video asked for");
        return;
    }
    if (lives->hasMaxLives()) {
        ToastMgr::show(translate(kStaminaFull));
        return;
    }
    requestVideo(Reward::Stamina);
}

void ShopInGame::onGetStamina() {
    // Checked again although onBuyInfiniteStamina() did so, because the video callback runs later
    // and may pay a different shop from the one that asked.
    packages::LivesManager* lives = livesManager.get();
    if (!lives) {
        engine::log::error("ShopInGame: no stamina store set; the stamina reward is lost");
        return;
    }
    // The maximum is not tested again here: the video has already been watched.
    lives->giveLives(GameConfig::kStaminaReward);
    flush();
    coinsChanged(this);
}

void ShopInGame::buyPetF() {
    GameConfig config = GameConfig::current();
    const auto price = static_cast<float>(GameConfig::kPricePet);
    if (config.gold() > price) {
        // The pet and its payment are both written before the single flush below, so they are
        // committed together.
        config.setPetFire(config.petFire() + 1);
        config.setGold(config.gold() - price);
        flush();
        ToastMgr::show(translate(kPetFireBought));
        coinsChanged(this);
    } else {
        ToastMgr::show(translate(kNotEnoughGold));
    }
}

// Works like buyPetF() at the same price, with the ice counter in place of the fire one.
void ShopInGame::buyPetI() {
    GameConfig config = GameConfig::current();
    const auto price = static_cast<float>(GameConfig::kPricePet);
    if (config.gold() > price) {
        config.setPetIce(config.petIce() + 1);
        config.setGold(config.gold() - price);
        flush();
        ToastMgr::show(translate(kPetIceBought));
        coinsChanged(this);
    } else {
        ToastMgr::show(translate(kNotEnoughGold));
    }
}

void ShopInGame::buyPetFADOnClick() {
    engine::log::info("ShopInGame: fire pet reward");
    getPetFADAward();
}

void ShopInGame::buyPetIADOnClick() {
    engine::log::info("ShopInGame: ice pet reward");
    getPetIADAward();
}

void ShopInGame::getPetFADAward() {
    addPets(1, 0);
    engine::log::info("ShopInGame: +1 fire pet");
    coinsChanged(this);
}

void ShopInGame::getPetIADAward() {
    addPets(0, 1);
    coinsChanged(this);
}

// Adds pets without touching gold. A count of 0 leaves that counter unwritten: addPets(1, 0)
// changes only the fire pets. Telling the counters is left to the caller.
void ShopInGame::addPets(int fire, int ice) {
    GameConfig config = GameConfig::current();
    if (ice != 0) config.setPetIce(config.petIce() + ice);
    if (fire != 0) config.setPetFire(config.petFire() + fire);
    flush();
}

void ShopInGame::onBuyPack(int index) {
    // The index comes from the button's setup, and std::array does not check its subscript, so it
    // is checked here.
    if (index < 0 || index >= static_cast<int>(kPacks.size())) {
        engine::log::warn("ShopInGame: no pet pack {}; nothing bought", index);
        return;
    }
    const Pack& pack = kPacks[static_cast<std::size_t>(index)];
    GameConfig config = GameConfig::current();
    // Having exactly the price is enough: 750 gold buys pack 0 and leaves 0.
    if (config.gold() >= static_cast<float>(pack.price)) {
        config.setGold(config.gold() - static_cast<float>(pack.price));
        config.setPetIce(config.petIce() + pack.pets);
        config.setPetFire(config.petFire() + pack.pets);
        flush();
        ToastMgr::show(translate(kPackBought));
        // Redraws the enabled counters directly instead of posting UpdateCoin, so other listeners
        // of that event hear nothing of a pack.
        TextData::refreshAll();
    } else {
        ToastMgr::show(translate(kNotEnoughGold));
    }
}

// The argument is ignored; the amount is fixed in getGold().
void ShopInGame::onBuyGold(int) {
    requestVideo(Reward::Gold);
}

void ShopInGame::getGold() {
    engine::log::info("ShopInGame: +{} gold for a video", kGoldVideoReward);
    GameConfig config = GameConfig::current();
    config.setGold(config.gold() + static_cast<float>(kGoldVideoReward));
    flush();
    TextData::refreshAll();
}

// A request older than kVideoTimeoutSeconds no longer counts, so an ad that never calls back
// cannot block the video buttons for good. Unscaled time is used because the level's clock may be
// stopped while the shop is open, and scaled time would then never reach the limit.
bool ShopInGame::videoInFlight() const {
    return m_videoInFlight && engine().time().unscaledTime() - m_videoAskedAt < kVideoTimeoutSeconds;
}

void ShopInGame::requestVideo(Reward reward) {
    if (videoInFlight()) {
        engine::log::info("ShopInGame: a video is already on its way; press ignored");
        return;
    }
    // Set before the ad is requested: if the callback ran at once, setting the flag afterwards
    // would leave it up with no video on its way.
    m_videoInFlight = true;
    m_videoAskedAt = engine().time().unscaledTime();
    // The callback may run after this shop is gone, so it holds a reference it can test instead of
    // a bare this.
    engine::Ref<ShopInGame> asker = this;
    adRequests().requestRewardVideoAd([asker, reward] {
        // The flag is cleared on the shop that asked, even if another one is paid below. Clearing
        // comes first, so that leaving early for want of a shop still frees the button.
        if (ShopInGame* self = asker.get()) self->m_videoInFlight = false;
        // Only a shop that is live now is paid: looking one up must never create a new shop
        // (without a stamina store) in a scene that has none.
        ShopInGame* shop = ShopInGame::tryInstance();
        if (!shop) {
            engine::log::warn("ShopInGame: a video completed with no shop to pay; nothing granted");
            return;
        }
        engine::log::info("ShopInGame: video watched");
        // The reward was copied into the callback when the button was pressed, so later presses
        // cannot change what this video pays.
        if (reward == Reward::Stamina) shop->onGetStamina();
        else shop->getGold();
    });
}

// Moves one fire pet from stock into use: from a stock of 3, the flag is set and 2 remain, both
// saved in one commit. With an empty stock it opens the pet shop page and writes nothing.
void ShopInGame::onPressUseF() {
    GameConfig config = GameConfig::current();
    // Tested first, so a second press while the pet is in use does not eat another one from the
    // stock.
    if (config.hasPetFire()) return;
    if (config.petFire() <= 0) {
        showPage(kPetshopPage);
        return;
    }
    config.setHasPetFire(true);
    config.setPetFire(config.petFire() - 1);
    flush();
    coinsChanged(this);
}

// The ice counterpart of onPressUseF(), with the same order: already in use, then out of stock,
// then take one.
void ShopInGame::onPressUserPetI() {
    GameConfig config = GameConfig::current();
    if (config.hasPetIce()) return;
    if (config.petIce() <= 0) {
        showPage(kPetshopPage);
        return;
    }
    config.setHasPetIce(true);
    config.setPetIce(config.petIce() - 1);
    flush();
    coinsChanged(this);
}

void ShopInGame::onPressGetPetF() {
    showPage(kBuyPetFirePage);
}

void ShopInGame::onPressGetPetI() {
    showPage(kBuyPetIcePage);
}

void ShopInGame::onPressClose() {
    showDefaultPage();
}

// The page switch follows in the same call and does not depend on what becomes of the requested
// ad.
void ShopInGame::onPressBack() {
    setReadPanel(true);
    adRequests().requestNativeInterstitialAd(nullptr);
    showDefaultPage();
}

void ShopInGame::onPressShowPreviewPage() {
    // Does nothing, and logs nothing, when there is no page switcher.
    if (UIManager* pages = UIManager::tryInstance()) pages->showPreviousPage();
}

void ShopInGame::onPressOpenRefill() {
    adRequests().requestNativeInterstitialAd(nullptr);
    showPage(kRefillPage);
}

void ShopInGame::exitShop() {
    // Either character being dead sends the player to the game over page. The time scale is left
    // alone on this road; it is reset only on the way back to the default page.
    if (isDead(FireController::tryInstance()) || isDead(IceController::tryInstance())) {
        showPage(pages::kGameOverPage);
        return;
    }
    showDefaultPage();
    // The shop is opened from pages that stop the level's clock; back on the game page the
    // level must run again, or the player would face a frozen game.
    if (GameManager::tryInstance()) engine().time().setTimeScale(1.0f);
}

void ShopInGame::activeSelectPetF(bool active) {
    show(selectPetFObj, active);
}

void ShopInGame::activeSelectPetI(bool active) {
    show(selectPetIObj, active);
}

void registerShopInGame(engine::ComponentRegistry& registry) {
    // Scene data finds handlers by these strings, so a method can be renamed in C++ as long as its
    // string stays. The two ActiveSelectPet names lead to separate Operation methods, not to the
    // bool versions defined above.
    registry.add<ShopInGame>("ShopInGame")
        .field("livesManager", &ShopInGame::livesManager)
        .field("selectPetFObj", &ShopInGame::selectPetFObj)
        .field("selectPetIObj", &ShopInGame::selectPetIObj)
        .field("priBtn", &ShopInGame::priBtn)
        .field("ageBtn", &ShopInGame::ageBtn)
        .operation("BuyStamina", &ShopInGame::buyStamina)
        .operation("OnBuyInfiniteStamina", &ShopInGame::onBuyInfiniteStamina)
        .operation("OnGetStamina", &ShopInGame::onGetStamina)
        .operation("BuyPetF", &ShopInGame::buyPetF)
        .operation("BuyPetI", &ShopInGame::buyPetI)
        .operation("BuyPetFADOnClick", &ShopInGame::buyPetFADOnClick)
        .operation("BuyPetIADOnClick", &ShopInGame::buyPetIADOnClick)
        .operation("GetPetFADAward", &ShopInGame::getPetFADAward)
        .operation("GetPetIADAward", &ShopInGame::getPetIADAward)
        .operation("OnBuyPack", &ShopInGame::onBuyPack)
        .operation("OnBuyGold", &ShopInGame::onBuyGold)
        .operation("GetGold", &ShopInGame::getGold)
        .operation("OnPressUseF", &ShopInGame::onPressUseF)
        .operation("OnPressUserPetI", &ShopInGame::onPressUserPetI)
        .operation("OnPressGetPetF", &ShopInGame::onPressGetPetF)
        .operation("OnPressGetPetI", &ShopInGame::onPressGetPetI)
        .operation("OnPressClose", &ShopInGame::onPressClose)
        .operation("OnPressBack", &ShopInGame::onPressBack)
        .operation("OnPressShowPreviewPage", &ShopInGame::onPressShowPreviewPage)
        .operation("OnPressOpenRefill", &ShopInGame::onPressOpenRefill)
        .operation("ExitShop", &ShopInGame::exitShop)
        .operation("ActiveSelectPetF", &ShopInGame::activeSelectPetFOperation)
        .operation("ActiveSelectPetI", &ShopInGame::activeSelectPetIOperation);
}

}  // namespace game
