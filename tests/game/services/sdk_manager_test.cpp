// The channel manager against a host that records its calls: each channel's slot set-up, the
// show requests, the exit flow, and the reward dispatcher with its daily limits across days
// (a manual clock), damaged saved counters, and grants that find no live owner.
#include "game/services/sdk_manager.hpp"

#include "game/mechanisms/door_flags.hpp"
#include "game/meta/shop_in_game.hpp"
#include "game/session/game_config.hpp"
#include "game/session/game_manager.hpp"
#include "game/session/swap_button.hpp"

#include "game/services/ads_manager.hpp"

#include "packages/host/callback_json.hpp"
#include "packages/host/desktop_host.hpp"
#include "packages/host/host_bridge.hpp"
#include "packages/host/host_sdk.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_value_store.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace game {
namespace {

using packages::HostValue;
using Calls = std::vector<std::string>;

// Turns a host call into one line of text, so that expected calls can be written as strings. A
// list is shown by its length alone, as in "[4 ids]", and a value of another type as "?".
std::string describe(std::string_view method, const std::vector<HostValue>& arguments) {
    std::string text = std::string(method) + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) text += ", ";
        const HostValue& value = arguments[i];
        if (auto* n = std::get_if<int>(&value)) text += std::to_string(*n);
        else if (auto* t = std::get_if<std::string>(&value)) text += *t;
        else if (auto* list = std::get_if<std::vector<std::string>>(&value)) text += "[" + std::to_string(list->size()) + " ids]";
        else if (std::holds_alternative<packages::HostActivityArgument>(value)) text += "activity";
        else text += "?";
    }
    return text + ")";
}

// Attaches itself to the bridge for as long as it lives. `calls` and `raw` grow together, so the
// same index means the same call in both; they differ only for set-up calls, which `calls`
// shortens.
class RecordingHost final : public packages::HostSdk {
public:
    RecordingHost() { packages::HostBridge::attach(*this); }
    ~RecordingHost() override { packages::HostBridge::detach(*this); }
    HostValue invoke(std::string_view method, const std::vector<HostValue>& arguments) override {
        std::string call = describe(method, arguments);
        // Set-up calls carry ids that are settings; only the method and position matter here.
        if (method.starts_with("UInit")) {
            // "UInitReward(activity, 31847, 208, 10847, 2)" becomes "UInitReward(10847)". This
            // needs at least four arguments with an int in the fourth place, since `std::get`
            // throws on another type.
            call = std::string(method) + "(" + std::to_string(std::get<int>(arguments[3])) + ")";
        }
        calls.push_back(call);
        raw.push_back(describe(method, arguments));
        if (method == "UBackPressed") return backHandled;
        // The 7 is a made-up handle for the toast. It comes back in
        // "android.widget.Toast.show(7)", which proves that the toast shown is the one just made.
        if (method == "android.widget.Toast.makeText") return 7;
        return {};
    }
    bool backHandled = false;
    Calls calls;
    Calls raw;
};

// Stands in for the owners of every reward code while it lives.
struct GrantSpy {
    // The grant table is shared by the program, so the old entries are kept and put back later. An
    // entry works in two stages: its first function looks for an owner and returns the second,
    // which pays. Here the second is never empty, so an owner is found for each code.
    GrantSpy() {
        for (int code = 1; code <= 8; ++code) {
            saved[static_cast<std::size_t>(code)] = SDKManager::grantFor(code);
            SDKManager::grantFor(code) = {"spy", [this, code] { return std::function<void()>([this, code] { granted.push_back(code); }); }};
        }
    }
    // The replaced entries hold a pointer to this spy, so they must leave the table before it
    // dies.
    ~GrantSpy() {
        for (int code = 1; code <= 8; ++code) SDKManager::grantFor(code) = saved[static_cast<std::size_t>(code)];
    }
    // Indexed by the code itself, 1 to 8, so place 0 stays unused.
    std::array<SDKManager::Grant, 9> saved;
    std::vector<int> granted;
};

// Ten in the morning leaves room on both sides: 13 hours later is still the same date, and 24
// hours later is the next one.
const engine::DateTime kMonday(2026, 3, 9, 10, 0, 0);

