#pragma once
// Small pieces around the services: the update prompt, store links for rating this game and
// for another game, the network test, and a panel of test buttons for the ad and
// cross-promotion calls.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <string>
#include <string_view>

namespace engine {
class ComponentRegistry;
class GameObject;
class Text;
}  // namespace engine

namespace game {

/// This game's package id and the form of a store page address.
inline constexpr std::string_view kOwnPackageId = "game.emberfrost.twins";
inline constexpr std::string_view kStorePagePrefix = "https://store.emberfrost.game/app/";

/// The store page of a package; empty for an empty id.
std::string storePageOf(std::string_view packageId);

/// Opens this game's own store page (the rating buttons).
void rateGame();

/// True when some network interface other than loopback is up and has an address.
bool isInternetAvailable();

/// Shows `popUpdate` when this build is older than the version the remote settings name.
class UpdatePrompt : public engine::Component {
public:
    engine::Ref<engine::GameObject> popUpdate;
    int version = 0;

    void start() override;
    /// The popup's button: this game's store page.
    void updateVerSion();
};

/// A scene button that opens another game's store page.
class OtherGameLink : public engine::Component {
public:
    std::string androidPackage;
    std::string iosAppID;

    void onPressMoreGameButton();
};

/// Test buttons that say what they would call.
class ServiceTestPanel : public engine::Component {
public:
    engine::Ref<engine::Text> TxtStatus;

    void showBanner() { say("Call show banner!"); }
    void hideBanner() { say("Call hide banner!"); }
    void showFull() { say("Call show full!"); }
    void showReward() { say("Call show reward!"); }
    void gotoGame() { say("Call go to game!"); }
    void gotoStore() { say("Call go to store!"); }
    void showFullMore();

private:
    void say(std::string_view text);
};

void registerServiceHooks(engine::ComponentRegistry& registry);

}  // namespace game
