#pragma once
// The one component through which the screens ask for ads (registered as "AdsMgr"). It turns
// each request into a host call by method name, keeps the caller's callback under the ad's
// position id, and runs it when the host reports back by method name on its object, which it
// names "SDKManager" and keeps across scene loads. It also refreshes the banner every 15 s
// and turns the back key into the host's quit flow. While it lives it is what adRequests()
// returns.
//
// Before its first frame (and in a demo build, always) requests complete at once without a
// host call. With no host at all (`--ads none`), interstitials and patch ads complete at
// once, so screens carry on, and rewarded videos are unavailable: nothing is granted.
//
// Each callback runs at most once: the entry is taken out before it runs, so a repeated or
// late host callback finds nothing; an interstitial's close and failure entries go together.
// A rewarded video that closes or fails before onAdComplete grants nothing. Pending callbacks
// belong to the scene that asked: after a scene change they are dropped (logged), so a late
// reward never pays into the next scene's session.
//
// The rewarded gate: a request closes it; it opens when the video completes or when the
// 10 s cool-down ends, whichever is first. The cool-down counts real (unscaled) seconds, so
// it also ends on pages that stop game time. A cool-down that runs is not restarted.
#include "game/services/ad_requests.hpp"
#include "game/services/ads_types.hpp"

#include "packages/host/host_activity.hpp"

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ComponentRegistry;
class Scene;
}  // namespace engine

namespace game {

class AdsManager : public engine::Component, public AdRequests {
public:
    // Scene settings.
    bool isDemoAPK = false;       // demo build: no host calls; rewards and closes complete at once
    bool isUpdateToQuit = true;   // the back key starts the quit flow
    bool isQuitByPlatform = true; // quitting goes through the host's exit dialog
    float bannerRefreshMaxTime = 15.0f;  // seconds of game time between banner requests
    std::string bannerOpenId = "51200";  // the banner slot's open id, given to the host at set-up
    std::vector<TDDataItem> tdDataItems;

    static constexpr float kRewardCoolDownSeconds = 10.0f;
    /// The host toast when no rewarded video is available.
    static constexpr std::string_view kNoAdToast = "暂无广告资源";
    /// The channel whose ad slots are set up at start.
    static constexpr std::string_view kSlotChannel = "xiaomi";
    /// The object name the host calls back on.
    static constexpr std::string_view kObjectName = "SDKManager";

    /// The live manager, or null.
    static AdsManager* instance() { return s_instance.get(); }
    /// Whether this manager starts the host's exit flow itself when the back key goes down
    /// (it runs, is set to, and is no demo build). Back-key buttons then leave the key to it,
    /// so that one press starts one exit flow.
    bool takesBackKey() const { return isUpdateToQuit && !isDemoAPK && isActiveAndEnabled(); }

    AdsManager();
    /// A copy keeps the settings and starts afresh (templates).
    AdsManager(const AdsManager& other);
    AdsManager& operator=(const AdsManager&) = delete;
    ~AdsManager() override;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // --- AdRequests ---------------------------------------------------------------------
    void requestRewardVideoAd(Callback onComplete) override;
    void requestNativeInterstitialAd(Callback onClose, int variant = 1) override;
    void requestWaterFallPatchAd(int position, Callback onClose) override;
    void closePatchAd(int position) override;
    void showBanner(int position) override;
    void closeBanner(int position) override;
    void showFloatIcon() override;
    void closeFloatIcon() override;
    bool rewardVideoAvailable() const override;
    void quit() override;
    void showPrivacyDialog(int type) override;
    void showToast(const std::string& text) override;

    // --- the rest of the manager's operations -------------------------------------------
    /// The raw request: the host method of `type` with `param` (ShowSplashAd without it).
    /// Logged; no host call before start, without a host, or in a demo build.
    void requestAds(AdsType type, int param);
    /// Behind showBanner (pause false) and closeBanner (pause true).
    void onUpdateBannerPaused(bool pause, int param);
    void jump(int type);
    /// The host's real-name check.
    void realName();
    /// Deletes every key of the save store.
    void clear();
    /// Reports `desc` under the event id of the first item of `type`; nothing when none has it.
    void reportAnalyticsEvent(int type, const std::string& desc);
    void reportAnalyticsEvent(int type) { reportAnalyticsEvent(type, "1:1"); }
    /// The empty step that follows slot set-up.
    void requreFloatIcon() {}

    // --- host callbacks: one CallBackJson text each -------------------------------------
    void onAdReady(const std::string& text);
    void onAdShow(const std::string& text);
    void onAdClose(const std::string& text);
    void onAdFailed(const std::string& text);
    void onAdClick(const std::string& text);
    void onAdComplete(const std::string& text);

    // --- state --------------------------------------------------------------------------
    bool isEditor() const { return m_isEditor; }
    bool isRequestAble() const { return m_isRequestAble; }
    bool isRunning() const { return m_isRunning; }
    const std::string& channel() const { return m_channel; }
    bool isRefreshBanner1() const { return m_isRefreshBanner1; }
    float bannerRefreshCurTime1() const { return m_bannerRefreshCurTime1; }
    /// True once started with a host attached.
    bool hasHost() const { return m_activity.valid(); }
    /// Callbacks waiting for the host (each table entry counted once).
    std::size_t pendingCallbacks() const;

private:
    struct Pending {
        Callback callback;
        std::uint64_t scene = 0;  // the scene generation that asked
    };
    using Table = std::map<int, Pending>;

    void initAds();
    void initializeAds(std::string_view method, const std::string& adId, const std::string& openId, int param, int limit);
    /// The parsed position of a callback text, or empty (logged) when the text is malformed;
    /// empty without a word for a bare position id (the channel manager's callbacks).
    std::optional<int> positionOf(std::string_view callback, const std::string& text, std::string* param = nullptr) const;
    /// Takes the entry out of `table`; true with `out` set when there was one.
    static bool take(Table& table, int position, Pending& out);
    /// Runs a taken entry unless its scene is gone or it holds no callback.
    void run(const Pending& pending, std::string_view what, int position);
    std::uint64_t sceneGeneration();
    void sceneChanged();
    void endApp();

    static inline engine::Ref<AdsManager> s_instance;

    bool m_isEditor = true;
    bool m_isRequestAble = true;
    bool m_isRunning = false;
    double m_coolDownEnds = 0.0;  // unscaled seconds
    bool m_isRefreshBanner1 = true;
    float m_bannerRefreshCurTime1 = 0.0f;
    std::string m_channel;
    packages::HostActivity m_activity;
    bool m_installed = false;
    Table m_onAdCompleteDic;
    Table m_onAdFailedDic;
    Table m_onAdCloseDic;
    const engine::Scene* m_lastScene = nullptr;
    std::uint64_t m_sceneGeneration = 0;
};

void registerAdsManager(engine::ComponentRegistry& registry);

}  // namespace game