// One run of the game with a channel manager in it. Two rigs built one after the other on the same
// store act as a restart of the game, which is how the tests cross from one day to another.
struct Rig {
    // The order matters: host, store, clock and channel are all in place before the first frame,
    // in which the manager makes its set-up calls and restores its counters. A null store is
    // replaced by a new one in memory.
    explicit Rig(std::string channel, std::shared_ptr<engine::KeyValueStore> savedStore = nullptr,
                 engine::DateTime now = kMonday, bool withHost = true)
        : store(savedStore ? std::move(savedStore) : std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::openInMemory())) {
        if (withHost) host = std::make_unique<RecordingHost>();
        registerSDKManager(engine.registry());
        engine.setStore(store.get());
        engine.useVirtualClocks(now);
        sdk = &engine.createObject("Managers").addComponent<SDKManager>();
        sdk->channel = std::move(channel);
        frames();
    }
    // A key set before this call is seen by the step; `beginFrame` comes afterwards, so it cannot
    // wipe the key press before the manager has read it.
    void frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            engine.step();
            input.beginFrame();
        }
    }
    // Returns the calls made since the last time and moves the mark. Tests call it once and drop
    // the result to get the set-up calls out of the way.
    Calls newCalls() {
        if (!host) return {};
        Calls fresh(host->calls.begin() + static_cast<std::ptrdiff_t>(seen), host->calls.end());
        seen = host->calls.size();
        return fresh;
    }
    /// The host reports a reward under `position` while `code` is pending.
    // Not inlined: g++ 12 at -O3 misreads the copy of a one-letter code into videoState as an
    // overflow once it is inlined into a loop.
    [[gnu::noinline]] void report(std::string_view code, std::string_view position) {
        // Sets the pending code directly, as if the game had just asked for that reward, so no
        // show request is needed first.
        sdk->videoState.assign(code.begin(), code.end());
        sdk->onAdClick(std::string(position));
        frames();  // posted toasts arrive
    }

    // Members are destroyed in reverse order, so the engine goes first, while its store and the
    // host still exist.
    std::shared_ptr<engine::KeyValueStore> store;
    std::unique_ptr<RecordingHost> host;
    engine::Engine engine;
    // Needs the finished engine, so it has to stay declared below it.
    engine::Input& input = engine::Input::of(engine);
    SDKManager* sdk = nullptr;
    std::size_t seen = 0;
};

// The lists are compared in order, so the sequence of the set-up calls is fixed as well as their
// content. HUAWEI and OTHER make none.
TEST(SDKManager, EachChannelSetsUpItsAdSlotsAtStart) {
    struct Case {
        const char* channel;
        Calls calls;
    };
    const Case cases[] = {
        {"OPPO", {"UInitInterstitialAd(10838)", "UInitMultipleNativeInterstitialAd(10588)",
                  "UInitMultipleNativeInterstitialAd(10783)", "UInitReward(10847)", "UInitReward(10846)",
                  "UInitReward(10844)", "UInitReward(10845)"}},
        {"VIVO", {"UInitInterstitialAd(10840)", "UInitInterstitialAd(10841)", "UInitInterstitialAd(10838)",
                  "UInitInterstitialAd(10839)", "UInitInterstitialAd(10843)", "UInitInterstitialAd(10842)",
                  "UInitReward(10846)"}},
        {"TOUTIAO", {"UInitFullScreenVideo(11045)", "UInitInterstitialAd(10750)", "UInitReward(11046)"}},
        {"TAPTAP", {"loadGDTRewardVideo()"}},
        {"HYKB", {"loadGDTRewardVideo()"}},
        {"MI", {"InitInterAD()", "InitVideoAD()"}},
        {"HUAWEI", {}},
        {"OTHER", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        Rig rig(c.channel);
        EXPECT_EQ(rig.newCalls(), c.calls);
    }
}

// Looks at the full arguments, which the shortened `calls` leaves out. The native slot passes a
// list of four ids where the others pass a single one.
TEST(SDKManager, SetUpCallsPassTheActivityIdsAndTheLimitTwo) {
    Rig rig("OPPO");
    ASSERT_EQ(rig.host->raw.size(), 7u);
    EXPECT_EQ(rig.host->raw[0], "UInitInterstitialAd(activity, 31838, 208, 10838, 2)");
    EXPECT_EQ(rig.host->raw[1], "UInitMultipleNativeInterstitialAd(activity, [4 ids], 208, 10588, 2)");
    EXPECT_EQ(rig.host->raw[3], "UInitReward(activity, 31847, 208, 10847, 2)");
}

// The saved day is the 8th and the clock says the 9th, so the count of 2 goes back to 0 even with
// no host, and the 0 is written to the store. Reading with -1 as the fallback tells a stored 0
// from a missing entry.
TEST(SDKManager, WithoutAHostNothingIsCalledAndCountersAreStillRestored) {
    auto store = std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::openInMemory());
    store->setInt("FreeSkipTimes", 2);
    store->setString("FreeSkipTimesDay", "2026-03-08 21:00:00");
    Rig rig("OPPO", store, kMonday, /*withHost=*/false);
    EXPECT_FALSE(packages::HostBridge::isAttached());
    EXPECT_EQ(rig.sdk->counter(SDKManager::kSkip).count, 0);
    EXPECT_EQ(store->getInt("FreeSkipTimes", -1), 0);
    // Without a host the show request, the exit request and the back key must all pass quietly;
    // the key must not end the game by another way either.
    rig.sdk->adShowRequest(5, 10846);
    rig.sdk->quitByChannel();
    rig.input.setKey(engine::Key::Escape, true);
    rig.frames();
    EXPECT_FALSE(rig.input.quitRequested());
}

