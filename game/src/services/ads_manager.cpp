/*
 * Turns the game's ad requests into calls on a host activity, and the host's text callbacks back
 * into game functions. A request that expects an answer stores its callback by position, with the
 * number of the scene that asked, in a table for completion, close or failure, and then calls the
 * host. The onAd handlers read the position from the text, take the entry out and run it if that
 * scene is still active. Without a host, or in a demo build, requests are settled locally. The one
 * surviving manager installs itself as adRequests() and lives across scenes.
 */
#include "game/services/ads_manager.hpp"

#include "game/localization/localization.hpp"

#include "packages/host/callback_json.hpp"
#include "packages/host/host_bridge.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_value_store.hpp"

#include <algorithm>

namespace engine {

// A scene file gives an analytics item as {"type": 3, "evtId": "level_start"}.
template <>
struct FieldCodec<game::TDDataItem> {
    // Reads into a local item and hands it over only at the end, so a failed read leaves out
    // unchanged. Both keys are optional and a missing one keeps the item's default.
    static bool read(const nlohmann::json& value, game::TDDataItem& out, FieldContext& context, std::string& error) {
        if (!value.is_object()) {
            error = "expected an object with type and evtId";
            return false;
        }
        game::TDDataItem item;
        if (auto type = value.find("type"); type != value.end() && !FieldCodec<int>::read(*type, item.type, context, error)) {
            error = "type: " + error;
            return false;
        }
        if (auto id = value.find("evtId"); id != value.end() && !FieldCodec<std::string>::read(*id, item.evtId, context, error)) {
            error = "evtId: " + error;
            return false;
        }
        out = std::move(item);
        return true;
    }
};

}  // namespace engine

