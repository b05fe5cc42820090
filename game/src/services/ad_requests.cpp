#include "game/services/ad_requests.hpp"

namespace game {

namespace {
AdRequests* g_installed = nullptr;
}

void ImmediateAdRequests::requestRewardVideoAd(Callback onComplete) {
    if (onComplete) onComplete();
}

void ImmediateAdRequests::requestNativeInterstitialAd(Callback onClose, int) {
    if (onClose) onClose();
}

void ImmediateAdRequests::requestWaterFallPatchAd(int, Callback onClose) {
    if (onClose) onClose();
}

AdRequests& adRequests() {
    static ImmediateAdRequests immediate;
    return g_installed != nullptr ? *g_installed : immediate;
}

void installAdRequests(AdRequests* requests) { g_installed = requests; }

}  // namespace game