// Codes 1 to 7 each lead to a host call, while 0, 8 and 65535, the largest value of the type, lead
// to none. The banner calls drop the position, and HUAWEI has its own call for code 3 with an
// extra "v7".
TEST(SDKManager, ShowRequestsByTypeCode) {
    struct Case {
        const char* channel;
        std::uint16_t type;
        Calls calls;
    };
    const Case cases[] = {
        {"OPPO", 1, {"UShowBanner()"}},
        {"OPPO", 2, {"UCloseBanner()"}},
        {"OPPO", 3, {"UShowInterstitialAd(10838)"}},
        {"HUAWEI", 3, {"UShowInterstitialAd2(v7, 10838)"}},
        {"OPPO", 4, {"UShowInterstitialAd2(10838)"}},
        {"OPPO", 5, {"UShowReward(10838)"}},
        {"OPPO", 6, {"UShowMultipleNativeInterstitialAd(10838)"}},
        {"OPPO", 7, {"UShowFullScreenVideo(10838)"}},
        {"OPPO", 0, {}},
        {"OPPO", 8, {}},
        {"OPPO", 65535, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channel << " type " << c.type);
        Rig rig(c.channel);
        rig.newCalls();
        rig.sdk->adShowRequest(c.type, 10838);
        EXPECT_EQ(rig.newCalls(), c.calls);
    }
}

// Level 2 is the last one without an interstitial and level 3 the first with one. The level is
// stored after the manager has started, so it has to be read at the time of the request.
TEST(SDKManager, TheFirstTwoLevelsGetNoInterstitialOnTapTap) {
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        Rig rig("TAPTAP");
        rig.store->setInt("CurrentLevel", level);
        rig.newCalls();
        rig.sdk->showV3InterAD();
        EXPECT_EQ(rig.newCalls(), level <= 2 ? Calls{} : Calls{"showAD()"});
    }
    // These three methods do not look at the channel: on MI the last one still reaches the host's
    // `showGDTRewardVideo`.
    Rig rig("MI");
    rig.newCalls();
    rig.sdk->showMIInterAD();
    rig.sdk->showMIRewardVideoAD();
    rig.sdk->showV3RewardVideoAD();
    EXPECT_EQ(rig.newCalls(), (Calls{"ShowInterAD()", "ShowVideoAD()", "showGDTRewardVideo()"}));
}

