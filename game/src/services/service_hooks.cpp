/*
 * Holds small scene hooks that mostly end in opening a store page: a rating call, an update prompt
 * and a link to another game, next to a network check and a test panel. Addresses are built by
 * storePageOf, and the registration at the end ties the components to the names that scenes use.
 */
#include "game/services/service_hooks.hpp"

#include "game/services/cross_promotion.hpp"
#include "game/services/remote_settings.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/open_url.hpp"
#include "engine/ui/text.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace game {

// An empty id gives an empty address rather than the bare prefix, which lets onPressMoreGameButton
// detect a link that was never filled in.
std::string storePageOf(std::string_view packageId) {
    if (packageId.empty()) return {};
    return std::string(kStorePagePrefix) + std::string(packageId);
}

void rateGame() { engine::openUrl(storePageOf(kOwnPackageId)); }

// True once an interface is up, is not loopback and has an IPv4 or IPv6 address. Nothing is sent,
// so a local network with no way out also counts as available.
bool isInternetAvailable() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return false;
    bool available = false;
    for (const ifaddrs* entry = interfaces; entry != nullptr && !available; entry = entry->ifa_next) {
        // getifaddrs may list an interface without an address, so the pointer is tested before the
        // family is read.
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
        const int family = entry->ifa_addr->sa_family;
        available = family == AF_INET || family == AF_INET6;
    }
    // The loop ends through its condition instead of returning, so the list is freed on both
    // outcomes.
    freeifaddrs(interfaces);
    return available;
}

void UpdatePrompt::start() {
    const RemoteSettings* settings = RemoteSettings::tryInstance();
    // Strictly less: an equal version shows no prompt. The settings are read once, at start.
    if (settings != nullptr && version < settings->apiInfor.versionCode && popUpdate) popUpdate->setActive(true);
}

void UpdatePrompt::updateVerSion() { engine::openUrl(storePageOf(kOwnPackageId)); }

void OtherGameLink::onPressMoreGameButton() {
    const std::string address = storePageOf(androidPackage);
    if (address.empty()) {
        engine::log::warn("UpdateGames: no package to open");
        return;
    }
    engine::openUrl(address);
}

void ServiceTestPanel::say(std::string_view text) {
    if (TxtStatus) TxtStatus->setText(std::string(text));
}

void ServiceTestPanel::showFullMore() {
    // The manager may be absent, in which case the button does nothing.
    if (CrossPromotion* manager = CrossPromotion::instance()) manager->showMoregameFull([] {});
}

void registerServiceHooks(engine::ComponentRegistry& registry) {
    registry.add<UpdatePrompt>("checkVersionGame")
        .field("popUpdate", &UpdatePrompt::popUpdate)
        .field("version", &UpdatePrompt::version)
        .operation("updateVerSion", &UpdatePrompt::updateVerSion);
    registry.add<OtherGameLink>("UpdateGames")
        .field("androidPackage", &OtherGameLink::androidPackage)
        .field("iosAppID", &OtherGameLink::iosAppID)
        .operation("OnPressMoreGameButton", &OtherGameLink::onPressMoreGameButton);
    registry.add<ServiceTestPanel>("TestAPI")
        .field("TxtStatus", &ServiceTestPanel::TxtStatus)
        .operation("ShowBanner", &ServiceTestPanel::showBanner)
        .operation("HideBanner", &ServiceTestPanel::hideBanner)
        .operation("ShowFull", &ServiceTestPanel::showFull)
        .operation("ShowReward", &ServiceTestPanel::showReward)
        .operation("GotoGame", &ServiceTestPanel::gotoGame)
        .operation("GotoStore", &ServiceTestPanel::gotoStore)
        .operation("ShowFullMore", &ServiceTestPanel::showFullMore);
}

}  // namespace game
