/*
 * Runs a tabbed shop screen by switching scene objects on and off: one panel per tab, the two
 * looks of its button, and the detail popups. The registry at the end exposes the handlers as
 * named operations. Handlers that take an index check it against their list first, so a bad one
 * logs a warning and changes nothing. A ShopComboItem holds no popup of its own; it reaches the
 * screen through ShopController::current().
 */
#include "game/meta/shop_controller.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

namespace game {
namespace {

using Objects = std::vector<engine::Ref<engine::GameObject>>;

// An empty reference is skipped, so a slot left unfilled in a list does no harm.
void show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.get()) target->setActive(shown);
}

// The size is cast to int so that a negative index is not compared as a huge unsigned number. With
// 4 entries, 0 to 3 pass, while -1 and 4 are logged and refused.
bool inRange(const Objects& list, int index, const char* what) {
    if (index >= 0 && index < static_cast<int>(list.size())) return true;
    engine::log::warn("shopController: no {} {} (there are {})", what, index, list.size());
    return false;
}

void showAt(const Objects& list, int index, bool shown, const char* what) {
    if (inRange(list, index, what)) show(list[static_cast<std::size_t>(index)], shown);
}

}  // namespace

void ShopController::awake() {
    // A controller that awakes later replaces the earlier one here.
    s_current = this;
}

void ShopController::start() {
    // Tab 0 unless a tab was asked for before the first start (a page opened on its gold or
    // stamina tab): that one must not be undone a frame later.
    btnShopSelect(m_selected);
}

void ShopController::btnShopSelect(int index) {
    if (!inRange(shop, index, "tab")) return;
    // Remembered even before start() has run, because start() selects m_selected again.
    m_selected = index;
    // The panels set the number of tabs; either button list may be shorter, hence the size checks.
    // With 3 tabs and index 1, panel 1 is shown and panels 0 and 2 are hidden, while btnShop[1]
    // gives way to btnShopSelected[1].
    for (std::size_t i = 0; i < shop.size(); ++i) {
        const bool selected = static_cast<int>(i) == index;
        show(shop[i], selected);
        if (i < btnShop.size()) show(btnShop[i], !selected);
        if (i < btnShopSelected.size()) show(btnShopSelected[i], selected);
    }
}

void ShopController::btnDetailPet(int index) {
    if (!inRange(detailPet, index, "pet detail")) return;
    // Pet runs parallel to detailPet but is filled separately, so it needs its own bound.
    if (index >= static_cast<int>(Pet.size())) {
        engine::log::warn("shopController: pet detail {} has no saved key", index);
        return;
    }
    // A missing key reads as 0 and opens the popup; any other saved value leaves it as it is.
    if (engine().store().getInt(Pet[static_cast<std::size_t>(index)], 0) == 0) {
        show(detailPet[static_cast<std::size_t>(index)], true);
    }
}

void ShopController::btnXPet(int index) {
    engine::log::info("shopController: pet detail {} closed", index);
    showAt(detailPet, index, false, "pet detail");
}

void ShopController::btnDetailItem(int index) { showAt(detailItem, index, true, "item detail"); }
void ShopController::btnXItem(int index) { showAt(detailItem, index, false, "item detail"); }
void ShopController::btnDetailCombo(int index) { showAt(detailCombo, index, true, "combo detail"); }
void ShopController::btnXCombo(int index) { showAt(detailCombo, index, false, "combo detail"); }
// Takes no index and opens entry 0, still through the range check, so an empty list only logs.
void ShopController::btnDetailCombo2() { showAt(detailCombo, 0, true, "combo detail"); }
void ShopController::btnDetailGold() { show(detailGold, true); }
void ShopController::btnDetailStamina() { show(detailStamina, true); }

// One close handler serves both popups. Gold goes first: if both are open, one press closes gold
// and the next closes stamina.
void ShopController::xgoldStam() {
    if (detailGold && detailGold->activeSelf()) show(detailGold, false);
    else show(detailStamina, false);
}

void ShopComboItem::onClickItem() {
    if (ShopController* controller = ShopController::current()) controller->btnDetailCombo2();
    else engine::log::warn("ShopComboItem: no shop controller");
}

void registerShopController(engine::ComponentRegistry& registry) {
    registry.add<ShopController>("shopController")
        .field("shop", &ShopController::shop)
        .field("btnShop", &ShopController::btnShop)
        .field("btnShopSelected", &ShopController::btnShopSelected)
        .field("detailPet", &ShopController::detailPet)
        .field("detailItem", &ShopController::detailItem)
        .field("detailCombo", &ShopController::detailCombo)
        .field("detailGold", &ShopController::detailGold)
        .field("detailStamina", &ShopController::detailStamina)
        .field("Pet", &ShopController::Pet)
        .operation("btnShopSelect", &ShopController::btnShopSelect)
        .operation("btn_detailPet", &ShopController::btnDetailPet)
        .operation("btnXPet", &ShopController::btnXPet)
        .operation("btn_detailItem", &ShopController::btnDetailItem)
        .operation("btnXItem", &ShopController::btnXItem)
        .operation("btn_detailCombo", &ShopController::btnDetailCombo)
        .operation("btnXCombo", &ShopController::btnXCombo)
        .operation("btn_detailCombo2", &ShopController::btnDetailCombo2)
        .operation("btndetailGold", &ShopController::btnDetailGold)
        .operation("btndetailStamina", &ShopController::btnDetailStamina)
        .operation("xgoldStam", &ShopController::xgoldStam);
    registry.add<ShopComboItem>("ShopComboItem").operation("OnClickItem", &ShopComboItem::onClickItem);
}

}  // namespace game