// OPPO goes straight to the host's quit call. VIVO first offers the key to the host and quits only
// if that answers false. The other channels listed make no host call.
TEST(SDKManager, TheBackKeyGoesThroughTheHostsExitFlowOnOppoAndVivo) {
    struct Case {
        const char* channel;
        bool hostHandlesBack;
        Calls calls;
    };
    const Case cases[] = {
        {"OPPO", false, {"UQuitGame(activity)"}},
        {"VIVO", false, {"UBackPressed(activity)", "UQuitGame(activity)"}},
        {"VIVO", true, {"UBackPressed(activity)"}},
        {"MI", false, {}},
        {"OTHER", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channel << (c.hostHandlesBack ? " handled" : ""));
        Rig rig(c.channel);
        rig.host->backHandled = c.hostHandlesBack;
        rig.newCalls();
        rig.input.setKey(engine::Key::Escape, true);
        rig.frames();
        EXPECT_EQ(rig.newCalls(), c.calls);
    }
}

// A reward needs the channel, the pending code and the position to fit together. A match pays once
// and sets the code back to "0"; anything else leaves the code as it was. So code 2 on OPPO pays
// for 10847 but stays pending after 10846.
TEST(SDKManager, TheDispatcherGrantsTheMatchingRowOnce) {
    struct Case {
        const char* name;
        const char* channel;
        const char* code;
        const char* position;
        int granted;           // 0: none
        const char* stateAfter;
        const char* deviceToast;  // "" none
    };
    const Case cases[] = {
        {"revive on OPPO", "OPPO", "1", "10846", 1, "0", "复活成功"},
        {"skip on OPPO uses 10847", "OPPO", "2", "10847", 2, "0", "跳过关卡成功"},
        {"skip on OPPO does not match 10846", "OPPO", "2", "10846", 0, "2", ""},
        {"stamina on OPPO", "OPPO", "3", "10845", 3, "0", "获得 1 点体力"},
        {"gold on OPPO", "OPPO", "6", "10844", 6, "0", "获得免费金币"},
        {"fire pet on VIVO", "VIVO", "4", "10846", 4, "0", "获得火精灵"},
        {"ice pet on MI", "MI", "5", "10000", 5, "0", "获得冰精灵"},
        {"sign-in double on TAPTAP", "TAPTAP", "7", "10080", 7, "0", "获得奖励"},
        {"level double on TOUTIAO, no toast", "TOUTIAO", "8", "11046", 8, "0", ""},
        {"level double on TAPTAP, toast", "TAPTAP", "8", "10080", 8, "0", "获得奖励"},
        {"no pending code", "OPPO", "0", "10846", 0, "0", ""},
        {"an unknown code", "OPPO", "9", "10846", 0, "9", ""},
        {"HUAWEI has no column", "HUAWEI", "1", "10846", 0, "1", ""},
        {"HYKB has no column", "HYKB", "1", "10080", 0, "1", ""},
        {"a JSON text is not a position", "OPPO", "1", R"({"type":"reward","param":"10846","msg":""})", 0, "1", ""},
        {"digits with a space", "OPPO", "1", " 10846", 0, "1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the rig and so destroyed after it, which keeps the replaced grants in place
        // for the whole run.
        GrantSpy spy;
        Rig rig(c.channel);
        rig.newCalls();
        rig.report(c.code, c.position);
        EXPECT_EQ(spy.granted, c.granted ? std::vector<int>{c.granted} : std::vector<int>{});
        EXPECT_EQ(rig.sdk->videoState, c.stateAfter);
        // A device toast takes two host calls, one to make it and one to show it. They arrive in
        // the frame that `report` runs after the callback.
        Calls toast;
        if (*c.deviceToast) {
            toast = {std::string("android.widget.Toast.makeText(activity, ") + c.deviceToast + ", LENGTH_SHORT)",
                     "android.widget.Toast.show(7)"};
        }
        EXPECT_EQ(rig.newCalls(), toast);
        // The same report again finds nothing pending.
        rig.sdk->onAdClick(c.position);
        // In the rows that did not match, the code may still be pending, but the same position
        // fails again and the number stays 0.
        EXPECT_EQ(spy.granted.size(), c.granted ? 1u : 0u);
    }
}

// For the free skip, with a limit of 2: two reports pay, the third is refused, the same evening
// refuses again, and the next day pays two more, 4 in all. A refusal still clears the pending
// code.
TEST(SDKManager, DailyLimitsRefuseWithTheToastAndResetOnANewDay) {
    struct Case {
        const char* code;
        const char* position;  // on OPPO
        SDKManager::Counter counter;
        int limit;
        const char* limitToast;
    };
    const Case cases[] = {
        {"2", "10847", SDKManager::kSkip, 2, "今天跳过关卡次数已达上限"},
        {"4", "10846", SDKManager::kFire, 3, "今天免费获取次数已达上限"},
        {"5", "10846", SDKManager::kIce, 3, "今天免费获取次数已达上限"},
        {"6", "10844", SDKManager::kCoin, 20, "今天免费获取次数已达上限"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The spy and the store live across all three rigs, so `granted` is a running total while
        // each rig restores its counters from what the one before saved.
        GrantSpy spy;
        auto store = std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::openInMemory());
        {
            Rig rig("OPPO", store);
            for (int i = 0; i < c.limit; ++i) rig.report(c.code, c.position);
            EXPECT_EQ(spy.granted.size(), static_cast<std::size_t>(c.limit));
            // Started after the permitted grants, so the limit text found below comes from the
            // refused report.
            engine::LogCapture capture;
            rig.newCalls();
            rig.report(c.code, c.position);
            EXPECT_EQ(spy.granted.size(), static_cast<std::size_t>(c.limit)) << "one past the limit is refused";
            EXPECT_EQ(rig.sdk->videoState, "0");
            EXPECT_TRUE(capture.contains(c.limitToast));
            EXPECT_TRUE(rig.newCalls().empty()) << "no device toast for a refusal";
            const SDKManager::DailyCounter& counter = rig.sdk->counter(c.counter);
            EXPECT_EQ(store->getInt(counter.countKey, -1), c.limit);
            EXPECT_EQ(store->getString(counter.dayKey), "2026-03-09 10:00:00");
        }
        {
            // The same day later on: still refused.
            Rig rig("OPPO", store, kMonday.addMinutes(13 * 60));
            // It is 23:00 on the same date here. The limit goes by calendar day, so the hours
            // passed since the last use do not matter.
            rig.report(c.code, c.position);
            EXPECT_EQ(spy.granted.size(), static_cast<std::size_t>(c.limit));
        }
        {
            // The next day the count starts again.
            Rig rig("OPPO", store, kMonday.addMinutes(24 * 60));
            // The reset is already in the store after the first frame, before any reward is
            // reported.
            EXPECT_EQ(store->getInt(rig.sdk->counter(c.counter).countKey, -1), 0);
            for (int i = 0; i < c.limit; ++i) rig.report(c.code, c.position);
            EXPECT_EQ(spy.granted.size(), static_cast<std::size_t>(2 * c.limit));
            rig.report(c.code, c.position);
            EXPECT_EQ(spy.granted.size(), static_cast<std::size_t>(2 * c.limit));
        }
    }
}

// Setting the clock back a day and forward again never opens a day's free chances twice: a
// count dated after today stands, and a use under the clock set back keeps the later day.
TEST(SDKManager, ClockSetBackAndForwardNeverRenewsTheDailyLimits) {
    GrantSpy spy;
    auto store = std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::openInMemory());
    const engine::DateTime sunday = kMonday.addMinutes(-24 * 60);
    struct Step { engine::DateTime now; int reports; std::size_t grantedAfter; };
    const Step steps[] = {
        {kMonday, 1, 1},                       // one of the two free skips
        {sunday, 2, 2},                        // the clock set back: only the second one
        {kMonday, 2, 2},                       // forward again: nothing new that day
        {sunday, 1, 2},
        {kMonday.addMinutes(24 * 60), 3, 4},   // the real next day: two again
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.now.toInvariantText());
        Rig rig("OPPO", store, step.now);
        for (int i = 0; i < step.reports; ++i) rig.report("2", "10847");
        EXPECT_EQ(spy.granted.size(), step.grantedAfter);
    }
}

