/*
 * Gives callers one object to ask for ads. adRequests() returns the installed provider, or a
 * built-in one that answers reward, interstitial and patch requests at once by running their
 * callback. The base class methods here cover quitting, the privacy dialog and toasts when there
 * is no host.
 */
#include "game/services/ad_requests.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"

namespace game {

namespace {
AdRequests* g_installed = nullptr;
bool g_readPanel = true;
}  // namespace

void AdRequests::quit() {
    engine::log::info("Ads: quit without a host: the app ends");
    engine::Engine* engine = engine::Engine::tryCurrent();
    if (auto* input = engine ? engine->system<engine::Input>() : nullptr) input->requestQuit();
}

void AdRequests::showPrivacyDialog(int type) { engine::log::info("Ads: no host for the privacy dialog {}", type); }

void AdRequests::showToast(const std::string& text) { engine::log::info("Ads: host toast (no host): {}", text); }

bool isReadPanel() { return g_readPanel; }

void setReadPanel(bool value) { g_readPanel = value; }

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

// The pointer is borrowed: its owner has to install nullptr before it is destroyed, as AdsManager
// does.
void installAdRequests(AdRequests* requests) { g_installed = requests; }

}  // namespace game
