#pragma once
// The shop's tabs and detail popups (registered as "shopController"). One tab page shows at a
// time; each tab has a plain button shown while another tab is open and a highlighted one
// shown while it is open. Indexes come from button bindings in scene data: one out of range
// is logged and does nothing.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <string>
#include <vector>

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace game {

class ShopController : public engine::Component {
public:
    /// Tab indexes other screens open.
    static constexpr int kSkipTab = 1;
    static constexpr int kGoldTab = 3;
    static constexpr int kStaminaTab = 4;

    // Scene settings.
    std::vector<engine::Ref<engine::GameObject>> shop;  // the tab pages, in order
    std::vector<engine::Ref<engine::GameObject>> btnShop;
    std::vector<engine::Ref<engine::GameObject>> btnShopSelected;
    std::vector<engine::Ref<engine::GameObject>> detailPet;
    std::vector<engine::Ref<engine::GameObject>> detailItem;
    std::vector<engine::Ref<engine::GameObject>> detailCombo;
    engine::Ref<engine::GameObject> detailGold;
    engine::Ref<engine::GameObject> detailStamina;
    /// Per pet offer: the saved int key that is non-zero once the pet is owned.
    std::vector<std::string> Pet;  // NOLINT: the scene files' field name

    /// The live controller, or null.
    static ShopController* current() { return s_current.get(); }

    void awake() override;
    /// Shows tab 0, or the tab asked for before this first start.
    void start() override;

    /// Shows tab `index` and hides the others.
    void btnShopSelect(int index);
    int selectedTab() const { return m_selected; }
    /// Shows pet detail `index` only while the pet is not owned.
    void btnDetailPet(int index);
    void btnXPet(int index);
    void btnDetailItem(int index);
    void btnXItem(int index);
    void btnDetailCombo(int index);
    void btnXCombo(int index);
    void btnDetailCombo2();
    void btnDetailGold();
    void btnDetailStamina();
    /// Hides the gold popup when it shows, else the stamina popup.
    void xgoldStam();

private:
    static inline engine::Ref<ShopController> s_current;
    int m_selected = 0;
};

/// An offer in the shop's scrolling combo list: a click on it (a press that did not become a
/// drag) opens combo detail 0.
class ShopComboItem : public engine::Component {
public:
    void onClickItem();
};

void registerShopController(engine::ComponentRegistry& registry);

}  // namespace game