// Whatever was stored, the count ends at the limit of 3 after five reports. A stored -5 taken as
// it stands would let all five through, and 99 is brought down to 3. The last row is only about
// ten hours old, but its date is the day before.
TEST(SDKManager, DamagedSavedCountersNeverGrantWithoutBound) {
    struct Case {
        const char* name;
        int storedCount;
        const char* storedDay;
        int grantsThatDay;  // free fire pets granted before the limit toast
    };
    const Case cases[] = {
        {"below zero counts as zero", -5, "2026-03-09 08:00:00", 3},
        {"above the limit is the limit", 99, "2026-03-09 08:00:00", 0},
        {"at the limit", 3, "2026-03-09 08:00:00", 0},
        {"an unreadable day resets the count", 3, "yesterday-ish", 3},
        {"an empty day resets the count", 3, "", 3},
        {"another day resets the count", 3, "2026-03-08 23:59:59", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrantSpy spy;
        auto store = std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::openInMemory());
        store->setInt("FreeFireTimes", c.storedCount);
        store->setString("FreeFireTimesDay", c.storedDay);
        Rig rig("OPPO", store);
        // Five is more than the limit of 3, so a missing bound would show.
        for (int i = 0; i < 5; ++i) rig.report("4", "10846");
        EXPECT_EQ(spy.granted.size(), static_cast<std::size_t>(c.grantsThatDay));
        EXPECT_EQ(rig.sdk->counter(SDKManager::kFire).count, 3);
    }
}

