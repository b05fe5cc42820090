/*
 * Runs the ads, daily reward limits and device toasts for one app channel, whose name in the
 * channel field decides which paths are taken. On start the saved daily counts are loaded, then
 * services and ad slots are set up through the host bridge. Later the host reports a slot's
 * position as text; that text and videoState together pick a row of the reward table, whose code
 * leads to a grant and, for some codes, a daily counter. A closed or failed ad sets videoState
 * back to "0", so the reward callback has to arrive first to pay out.
 */
#include "game/services/sdk_manager.hpp"

#include "game/localization/localization.hpp"
#include "game/meta/home_screen.hpp"
#include "game/meta/saved_date.hpp"
#include "game/meta/shop_in_game.hpp"
#include "game/services/toast_manager.hpp"
#include "game/session/game_config.hpp"
#include "game/session/game_manager.hpp"

#include "packages/host/callback_json.hpp"
#include "packages/host/host_bridge.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_value_store.hpp"

#include <algorithm>
#include <tuple>

namespace game {
namespace {

using packages::HostActivityArgument;

// Set-up limit handed to the host with every channel slot.
constexpr int kSlotLimit = 2;

// Service settings of this game.
constexpr std::string_view kAnalyticsAppKey = "5e7817d2859763edf82f8723e93f88a8";
constexpr std::string_view kCrashReportAppId = "3fa81c07d2";
constexpr std::string_view kDeviceId = "desktop";

// One ad slot as initSlot passes it to the host: the method to call, then its arguments. Reward
// positions come back as text in onAdClick, so these numbers and the texts in kRewards must change
// together: 10847 in kOppoRewards is the "10847" that code 2 expects on OPPO.
struct Slot {
    std::string_view method;
    std::string_view adId;
    std::string_view openId;
    int position;
};

// The channels' ad ids and open ids, in set-up order.
constexpr Slot kOppoInterstitial{"UInitInterstitialAd", "31838", "208", 10838};
// Shared by the two native groups, whose ad ids come from the scene fields ads and ads2 rather
// than from a table here.
constexpr std::string_view kOppoOpenId = "208";
constexpr Slot kOppoRewards[] = {
    {"UInitReward", "31847", "208", 10847},
    {"UInitReward", "31846", "208", 10846},
    {"UInitReward", "31844", "208", 10844},
    {"UInitReward", "31845", "208", 10845},
};
constexpr Slot kVivoSlots[] = {
    {"UInitInterstitialAd", "a3c91f0e5b7d42c8961e0fd4b2a7c350", "4417", 10840},
    {"UInitInterstitialAd", "0c4e8b2a91f7463db5e2a09c7f1d3b64", "4417", 10841},
    {"UInitInterstitialAd", "e58d1a7c03b94f62a1c7e5d908b24f1a", "4417", 10838},
    {"UInitInterstitialAd", "7b2f0e93c6a14d58b9e01c7a5f3d2e86", "4417", 10839},
    {"UInitInterstitialAd", "19d6c4e2a07b4f35c8e2d1a96b0f7c43", "4417", 10843},
    {"UInitInterstitialAd", "c80a5e1f3d294b76a0f5c2e18d9b3a07", "4417", 10842},
    {"UInitReward", "f2b7d90c41e64a8395c0b1e7a2d6f584", "4417", 10846},
};
constexpr Slot kToutiaoSlots[] = {
    {"UInitFullScreenVideo", "946811045", "617", 11045},
    {"UInitInterstitialAd", "946810750", "617", 10750},
    {"UInitReward", "946811046", "617", 11046},
};

// The reward table: the slot each channel reports a code's reward under.
enum Column : std::uint8_t { kOppo, kVivo, kToutiao, kMi, kTaptap, kColumns };

// A row matches only when both its position for the current channel and its code agree, because
// one position serves several codes: 10846 belongs to codes 1, 4 and 5 on OPPO, and to all eight
// on VIVO.
struct Reward {
    std::string_view code;
    std::array<std::string_view, kColumns> positions;
    int counter;  // SDKManager::Counter, or -1
    std::string_view toast;
    // Set for code 8: its toast appears only on TAPTAP, while the reward itself is granted on the
    // other channels too.
    bool toastOnTaptapOnly = false;
};

constexpr int kNoCounter = -1;
// Each code is one digit and also the index into grants(). A new row needs an entry at that index,
// and the upper bound of 8 in grantFor has to grow with it.
constexpr Reward kRewards[] = {
    {"1", {"10846", "10846", "11046", "10000", "10080"}, kNoCounter, "复活成功"},
    {"2", {"10847", "10846", "11046", "10000", "10080"}, SDKManager::kSkip, "跳过关卡成功"},
    {"3", {"10845", "10846", "11046", "10000", "10080"}, kNoCounter, "获得 1 点体力"},
    {"4", {"10846", "10846", "11046", "10000", "10080"}, SDKManager::kFire, "获得火精灵"},
    {"5", {"10846", "10846", "11046", "10000", "10080"}, SDKManager::kIce, "获得冰精灵"},
    {"6", {"10844", "10846", "11046", "10000", "10080"}, SDKManager::kCoin, "获得免费金币"},
    {"7", {"10845", "10846", "11046", "10000", "10080"}, kNoCounter, "获得奖励"},
    {"8", {"10845", "10846", "11046", "10000", "10080"}, kNoCounter, "获得奖励", true},
};

// The match is exact and case-sensitive. A channel without a column gives nullopt, which makes
// onAdClick return before it looks at any row.
std::optional<Column> columnOf(std::string_view channel) {
    if (channel == "OPPO") return kOppo;
    if (channel == "VIVO") return kVivo;
    if (channel == "TOUTIAO") return kToutiao;
    if (channel == "MI") return kMi;
    if (channel == "TAPTAP") return kTaptap;
    return std::nullopt;
}

bool isOneDay(engine::DateTime a, engine::DateTime b) {
    return a.year() == b.year() && a.month() == b.month() && a.day() == b.day();
}

// Whether the calendar day of `a` comes before that of `b`.
bool isEarlierDay(engine::DateTime a, engine::DateTime b) {
    // Tuples compare year first, then month, then day, so 31 January comes before 1 February
    // although 31 is greater than 1. The time of day plays no part.
    return std::tuple(a.year(), a.month(), a.day()) < std::tuple(b.year(), b.month(), b.day());
}

// A grant on the live instance of `Owner`; none when no such instance lives.
template <typename Owner>
SDKManager::Grant liveGrant(std::string_view owner, void (Owner::*operation)()) {
    // Resolving happens in two steps. The outer call looks for a live owner and returns an empty
    // function if there is none, which lets onAdClick stop before it uses up a daily chance; the
    // inner function does the actual granting.
    return {owner, [operation]() -> std::function<void()> {
                Owner* live = Owner::tryInstance();
                if (!live) return {};
                return [target = engine::Ref<Owner>(live), operation] {
                    // Checked again because the owner may have gone between resolving the grant
                    // and running it.
                    if (Owner* still = target.get()) (still->*operation)();
                };
            }};
}

// Code 0 names no reward.
SDKManager::Grant noGrant() {
    // Resolves to an empty function, so onAdClick treats it just like a reward whose owner is not
    // alive.
    return {"nothing", [] { return std::function<void()>(); }};
}

// Indexed by reward code, with index 0 for "no reward"; the order of the entries is therefore
// fixed by kRewards. The table is built on first use and handed out by reference, so a change made
// through grantFor lasts for the rest of the run.
std::array<SDKManager::Grant, 9>& grants() {
    static std::array<SDKManager::Grant, 9> table = {
        noGrant(),
        liveGrant("GameManager", &GameManager::yesHoiSinhAds),
        liveGrant("GameManager", &GameManager::pVic),
        liveGrant("ShopInGame", &ShopInGame::onGetStamina),
        liveGrant("ShopInGame", &ShopInGame::getPetFADAward),
        liveGrant("ShopInGame", &ShopInGame::getPetIADAward),
        liveGrant("ShopInGame", &ShopInGame::getGold),
        liveGrant("buttonStartGame", &HomeScreen::getDoubleAward),
        liveGrant("GameManager", &GameManager::onGetDoubleReward),
    };
    return table;
}

}  // namespace

bool SDKManager::isChannel(std::string_view text) {
    return std::find(kChannels.begin(), kChannels.end(), text) != kChannels.end();
}

SDKManager::Grant& SDKManager::grantFor(int code) {
    auto& table = grants();
    // Codes outside 1..8 name no reward: the entry that grants nothing.
    return table[code >= 1 && code <= 8 ? static_cast<std::size_t>(code) : 0u];
}

// Each entry holds the count key, the day key, the daily limit, the toast shown at the limit and
// the last day of use. The order must follow SDKManager::Counter, since reward rows index this
// array with it. The smallest date stands in until restoreCounters reads the saved one.
SDKManager::SDKManager()
    : m_counters{{
          {"FreeSkipTimes", "FreeSkipTimesDay", 2, "今天跳过关卡次数已达上限", engine::DateTime::min()},
          {"FreeFireTimes", "FreeFireTimesDay", 3, "今天免费获取次数已达上限", engine::DateTime::min()},
          {"FreeIceTimes", "FreeIceTimesDay", 3, "今天免费获取次数已达上限", engine::DateTime::min()},
          {"FreeCoinTimes", "FreeCoinTimesDay", 20, "今天免费获取次数已达上限", engine::DateTime::min()},
      }} {}

void SDKManager::awake() {
    gameObject().setName(std::string(kObjectName));
    // A second manager removes itself and returns before s_instance is assigned, so the first one
    // stays in charge along with its counters.
    if (SDKManager* existing = s_instance.get(); existing && existing != this) {
        engine::log::info("SDKManager: another one on '{}' is removed", gameObject().name());
        engine().destroy(&gameObject());
        return;
    }
    s_instance = this;
    // Keeps the object, and with it the day counts in memory, across scene changes.
    engine().dontDestroyOnLoad(gameObject());
}

// m_today has to be set first: restoreCounters compares every saved day with it, and count() later
// stamps uses with the same value.
void SDKManager::start() {
    m_today = engine().wallClock().nowLocal();
    restoreCounters();
    startServices();
    initAds();
    m_started = true;
}

void SDKManager::restoreCounters() {
    engine::KeyValueStore& store = engine().store();
    for (DailyCounter& counter : m_counters) {
        // A day text that does not parse reads as the smallest date (logged), so it resets.
        counter.day = readSavedDateOrMin(store, counter.dayKey);
        counter.count = store.getInt(counter.countKey, 0);
        // A new day opens all chances again. Only the count is written here; the saved day moves
        // on when count() records the first use, and until then another start simply resets to 0
        // once more.
        if (isEarlierDay(counter.day, m_today)) {
            counter.count = 0;
            store.setInt(counter.countKey, 0);
        } else if (!isOneDay(counter.day, m_today)) {
            // Dated after today: the clock was set back. The count stands until that day has
            // passed, so moving the clock back and forth never opens the day's chances again.
            const int used = std::clamp(counter.count, 0, counter.limit);
            engine::log::warn("SDKManager: {} is dated after today; its {} used stand until then", counter.dayKey, used);
            counter.count = used;
        } else if (counter.count < 0 || counter.count > counter.limit) {
            // Same day but out of range: with a limit of 3, a stored 7 becomes 3 and a stored -2
            // becomes 0. The corrected value stays in memory and reaches the store with the next
            // successful count().
            const int used = std::clamp(counter.count, 0, counter.limit);
            engine::log::warn("SDKManager: {} holds {}; counted as {}", counter.countKey, counter.count, used);
            counter.count = used;
        }
    }
}

// Only MI and TAPTAP go past the channel choice; for the others the function returns before
// m_account is set. TAPTAP is reported under the id "HYKB", not under its own name.
void SDKManager::startServices() {
    std::string_view analyticsChannel;
    if (channel == "MI") analyticsChannel = "MI";
    else if (channel == "TAPTAP") analyticsChannel = "HYKB";
    else return;
    m_account = "account-" + std::string(kDeviceId);
    engine::log::info("SDKManager: analytics started (app key {}, channel id {}), account {}", kAnalyticsAppKey,
                      analyticsChannel, m_account);
    engine::log::info("SDKManager: crash reports on (app id {}, debug off, unhandled exceptions caught)", kCrashReportAppId);
}

// The argument order is part of the host method's signature: activity, ad id, open id, position,
// limit. The set-up methods named in the slot tables all take this same list.
void SDKManager::initSlot(std::string_view method, const std::string& adId, const std::string& openId, int position) {
    packages::HostActivity activity = packages::HostBridge::currentActivity();
    activity.call(method, {HostActivityArgument{}, adId, openId, position, kSlotLimit});
}

void SDKManager::initMultipleNative(const std::vector<std::string>& group, const std::string& openId, int position) {
    // The host takes exactly four ids; a scene that gives another number is padded or cut.
    std::vector<std::string> four = group;
    if (four.size() != 4) {
        engine::log::warn("SDKManager: a native interstitial group holds {} ids, not 4", four.size());
        // Works on the copy, so the scene's own list keeps its length. Three ids gain an empty
        // fourth; of six, the last two are dropped.
        four.resize(4);
    }
    packages::HostActivity activity = packages::HostBridge::currentActivity();
    activity.call("UInitMultipleNativeInterstitialAd", {HostActivityArgument{}, four, openId, position, kSlotLimit});
}

// Each channel has its own set-up calls, and a channel that matches no branch sets up nothing. The
// string_views of a slot are turned into strings because initSlot takes them that way.
void SDKManager::initAds() {
    packages::HostActivity activity = packages::HostBridge::currentActivity();
    if (!activity) {
        engine::log::info("SDKManager: no host; channel '{}' sets up no ad slots", channel);
        return;
    }
    auto set = [this](const Slot& slot) {
        initSlot(slot.method, std::string(slot.adId), std::string(slot.openId), slot.position);
    };
    try {
        if (channel == "OPPO") {
            set(kOppoInterstitial);
            initMultipleNative(ads, std::string(kOppoOpenId), 10588);
            initMultipleNative(ads2, std::string(kOppoOpenId), 10783);
            for (const Slot& slot : kOppoRewards) set(slot);
        } else if (channel == "VIVO") {
            for (const Slot& slot : kVivoSlots) set(slot);
        } else if (channel == "TOUTIAO") {
            for (const Slot& slot : kToutiaoSlots) set(slot);
        } else if (channel == "TAPTAP" || channel == "HYKB") {
            activity.call("loadGDTRewardVideo");
        } else if (channel == "MI") {
            activity.call("InitInterAD");
            activity.call("InitVideoAD");
        }
    } catch (...) {
        // The handle goes before the failure is passed on.
        activity = {};
        throw;
    }
}

// The back key is handled here on OPPO and VIVO only. The input system may be absent, hence the
// null check before the key is read.
void SDKManager::update() {
    if (channel != "OPPO" && channel != "VIVO") return;
    if (auto* input = engine().system<engine::Input>(); input && input->backKeyDown()) quitByChannel();
}

// Maps a numeric request type to a host method. Types 1 and 2 concern the banner and ignore the
// id; an unknown type is logged and calls nothing.
void SDKManager::adShowRequest(std::uint16_t type, int id) {
    packages::HostActivity activity = packages::HostBridge::currentActivity();
    if (!activity) return;
    switch (type) {
    case 1: activity.call("UShowBanner"); break;
    case 2: activity.call("UCloseBanner"); break;
    case 3:
        // HUAWEI shares UShowInterstitialAd2 with type 4 but passes an extra "v7" ahead of the id,
        // so the two calls differ in their argument lists.
        if (channel == "HUAWEI") activity.call("UShowInterstitialAd2", {std::string("v7"), id});
        else activity.call("UShowInterstitialAd", {id});
        break;
    case 4: activity.call("UShowInterstitialAd2", {id}); break;
    case 5: activity.call("UShowReward", {id}); break;
    case 6: activity.call("UShowMultipleNativeInterstitialAd", {id}); break;
    case 7: activity.call("UShowFullScreenVideo", {id}); break;
    default: engine::log::info("SDKManager: show type {} calls nothing", type); break;
    }
}

// The level is read from the store at each call, so level 3 is the first one at which the ad can
// appear.
void SDKManager::showV3InterAD() {
    packages::HostActivity activity = packages::HostBridge::currentActivity();
    if (!activity) return;
    // No interstitial over the first two levels.
    if (GameConfig(engine().store()).currentLevel() <= 2) return;
    activity.call("showAD");
}

void SDKManager::showV3RewardVideoAD() { packages::HostBridge::currentActivity().call("showGDTRewardVideo"); }

void SDKManager::showMIInterAD() { packages::HostBridge::currentActivity().call("ShowInterAD"); }

void SDKManager::showMIRewardVideoAD() { packages::HostBridge::currentActivity().call("ShowVideoAD"); }

void SDKManager::quitByChannel() {
    packages::HostActivity activity = packages::HostBridge::currentActivity();
    if (!activity) return;
    // On VIVO the host is asked first: true means it has dealt with the back press, and the game
    // stays open. A missing answer counts as false and leads on to UQuitGame. Other channels skip
    // the question, since the channel test comes first.
    if (channel == "VIVO" && activity.callBool("UBackPressed", {HostActivityArgument{}}).value_or(false)) return;
    activity.call("UQuitGame", {HostActivityArgument{}});
}

// --- host callbacks ------------------------------------------------------------------------

void SDKManager::clearVideoState() {
    // Assigned character by character: g++ 12 at -O3 misreads a literal's assignment here as
    // an overlapping copy.
    videoState.assign(1, '0');
}

void SDKManager::onAdReady(const std::string& text) { engine::log::info("SDKManager: onAdReady {}", text); }

void SDKManager::onAdShow(const std::string& text) { engine::log::info("SDKManager: onAdShow {}", text); }

// Only a text that parses as a position id resets videoState. Without this filter, a callback
// meant for the ad request manager would wipe the pending code and the reward would be lost.
void SDKManager::onAdClose(const std::string& text) {
    // The ad request manager's callbacks (JSON texts) arrive here too; they are not ours.
    if (!packages::parsePositionId(text)) return;
    engine::log::info("SDKManager: onAdClose {}", text);
    clearVideoState();
}

void SDKManager::onAdFailed(const std::string& text) {
    // Same filter as in onAdClose, for the same reason.
    if (!packages::parsePositionId(text)) return;
    engine::log::info("SDKManager: onAdFailed {}", text);
    clearVideoState();
}

void SDKManager::onShowMsg(const std::string& text) { engine::log::info("SDKManager: onShowMsg {}", text); }

// Pays out the reward that videoState is waiting for. On OPPO with videoState "4" and text
// "10846", rows 1, 4 and 5 share the position, the code selects row 4, and grantFor(4) leads to
// ShopInGame::getPetFADAward, limited by the kFire counter.
void SDKManager::onAdClick(const std::string& text) {
    std::optional<Column> column = columnOf(channel);
    if (!column) return;
    auto row = std::find_if(std::begin(kRewards), std::end(kRewards), [&](const Reward& reward) {
        return reward.positions[*column] == text && reward.code == videoState;
    });
    if (row == std::end(kRewards)) return;
    // Cleared before anything can fail: "0" matches no row, so a repeated callback cannot pay the
    // same request twice. The code is also spent when no owner is alive or the daily limit is
    // reached.
    clearVideoState();
    // Turns the digit character into a number: '6' - '0' gives 6. A two-digit code would be cut to
    // its first digit.
    const int code = row->code[0] - '0';
    const Grant& grant = grantFor(code);
    std::function<void()> give = grant.resolve ? grant.resolve() : std::function<void()>();
    if (!give) {
        // Nothing to pay into, so no daily chance is used up either.
        engine::log::warn("SDKManager: reward {} at {}: no live {}; nothing granted", row->code, text, grant.owner);
        return;
    }
    // count() both tests and records the use, so it runs only after a live owner has been found.
    // At the limit it shows its own toast, and neither the reward toast nor the grant follows.
    if (row->counter != kNoCounter && !count(m_counters[static_cast<std::size_t>(row->counter)])) return;
    if (!row->toastOnTaptapOnly || channel == "TAPTAP") showDeviceToast(translate(row->toast));
    engine::log::info("SDKManager: reward {} at {} granted", row->code, text);
    give();
}

// Takes one chance from a daily counter and returns whether there was one left. With a limit of 3
// and a count of 2, this call stores 3 and returns true; the next one shows the limit toast,
// returns false and writes nothing.
bool SDKManager::count(DailyCounter& counter) {
    // Stored counts outside 0..limit are damaged saves: below zero counts as none used,
    // above the limit as the limit, so no count ever grants without bound.
    const int used = std::clamp(counter.count, 0, counter.limit);
    if (used >= counter.limit) {
        ToastMgr::show(translate(counter.limitToast));
        return false;
    }
    counter.count = used + 1;
    // A use under a clock set back keeps the later day, so the count is not reset by
    // setting the clock forward again.
    if (isEarlierDay(counter.day, m_today)) counter.day = m_today;
    engine::KeyValueStore& store = engine().store();
    store.setInt(counter.countKey, counter.count);
    writeSavedDate(store, counter.dayKey, counter.day);
    // A free chance used is used, even if the game stops right after.
    store.flush();
    return true;
}

// Shows a toast of the device itself, unlike ToastMgr, which uses a panel in the scene. With no
// host activity the text goes to the log.
void SDKManager::showDeviceToast(const std::string& text) {
    packages::HostActivity activity = packages::HostBridge::currentActivity();
    if (!activity) {
        engine::log::info("SDKManager: {}", text);
        return;
    }
    // The activity and text are captured by value, because the lambda may run after this function
    // has returned.
    activity.runOnUiThread([activity, text] {
        const std::string makeText = std::string(kToastClass) + ".makeText";
        const std::string show = std::string(kToastClass) + ".show";
        packages::HostValue toast = activity.call(makeText, {HostActivityArgument{}, text, std::string("LENGTH_SHORT")});
        // makeText hands back an int handle for the toast; if the result holds anything else,
        // there is nothing to show and the second call is left out.
        if (const int* handle = std::get_if<int>(&toast)) activity.call(show, {*handle});
    });
}

// Several registered names differ in case from the C++ members, such as "QuitByChannel" for
// quitByChannel. Renaming a member leaves these strings as they are, and whoever uses them by name
// depends on that.
void registerSDKManager(engine::ComponentRegistry& registry) {
    registry.add<SDKManager>("SDKManager")
        .field("channel", &SDKManager::channel)
        .field("ads", &SDKManager::ads)
        .field("ads2", &SDKManager::ads2)
        .field("videoState", &SDKManager::videoState)
        .operation("ShowV3InterAD", &SDKManager::showV3InterAD)
        .operation("ShowV3RewardVideoAD", &SDKManager::showV3RewardVideoAD)
        .operation("ShowMIInterAD", &SDKManager::showMIInterAD)
        .operation("ShowMIRewardVideoAD", &SDKManager::showMIRewardVideoAD)
        .operation("QuitByChannel", &SDKManager::quitByChannel)
        .operation("onAdReady", &SDKManager::onAdReady)
        .operation("onAdShow", &SDKManager::onAdShow)
        .operation("onAdClose", &SDKManager::onAdClose)
        .operation("onAdFailed", &SDKManager::onAdFailed)
        .operation("onAdClick", &SDKManager::onAdClick)
        .operation("onShowMsg", &SDKManager::onShowMsg);
}

}  // namespace game
