#pragma once
// The shop's buying and using operations (registered as "ShopInGame"), present in the home
// scene and in level scenes: stamina, pets and gold for gold or rewarded videos, making a pet
// active for the next level, and the shop's navigation buttons.
//
// Every purchase or reward makes all of its writes and then flushes the store once, so a
// crash keeps either the whole change or none of it. A rewarded video asked for by the shop
// grants its reward only to the shop that is live when it completes, and a second press while
// one is in flight asks for nothing.
#include "game/core/scene_singleton.hpp"

#include "engine/core/object.hpp"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace packages {
class LivesManager;
}

namespace game {

class ShopInGame : public SceneSingleton<ShopInGame> {
public:
    static constexpr const char* kStaminaFull = "哇，你的体力已经全部满了";
    static constexpr const char* kStaminaBought = "成功! + 1 体力";
    static constexpr const char* kPetFireBought = "成功获得一个火精灵";
    static constexpr const char* kPetIceBought = "成功获得一个冰精灵";
    static constexpr const char* kPackBought = "成功!";
    static constexpr const char* kNotEnoughGold = "金币不足";
    static constexpr int kGoldVideoReward = 40;
    /// A rewarded video that has not answered after this many real seconds no longer blocks
    /// a new request (the host never reports a video that was closed early).
    static constexpr double kVideoTimeoutSeconds = 10.0;

    // Scene settings.
    engine::Ref<packages::LivesManager> livesManager;  // the stamina store
    engine::Ref<engine::GameObject> selectPetFObj;     // marks shown while a pet is active
    engine::Ref<engine::GameObject> selectPetIObj;
    engine::Ref<engine::Button> priBtn;  // optional: opens the privacy policy
    engine::Ref<engine::Button> ageBtn;  // optional: opens the age notice

    void start() override;

    // Stamina.
    /// One stamina for StaminaPrice gold (strictly more gold needed); refused at full stamina
    /// before any gold is taken.
    void buyStamina();
    /// One stamina for a rewarded video; refused at full stamina.
    void onBuyInfiniteStamina();
    /// The stamina video's reward: one stamina.
    void onGetStamina();

    // Pets.
    /// One fire (ice) pet for PricePet gold (strictly more gold needed).
    void buyPetF();
    void buyPetI();
    /// Grant the matching pet at once.
    void buyPetFADOnClick();
    void buyPetIADOnClick();
    /// The pet videos' rewards: one pet of the kind.
    void getPetFADAward();
    void getPetIADAward();
    /// Pack 0: 750 gold for 10 of each pet; pack 1: 1000 gold for 20 of each (at least the
    /// price needed). Any other index does nothing.
    void onBuyPack(int index);

    // Gold.
    /// Gold for a rewarded video; `index` is not used.
    void onBuyGold(int index);
    /// The gold video's reward: kGoldVideoReward gold.
    void getGold();

    // Using a pet.
    /// Makes a fire (ice) pet from the stock active for the next level; with none in stock
    /// opens "PetshopPage"; with one already active does nothing.
    void onPressUseF();
    void onPressUserPetI();
    /// Open the pages "BuyPetF" and "BuyPetI".
    void onPressGetPetF();
    void onPressGetPetI();

    // Navigation.
    void onPressClose();
    void onPressBack();
    void onPressShowPreviewPage();
    void onPressOpenRefill();
    /// Leaves the shop inside a level: "GameOverPage" when a character is dead, else the
    /// default page with the level's clock running again. A character missing from the scene
    /// counts as alive.
    void exitShop();

    /// Show or hide the active-pet marks.
    void activeSelectPetF(bool active);
    void activeSelectPetI(bool active);

    /// True while a video asked for by this shop has neither completed nor timed out.
    bool videoInFlight() const;

private:
    enum class Reward { Stamina, Gold };
    void requestVideo(Reward reward);
    void addPets(int fire, int ice);
    void activeSelectPetFOperation(int active) { activeSelectPetF(active != 0); }
    void activeSelectPetIOperation(int active) { activeSelectPetI(active != 0); }
    friend void registerShopInGame(engine::ComponentRegistry& registry);

    bool m_videoInFlight = false;
    double m_videoAskedAt = 0.0;
};

void registerShopInGame(engine::ComponentRegistry& registry);

}  // namespace game