// The owner is looked for before the count goes up, so a reward that nobody can take costs no
// daily chance. The pending code is cleared all the same.
TEST(SDKManager, AGrantGoesOnlyToALiveOwner) {
    // No level session or shop runs here, so the real grants find no owner.
    Rig rig("OPPO");
    rig.newCalls();
    engine::LogCapture capture;
    rig.report("2", "10847");
    EXPECT_EQ(rig.sdk->videoState, "0");
    EXPECT_TRUE(capture.contains("no live GameManager", engine::LogLevel::Warning));
    EXPECT_EQ(rig.sdk->counter(SDKManager::kSkip).count, 0) << "no free skip is used up for nothing";
    EXPECT_TRUE(rig.newCalls().empty()) << "no device toast either";
    rig.report("6", "10844");
    EXPECT_TRUE(capture.contains("no live ShopInGame", engine::LogLevel::Warning));
    EXPECT_EQ(rig.sdk->counter(SDKManager::kCoin).count, 0);
}

TEST(SDKManager, AFreeSkipWinsTheLevelThatIsRunning) {
    Rig rig("OPPO");
    // A level session, as a level scene has it.
    rig.engine.createObject("fire").setTag("Player");
    rig.engine.createObject("ice").setTag("PlayerIce");
    auto* swap = &rig.engine.createObject("swap").addComponent<SwapButton>();
    engine::GameObject& object = rig.engine.createObject("GameManager");
    object.setActive(false);
    GameManager* session = &object.addComponent<GameManager>();
    session->btnSwap = swap;
    object.setActive(true);
    rig.frames();
    ASSERT_FALSE(session->victoryPaid());
    rig.report("2", "10847");
    EXPECT_TRUE(session->victoryPaid()) << "the victory page is on its way";
    EXPECT_EQ(rig.sdk->counter(SDKManager::kSkip).count, 1);
    // These flags are static and would otherwise carry over into later tests.
    DoorFlags::clear();
}

// The real grants run here, with no spy in place, and each success uses up one daily chance.
TEST(SDKManager, FreeGoldAndPetsGoToTheShopThatIsOpen) {
    Rig rig("OPPO");
    rig.engine.createObject("Shop").addComponent<ShopInGame>();
    rig.frames();
    // Works on the same store as the engine, so the values read after a report show what the shop
    // has saved.
    GameConfig config(*rig.store);
    const float gold = config.gold();
    rig.report("6", "10844");
    EXPECT_FLOAT_EQ(config.gold(), gold + static_cast<float>(ShopInGame::kGoldVideoReward));
    EXPECT_EQ(rig.sdk->counter(SDKManager::kCoin).count, 1);
    const int pets = config.petFire();
    rig.report("4", "10846");
    EXPECT_EQ(config.petFire(), pets + 1);
    EXPECT_EQ(rig.sdk->counter(SDKManager::kFire).count, 1);
}

