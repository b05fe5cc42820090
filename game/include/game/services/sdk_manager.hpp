#pragma once
// The store-channel manager (registered as "SDKManager"). It adapts the game to the channel
// it was built for: at start it restores the four daily free-reward counters, starts the
// analytics and crash-report services on "MI" and "TAPTAP", and sets up the channel's ad
// slots on the host. It offers show requests by type code, turns the back key into the
// host's exit flow on "OPPO" and "VIVO", and grants the reward of a rewarded video when the
// host reports it through onAdClick: `videoState` names the pending reward, the report the
// ad slot.
//
// It shares the scene object "SDKManager" with the ad request manager: the host calls back
// by name on the first object of that name, so both must sit on it to hear their
// callbacks. The two tell their callbacks apart by form: this manager's carry the bare
// position id, the ad request manager's a JSON object, and each leaves the other's alone.
//
// "On the device" means a host is attached to the bridge (the desktop host, unless
// `--ads none`); without one the host calls, the slot set-up and the exit flow are skipped
// and the counters are still restored.
//
// Daily counters are read defensively: a count below zero counts as zero, one at or above
// the limit on the same day is the limit (refused with the limit toast), and a day text that
// does not parse is the smallest date, so the count starts again. A reward is granted only to
// a live owner (session, shop, home screen); with none, nothing is granted or counted.
#include "engine/core/component.hpp"
#include "engine/core/date_time.hpp"
#include "engine/core/object.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ComponentRegistry;
}

namespace game {

class SDKManager : public engine::Component {
public:
    /// The store channels a build can be made for.
    static constexpr std::array<std::string_view, 8> kChannels = {"HUAWEI", "MI",   "OPPO", "VIVO",
                                                                  "TAPTAP", "HYKB", "TOUTIAO", "OTHER"};
    static bool isChannel(std::string_view text);
    /// Store key of the channel chosen with --channel (a text of kChannels).
    static constexpr std::string_view kChannelKey = "StoreChannel";
    /// The object the host calls back on (shared with the ad request manager).
    static constexpr std::string_view kObjectName = "SDKManager";

    /// The host's class of device toasts (makeText, then show).
    static constexpr std::string_view kToastClass = "android.widget.Toast";

    /// A daily free-reward counter.
    struct DailyCounter {
        std::string_view countKey;
        std::string_view dayKey;
        int limit;
        std::string_view limitToast;
        engine::DateTime day;  ///< day of the last counted reward
        int count = 0;         ///< rewards counted that day
    };
    enum Counter : std::uint8_t { kSkip, kFire, kIce, kCoin, kCounterCount };

    /// What a reward code grants: resolves its live owner and returns the grant to run, or
    /// an empty function when no owner lives. Codes 1 to 8; `owner` names it in log lines.
    struct Grant {
        std::string_view owner;
        std::function<std::function<void()>()> resolve;
    };
    /// The grant of a code (1 to 8; any other code gets the entry that grants nothing),
    /// replaceable so each owner is wired by one line.
    static Grant& grantFor(int code);

    // Scene settings.
    std::string channel = "OTHER";
    std::vector<std::string> ads = std::vector<std::string>(4);   ///< OPPO's first native group
    std::vector<std::string> ads2 = std::vector<std::string>(4);  ///< OPPO's second native group
    /// Pending reward code, "1" to "8"; "0" means none.
    std::string videoState = "0";

    static SDKManager* instance() { return s_instance.get(); }

    SDKManager();
    void awake() override;
    void start() override;
    void update() override;

    /// The channel ad show of `type` (1 to 7) at position `id`; other types call nothing.
    void adShowRequest(std::uint16_t type, int id);
    void showV3InterAD();
    void showV3RewardVideoAD();
    void showMIInterAD();
    void showMIRewardVideoAD();
    /// The host's exit flow: on "VIVO" the host may handle the back key itself first.
    void quitByChannel();

    // --- host callbacks: the bare position id, or flag "_" message for onShowMsg ----------
    void onAdReady(const std::string& text);
    void onAdShow(const std::string& text);
    void onAdClose(const std::string& text);
    void onAdFailed(const std::string& text);
    /// The reward dispatcher.
    void onAdClick(const std::string& text);
    void onShowMsg(const std::string& text);

    // --- state --------------------------------------------------------------------------
    engine::DateTime today() const { return m_today; }
    const DailyCounter& counter(Counter which) const { return m_counters[which]; }
    bool started() const { return m_started; }

private:
    /// No reward pending any more ("0").
    void clearVideoState();
    void restoreCounters();
    void startServices();
    void initAds();
    void initSlot(std::string_view method, const std::string& adId, const std::string& openId, int position);
    void initMultipleNative(const std::vector<std::string>& group, const std::string& openId, int position);
    /// The device toast, built on the host's UI thread; the caller does not wait for it.
    void showDeviceToast(const std::string& text);
    /// Counts one reward on `counter`; false (after the limit toast) when the limit is reached.
    bool count(DailyCounter& counter);

    static inline engine::Ref<SDKManager> s_instance;

    bool m_started = false;
    engine::DateTime m_today;
    std::array<DailyCounter, kCounterCount> m_counters;
    std::string m_account;  ///< the analytics account (MI, TAPTAP)
};

void registerSDKManager(engine::ComponentRegistry& registry);

}  // namespace game