namespace game {
namespace {

namespace positions = ad_positions;

// Long callback texts (a misbehaving host) are cut in log lines.
std::string clip(std::string_view text) {
    // Counted in bytes, not characters: a text of 81 bytes becomes its first 80 and three dots.
    constexpr std::size_t kMax = 80;
    return text.size() <= kMax ? std::string(text) : std::string(text.substr(0, kMax)) + "...";
}

}  // namespace

AdsManager::AdsManager() { setReadPanel(true); }

// Copies the settings only. The pending callbacks, the host activity, the cool-down and the
// installed mark are not taken over, so a copy never counts as the installed provider.
AdsManager::AdsManager(const AdsManager& other)
    : engine::Component(other),
      AdRequests(other),
      isDemoAPK(other.isDemoAPK),
      isUpdateToQuit(other.isUpdateToQuit),
      isQuitByPlatform(other.isQuitByPlatform),
      bannerRefreshMaxTime(other.bannerRefreshMaxTime),
      bannerOpenId(other.bannerOpenId),
      tdDataItems(other.tdDataItems) {
    setReadPanel(true);
}

AdsManager::~AdsManager() {
    // Uninstalls only if this object is still the one in use, so a provider installed later is
    // left alone. After onDestroy() the mark is cleared and this does nothing.
    if (m_installed && &adRequests() == this) installAdRequests(nullptr);
}

void AdsManager::awake() {
    if (AdsManager* existing = s_instance.get(); existing && existing != this) {
        engine::log::info("Ads: another AdsMgr on '{}' is removed; '{}' stays", gameObject().name(), existing->gameObject().name());
        engine().destroy(&gameObject());
        // Leaves before anything is installed, so the removal of this duplicate cannot uninstall
        // the manager that stays.
        return;
    }
    s_instance = this;
    gameObject().setName(std::string(kObjectName));
    // The manager outlives the scenes that ask it for ads, which is why each pending entry records
    // its scene.
    engine().dontDestroyOnLoad(gameObject());
    installAdRequests(this);
    m_installed = true;
    // Called for its effect: it records the scene active now, so that later calls can tell when it
    // changes.
    sceneGeneration();
    // The listener is not removed when the manager goes, so it holds a Ref and then does nothing.
    engine().addSceneActivatedListener([self = engine::Ref<AdsManager>(this)](engine::Scene&) {
        if (AdsManager* manager = self.get()) manager->sceneChanged();
    });
}

void AdsManager::onDestroy() {
    if (m_installed && &adRequests() == this) installAdRequests(nullptr);
    m_installed = false;
}

void AdsManager::start() {
    if (isDemoAPK) return;
    // With this flag off, a reward needs the host; while it is on, requestRewardVideoAd() grants
    // at once.
    m_isEditor = false;
    // Initialization: the activity, then the channel it reports.
    m_activity = packages::HostBridge::currentActivity();
    // No answer from the host is treated as an empty channel name.
    m_channel = m_activity.callText("getChannel").value_or("");
    if (m_activity) engine::log::info("Ads: host attached, channel '{}'", m_channel);
    else engine::log::info("Ads: no host; interstitials close at once and rewarded videos are unavailable");
    initAds();
}

void AdsManager::initAds() {
    // Only this one channel gets its ad slots set up from here; on others the method ends without
    // a call.
    if (m_channel != kSlotChannel) return;
    initializeAds("initWaterFallBannerAd", "Banner1", bannerOpenId, positions::kBanner1, -1);
    initializeAds("initWaterFallPatchAd", "Patch1", "", positions::kPatch1, -1);
    initializeAds("initWaterFallPatchAd", "Patch1", "", positions::kPatch2, -1);
    initializeAds("initWaterFallRewardAd", "RewardVideo1", "", positions::kRewardVideo, -1);
    initializeAds("initWaterFallFloatIconAd", "Float", "", positions::kFloatIcon, -1);
    initializeAds("initWaterFallInterstitialAd", "Insert2", "", positions::kInterstitial, -1);
    initializeAds("initWaterFallInterstitialAd", "Insert1", "", positions::kInterstitial2, -1);
    // The string is the operation's registered name, spelled the same way below, so the two must
    // change together.
    invoke("RequreFloatIcon", 3.0f);
}

// The host receives these by place, so the order of the four arguments matters.
void AdsManager::initializeAds(std::string_view method, const std::string& adId, const std::string& openId, int param, int limit) {
    m_activity.call(method, {adId, openId, param, limit});
}

void AdsManager::update() {
    // The cool-down runs in every build and on paused pages.
    if (m_isRunning && engine().time().unscaledTime() >= m_coolDownEnds) {
        // This is also what allows a new request after a video was closed early or failed, because
        // those paths do not set m_isRequestAble themselves.
        m_isRunning = false;
        m_isRequestAble = true;
    }
    if (isDemoAPK) return;
    if (isUpdateToQuit) {
        if (auto* input = engine().system<engine::Input>(); input && input->backKeyDown()) quit();
    }
    if (m_isRefreshBanner1) {
        // onUpdateBannerPaused() sets the counter back to zero, so a banner left on is asked for
        // again once per bannerRefreshMaxTime.
        m_bannerRefreshCurTime1 += engine().time().deltaTime();
        // The refresh always asks for the first banner, whatever position started it.
        if (m_bannerRefreshCurTime1 >= bannerRefreshMaxTime) onUpdateBannerPaused(false, positions::kBanner1);
    }
}

// --- requests ------------------------------------------------------------------------------

void AdsManager::requestAds(AdsType type, int param) {
    if (isDemoAPK) return;
    engine::log::info("Ads: RequestAds {} {}", adsTypeName(type), param);
    // Nothing is reported back from here, so callers that owe an answer test for a missing host
    // before they store a callback.
    if (m_isEditor || !m_activity) return;
    std::string_view method = hostMethodFor(type);
    if (method.empty()) {
        if (type != AdsType::Null) engine::log::warn("Ads: {} has no host method; nothing requested", adsTypeName(type));
        return;
    }
    // The splash call is the one request sent without a position.
    if (type == AdsType::ShowSplashAd) m_activity.call(method);
    else m_activity.call(method, {param});
}

void AdsManager::requestRewardVideoAd(Callback onComplete) {
    if (isDemoAPK) {
        if (onComplete) onComplete();
        return;
    }
    if (!m_isRequestAble) {
        engine::log::info("Ads: rewarded video request ignored: one was asked for moments ago");
        return;
    }
    // Unlike an interstitial, a missing video must not run the callback, because running it is
    // what grants the reward.
    if (!m_isEditor && !m_activity) {
        engine::log::info("Ads: no host: no rewarded video, nothing granted");
        return;
    }
    m_isRequestAble = false;
    // A cool-down that is still running keeps its end time, so a second request made within it
    // does not push the end back.
    if (!m_isRunning) {
        m_isRunning = true;
        m_coolDownEnds = engine().time().unscaledTime() + kRewardCoolDownSeconds;
    }
    // Wraps the reward so that a completed video also allows the next request without waiting for
    // the cool-down. The bare this is held only in this manager's own table or run on the spot.
    Callback pending = [this, grant = std::move(onComplete)] {
        if (grant) grant();
        m_isRequestAble = true;
    };
    if (m_isEditor) {
        pending();
        return;
    }
    // Stored before the host is called, so that an answer during the call already finds it. An
    // older entry at this position is replaced.
    m_onAdCompleteDic[positions::kRewardVideo] = {std::move(pending), sceneGeneration()};
    requestAds(AdsType::ShowWaterFallReward, positions::kRewardVideo);
}

void AdsManager::requestNativeInterstitialAd(Callback onClose, int variant) {
    static constexpr int kPositions[] = {positions::kInterstitial, positions::kInterstitial2, positions::kInterstitial3};
    if (variant < 1 || variant > 3) {
        engine::log::warn("Ads: interstitial variant {} does not exist (1, 2 or 3); carrying on without one", variant);
        // The callback still runs, since the game may be waiting for it to carry on.
        if (onClose) onClose();
        return;
    }
    // Variants count from 1, so variant 2 reads index 1, which is kInterstitial2.
    const int position = kPositions[variant - 1];
    if (isDemoAPK || m_isEditor || !m_activity) {
        if (onClose) onClose();
        return;
    }
    std::uint64_t scene = sceneGeneration();
    // Close and failure both let the game go on, so the same callback is stored twice, and
    // whichever event comes first removes the other entry. The copy has to come before the move on
    // the next line, or an empty callback would be stored here.
    m_onAdFailedDic[position] = {onClose, scene};
    m_onAdCloseDic[position] = {std::move(onClose), scene};
    requestAds(AdsType::ShowWaterFallInterstitialAd, position);
}

void AdsManager::requestWaterFallPatchAd(int position, Callback onClose) {
    if (m_isEditor || !m_activity) {
        if (onClose) onClose();
        return;
    }
    // A patch has a close entry only; a null callback is allowed and run() skips it.
    m_onAdCloseDic[position] = {std::move(onClose), sceneGeneration()};
    requestAds(AdsType::ShowWaterFallPatch, position);
}

void AdsManager::closePatchAd(int position) { requestAds(AdsType::CloseWaterFallPatch, position); }

void AdsManager::showBanner(int position) { onUpdateBannerPaused(false, position); }

void AdsManager::closeBanner(int position) { onUpdateBannerPaused(true, position); }

// Showing starts the periodic refresh and closing stops it. The counter goes back to zero either
// way, so the next refresh comes a full interval after the latest call.
void AdsManager::onUpdateBannerPaused(bool pause, int param) {
    if (isDemoAPK) return;
    m_isRefreshBanner1 = !pause;
    m_bannerRefreshCurTime1 = 0.0f;
    requestAds(pause ? AdsType::CloseWaterFallBanner : AdsType::ShowWaterFallBanner, param);
}

void AdsManager::showFloatIcon() {
    if (isDemoAPK) return;
    requestAds(AdsType::ShowWaterFallFloatIconAd, positions::kFloatIcon);
}

void AdsManager::closeFloatIcon() {
    if (isDemoAPK) return;
    requestAds(AdsType::CloseWaterFallFloatIconAd, positions::kFloatIcon);
}

// Mirrors the tests at the top of requestRewardVideoAd(), so a change to one belongs in the other
// too.
bool AdsManager::rewardVideoAvailable() const {
    if (isDemoAPK) return true;
    return m_isRequestAble && (m_isEditor || m_activity.valid());
}

void AdsManager::quit() {
    if (isDemoAPK) {
        endApp();
        return;
    }
    // Without a host there is no exit dialog to leave through: the app ends here.
    if (isQuitByPlatform && m_activity) {
        // From here the host's exit dialog decides, so the app is not ended here.
        m_activity.call("onQuitGame");
        return;
    }
    endApp();
}

void AdsManager::endApp() {
    engine::log::info("Ads: the app ends");
    if (auto* input = engine().system<engine::Input>()) input->requestQuit();
}

void AdsManager::showToast(const std::string& text) {
    if (isDemoAPK) return;
    if (m_activity) m_activity.call("showToast", {text});
    else engine::log::info("Ads: host toast (no host): {}", text);
}

void AdsManager::showPrivacyDialog(int type) {
    if (isDemoAPK || m_isEditor) return;
    if (m_activity) m_activity.call("showPrivacyDialog", {type});
    else engine::log::info("Ads: no host for the privacy dialog {}", type);
}

void AdsManager::jump(int type) { m_activity.call("jump", {type}); }

void AdsManager::realName() { m_activity.call("verified"); }

// This empties the engine's whole store, the same one that holds gold and daily quests, not just
// data about ads.
void AdsManager::clear() {
    engine::log::warn("Ads: Clear deletes every saved key");
    engine().store().deleteAll();
}

void AdsManager::reportAnalyticsEvent(int type, const std::string& desc) {
    // The first item with this type wins, and a type that is not listed is ignored without a
    // message.
    auto item = std::find_if(tdDataItems.begin(), tdDataItems.end(), [type](const TDDataItem& i) { return i.type == type; });
    if (item == tdDataItems.end()) return;
    m_activity.call("tdEvent", {item->evtId, desc});
}

// --- host callbacks --------------------------------------------------------------------------

std::optional<int> AdsManager::positionOf(std::string_view callback, const std::string& text, std::string* param) const {
    // A bare position id is the channel manager's callback, which shares this object.
    if (packages::parsePositionId(text)) return std::nullopt;
    std::string error;
    std::optional<packages::CallBackJson> json = packages::CallBackJson::parse(text, error);
    if (!json) {
        engine::log::warn("Ads: {} '{}' ignored: {}", callback, clip(text), error);
        return std::nullopt;
    }
    // Handed out before the position is checked, so the caller can read the raw text even when no
    // position comes back.
    if (param) *param = json->param;
    std::optional<int> position = packages::parsePositionId(json->param);
    if (!position) engine::log::warn("Ads: {} ignored: position '{}' is not a decimal integer", callback, clip(json->param));
    return position;
}

// The entry is erased before the caller runs it. It therefore cannot run twice, and a callback
// that makes a new request at the same position does not lose its new entry. When nothing is
// found, out is left alone.
bool AdsManager::take(Table& table, int position, Pending& out) {
    auto found = table.find(position);
    if (found == table.end()) return false;
    out = std::move(found->second);
    table.erase(found);
    return true;
}

void AdsManager::run(const Pending& pending, std::string_view what, int position) {
    // Compares scenes again at the moment of running, in addition to the clearing in
    // sceneChanged(), so a callback does not run in a scene that did not ask for it.
    if (pending.scene != sceneGeneration()) {
        engine::log::info("Ads: {} at {} dropped: the scene that asked is gone", what, position);
        return;
    }
    if (pending.callback) pending.callback();
}

void AdsManager::onAdReady(const std::string& text) {
    if (std::optional<int> position = positionOf("onAdReady", text)) engine::log::info("Ads: onAdReady {}", *position);
}

void AdsManager::onAdShow(const std::string& text) {
    if (std::optional<int> position = positionOf("onAdShow", text)) engine::log::info("Ads: onAdShow {}", *position);
}

void AdsManager::onAdClick(const std::string& text) {
    if (std::optional<int> position = positionOf("onAdClick", text)) engine::log::info("Ads: onAdClick {}", *position);
}

void AdsManager::onAdComplete(const std::string& text) {
    std::optional<int> position = positionOf("onAdComplete", text);
    if (!position) return;
    Pending pending;
    // Taking the entry out means one request grants at most once: a repeated completion ends here.
    if (!take(m_onAdCompleteDic, *position, pending)) {
        engine::log::warn("Ads: onAdComplete {}: no rewarded video is waiting; nothing granted", *position);
        return;
    }
    engine::log::info("Ads: rewarded video at {} completed", *position);
    run(pending, "reward", *position);
}

void AdsManager::onAdClose(const std::string& text) {
    std::optional<int> position = positionOf("onAdClose", text);
    if (!position) return;
    Pending pending;
    // A reward entry still present at closing means no completion came first. It is taken out and
    // dropped without running. After a completion the entry is already gone, so closing does not
    // touch the reward.
    if (take(m_onAdCompleteDic, *position, pending)) {
        engine::log::info("Ads: rewarded video at {} closed before the end: no reward", *position);
    }
    if (!take(m_onAdCloseDic, *position, pending)) {
        engine::log::info("Ads: onAdClose {}: nothing waits for it", *position);
        return;
    }
    // The paired failure entry holds the same callback and must go too, or a late failure would
    // run it a second time.
    m_onAdFailedDic.erase(*position);
    run(pending, "close callback", *position);
}

void AdsManager::onAdFailed(const std::string& text) {
    std::string param;  // stays empty when the text is not a callback at all
    std::optional<int> position = positionOf("onAdFailed", text, &param);
    // Compared as text and ahead of the position check, so the toast does not depend on a request
    // still waiting.
    if (param == std::to_string(positions::kRewardVideo)) showToast(translate(kNoAdToast));
    if (!position) return;
    engine::log::info("Ads: onAdFailed {}", *position);
    Pending pending;
    // The reward is taken out only to discard it; pending is reused below for the failure
    // callback.
    if (take(m_onAdCompleteDic, *position, pending)) {
        engine::log::info("Ads: rewarded video at {} failed: nothing granted", *position);
    }
    if (!take(m_onAdFailedDic, *position, pending)) return;
    // Mirrors onAdClose(): the close entry with the same callback is removed before the callback
    // runs.
    m_onAdCloseDic.erase(*position);
    run(pending, "failure callback", *position);
}

std::size_t AdsManager::pendingCallbacks() const {
    std::size_t count = m_onAdCompleteDic.size() + m_onAdCloseDic.size();
    // An interstitial's failure entry pairs with its close entry.
    for (const auto& [position, pending] : m_onAdFailedDic) {
        // A waiting video and a waiting interstitial fill three entries but give 2: one
        // completion, one close, and a failure entry that is skipped because its close entry
        // exists.
        if (!m_onAdCloseDic.contains(position)) ++count;
    }
    return count;
}

// --- scenes ----------------------------------------------------------------------------------

std::uint64_t AdsManager::sceneGeneration() {
    // Consecutive scenes never share an address (the next is built while the last lives),
    // and every activation is seen here, so a new address is a new scene.
    const engine::Scene* active = &engine().activeScene();
    // The number only grows. If scene A is 4 and B is 5, a newly built A is 6, so entries left
    // from the first A no longer match.
    if (active != m_lastScene) {
        m_lastScene = active;
        ++m_sceneGeneration;
    }
    return m_sceneGeneration;
}

// Drops what earlier scenes asked for, without running it. Entries already made by the new scene
// carry the current number and stay.
void AdsManager::sceneChanged() {
    const std::uint64_t current = sceneGeneration();
    auto drop = [current](Table& table, std::string_view what) {
        for (auto it = table.begin(); it != table.end();) {
            if (it->second.scene == current) {
                ++it;
                continue;
            }
            engine::log::info("Ads: {} at {} dropped: the scene that asked is gone", what, it->first);
            // erase() gives the next entry, so the loop steps forward by itself only for the
            // entries it keeps.
            it = table.erase(it);
        }
    };
    drop(m_onAdCompleteDic, "reward");
    drop(m_onAdCloseDic, "close callback");
    drop(m_onAdFailedDic, "failure callback");
}

void registerAdsManager(engine::ComponentRegistry& registry) {
    // The onAd operations are the entry points for the host's texts. ReportAnalyticsEvent has more
    // than one overload, so the cast picks the one that takes just the type.
    registry.add<AdsManager>("AdsMgr")
        .field("isDemoAPK", &AdsManager::isDemoAPK)
        .field("isUpdateToQuit", &AdsManager::isUpdateToQuit)
        .field("isQuitByPlatform", &AdsManager::isQuitByPlatform)
        .field("bannerRefreshMaxTime", &AdsManager::bannerRefreshMaxTime)
        .field("bannerOpenId", &AdsManager::bannerOpenId)
        .field("tdDataItems", &AdsManager::tdDataItems)
        .operation("ShowBanner", &AdsManager::showBanner)
        .operation("CloseBanner", &AdsManager::closeBanner)
        .operation("ClosePatchAd", &AdsManager::closePatchAd)
        .operation("ShowFloatIcon", &AdsManager::showFloatIcon)
        .operation("CloseFloatIcon", &AdsManager::closeFloatIcon)
        .operation("ShowPrivacyDialog", &AdsManager::showPrivacyDialog)
        .operation("ShowToast", &AdsManager::showToast)
        .operation("Quit", &AdsManager::quit)
        .operation("Jump", &AdsManager::jump)
        .operation("RealName", &AdsManager::realName)
        .operation("Clear", &AdsManager::clear)
        .operation("ReportAnalyticsEvent", static_cast<void (AdsManager::*)(int)>(&AdsManager::reportAnalyticsEvent))
        .operation("RequreFloatIcon", &AdsManager::requreFloatIcon)
        .operation("onAdReady", &AdsManager::onAdReady)
        .operation("onAdShow", &AdsManager::onAdShow)
        .operation("onAdClose", &AdsManager::onAdClose)
        .operation("onAdFailed", &AdsManager::onAdFailed)
        .operation("onAdClick", &AdsManager::onAdClick)
        .operation("onAdComplete", &AdsManager::onAdComplete);
}

}  // namespace game
