#pragma once
// The shop's button operations for pages kept in their own files (registered as
// "ShopButtons"): a page's buttons bind to this component on the page, which hands each press
// to the scene's live ShopInGame, wherever that lives. The operation names are ShopInGame's.
#include "game/meta/shop_in_game.hpp"

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"

namespace engine {
class ComponentRegistry;
}

namespace game {

class ShopButtons : public engine::Component {
public:
    template <void (ShopInGame::*kOperation)()>
    void forward() {
        if (ShopInGame* shop = liveShop()) (shop->*kOperation)();
    }
    template <void (ShopInGame::*kOperation)(int)>
    void forwardInt(int value) {
        if (ShopInGame* shop = liveShop()) (shop->*kOperation)(value);
    }

private:
    /// Plays the click; the scene's shop, never one made up on the spot (it would have no
    /// stamina store).
    ShopInGame* liveShop() const;
};

void registerShopButtons(engine::ComponentRegistry& registry);

}  // namespace game