// A text made of digits counts as one of the manager's own callbacks, even a position it does not
// use such as 999. JSON, empty and lettered texts leave the code "3" pending. Close and failure
// behave alike.
TEST(SDKManager, CloseAndFailureClearThePendingCodeButOnlyForItsOwnCallbacks) {
    struct Case {
        const char* text;
        const char* stateAfter;
    };
    const Case cases[] = {
        {"10846", "0"},
        {"999", "0"},
        {R"({"type":"interstitial","param":"16","msg":""})", "3"},
        {"", "3"},
        {"abc", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (bool failed : {false, true}) {
            Rig rig("OPPO");
            rig.sdk->videoState = "3";
            if (failed) rig.sdk->onAdFailed(c.text);
            else rig.sdk->onAdClose(c.text);
            EXPECT_EQ(rig.sdk->videoState, c.stateAfter);
        }
    }
    // Ready, show and message callbacks come while a reward may still be on its way, so they must
    // not touch the pending code.
    Rig rig("OPPO");
    rig.sdk->videoState = "3";
    rig.sdk->onAdReady("10846");
    rig.sdk->onAdShow("10846");
    rig.sdk->onShowMsg("1_hello");
    EXPECT_EQ(rig.sdk->videoState, "3");
}

TEST(SDKManager, ASecondManagerGivesWayToTheFirst) {
    Rig rig("OPPO");
    // The reference turns null once its object is destroyed, so it can be checked afterwards where
    // a plain pointer would dangle.
    engine::Ref<engine::GameObject> second(&rig.engine.createObject("Other").addComponent<SDKManager>().gameObject());
    rig.frames();
    EXPECT_EQ(SDKManager::instance(), rig.sdk);
    // The rig named this object "Managers"; the manager has renamed it.
    EXPECT_EQ(rig.sdk->gameObject().name(), "SDKManager");
    EXPECT_EQ(second.get(), nullptr);
}

// Both managers sit on one object and receive the same host callbacks, told apart by their text: a
// bare id belongs to the channel manager, JSON to the ad request manager.
TEST(SDKManager, SharesItsObjectWithTheAdRequestManagerOnTheDesktopHost) {
    GrantSpy spy;
    auto store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    engine.setStore(store.get());
    packages::HostSettings settings;
    // In this mode the reward is reported within the single step that follows each request below.
    settings.mode = packages::AdsMode::Instant;
    engine.addSystem<packages::DesktopHost>(engine, settings);
    registerAdsManager(engine.registry());
    registerSDKManager(engine.registry());
    engine::GameObject& services = engine.createObject("SDKManager");
    AdsManager& ads = services.addComponent<AdsManager>();
    SDKManager& sdk = services.addComponent<SDKManager>();
    sdk.channel = "OPPO";
    engine.step();

    engine::LogCapture capture;
    // A reward asked for through the channel manager: the host reports it by the bare id.
    sdk.videoState = "4";
    sdk.adShowRequest(5, 10846);
    engine.step();
    EXPECT_EQ(spy.granted, std::vector<int>{4});
    EXPECT_EQ(sdk.counter(SDKManager::kFire).count, 1);
    // One through the ad request manager: its JSON callbacks leave the channel manager alone.
    int rewarded = 0;
    // A code is left pending on purpose: if the channel manager took the JSON callbacks for its
    // own, it would clear this "4" or pay a second time.
    sdk.videoState = "4";
    ads.requestRewardVideoAd([&rewarded] { ++rewarded; });
    engine.step();
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(sdk.videoState, "4");
    EXPECT_EQ(spy.granted.size(), 1u);
    // Both ways must also stay free of warnings, so neither manager complains about the other's
    // callbacks.
    EXPECT_EQ(capture.count(engine::LogLevel::Warning), 0u);
}

// Names are compared exactly: lower case, a trailing space or an empty text is not a channel.
TEST(SDKManager, ChannelNames) {
    for (const char* name : {"HUAWEI", "MI", "OPPO", "VIVO", "TAPTAP", "HYKB", "TOUTIAO", "OTHER"}) {
        EXPECT_TRUE(SDKManager::isChannel(name)) << name;
    }
    for (const char* name : {"", "oppo", "xiaomi", "OPPO ", "NONE"}) EXPECT_FALSE(SDKManager::isChannel(name)) << name;
}

}  // namespace
}  // namespace game
