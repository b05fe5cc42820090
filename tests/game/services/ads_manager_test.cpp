// The ad request manager against a host that records what it is asked and answers when the
// test says: requests to host methods, callbacks to the caller's callback exactly once, the
// rewarded gate and its real-time cool-down, the banner refresh, the quit flow, builds
// without a host, and callback texts that are not what they should be.
#include "game/services/ads_manager.hpp"

#include "game/meta/android_back_button.hpp"

#include "packages/host/callback_json.hpp"
#include "packages/host/desktop_host.hpp"
#include "packages/host/host_bridge.hpp"
#include "packages/host/host_sdk.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resources.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>

namespace game {
namespace {

using packages::HostValue;
using Calls = std::vector<std::string>;

// Turns a host call into one line that tests compare as text, such as
// "showWaterFallRewardAd(101)". An empty text argument leaves a gap between two commas, as in
// "initWaterFallPatchAd(Patch1, , 10001, -1)". The number 1 and the text "1" look the same here.
std::string describe(std::string_view method, const std::vector<HostValue>& arguments) {
    std::string text = std::string(method) + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) text += ", ";
        if (auto* n = std::get_if<int>(&arguments[i])) text += std::to_string(*n);
        else if (auto* t = std::get_if<std::string>(&arguments[i])) text += *t;
        else text += "?";
    }
    return text + ")";
}

// Attached to the bridge for exactly as long as it lives, so a test has a host from construction
// to destruction.
class RecordingHost final : public packages::HostSdk {
public:
    RecordingHost() { packages::HostBridge::attach(*this); }
    ~RecordingHost() override { packages::HostBridge::detach(*this); }
    packages::HostValue invoke(std::string_view method, const std::vector<HostValue>& arguments) override {
        calls.push_back(describe(method, arguments));
        // The channel is the one question that gets a real answer; other calls return an empty
        // value.
        if (method == "getChannel") return channel;
        return {};
    }
    std::string channel = "xiaomi";
    Calls calls;
};

// One engine with one ad manager and, unless told otherwise, a recording host. The constructor
// steps no frame, so a test can still change the channel or the manager's settings before the
// manager starts.
struct Rig {
    explicit Rig(bool withHost = true, bool demo = false) {
        // The host has to be attached before the first frame, because the manager asks it for the
        // channel when it starts.
        if (withHost) host = std::make_unique<RecordingHost>();
        registerAdsManager(engine.registry());
        engine.addScene("Level", [](engine::Scene&, std::string&) { return true; });
        engine.addScene("Home", [](engine::Scene&, std::string&) { return true; });
        engine.setStore(store.get());
        ads = &engine.createObject("Ads").addComponent<AdsManager>();
        // Set after the component exists but before its first frame, so that the start already
        // sees it.
        ads->isDemoAPK = demo;
    }
    void frames(int count = 1, double seconds = engine::Time::kTargetFrameSeconds) {
        for (int i = 0; i < count; ++i) {
            // Input moves on after the engine has stepped, so a key set between two calls is seen
            // by the next step before its state ages.
            engine.step(seconds);
            input.beginFrame();
        }
    }
    /// Real seconds go by in quarter-second frames.
    void wait(double seconds) { frames(static_cast<int>(seconds * 4.0 + 0.5), 0.25); }
    // Wraps the position and message in the callback text a host would send, then steps a frame so
    // that the manager has handled it on return.
    void answer(std::string_view method, std::string_view param, std::string_view msg = "") {
        packages::HostBridge::sendToGame(method, packages::CallBackJson{"ad", std::string(param), std::string(msg)}.toText());
        frames();
    }
    // Callback positions travel as decimal text, so 101 is sent as "101".
    void answer(std::string_view method, int position) { answer(method, std::to_string(position)); }
    /// Host calls since the last look.
    Calls newCalls() {
        // `seen` marks how much of the log was already returned; the log itself is never cut.
        // Needs a host, so it must not be called on a `Rig(false)`.
        Calls fresh(host->calls.begin() + static_cast<std::ptrdiff_t>(seen), host->calls.end());
        seen = host->calls.size();
        return fresh;
    }

    // Members die in reverse order: the engine goes first, while the host is still attached and
    // the store still exists.
    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    engine::Input& input = engine::Input::of(engine);
    AdsManager* ads = nullptr;
    std::size_t seen = 0;
};

// A started manager with the start-up calls already looked at.
struct StartedRig : Rig {
    // The first frame runs the manager's start, whose channel question and slot set-up would
    // otherwise head the first `newCalls` of a test.
    StartedRig() {
        frames();
        newCalls();
    }
};

// Runs request, harmless reports, final answer and repeats for the request kinds that take a
// callback.
TEST(AdsManager, EachRequestCallsItsHostMethodAndItsCallbackComesBackOnce) {
    struct Case {
        const char* name;
        std::function<void(AdsManager&, AdRequests::Callback)> request;
        const char* hostCall;
        const char* callback;
        int position;
    };
    // The interstitial variant picks the position: none gives 16, 2 gives 17 and 3 gives 18. A
    // patch position is passed through unchanged. A failed interstitial runs its callback too,
    // since the caller has to carry on either way.
    const Case cases[] = {
        {"rewarded video", [](AdsManager& a, auto cb) { a.requestRewardVideoAd(cb); }, "showWaterFallRewardAd(101)", "onAdComplete", 101},
        {"interstitial", [](AdsManager& a, auto cb) { a.requestNativeInterstitialAd(cb); }, "showWaterFallInterstitialAd(16)", "onAdClose", 16},
        {"interstitial 2", [](AdsManager& a, auto cb) { a.requestNativeInterstitialAd(cb, 2); }, "showWaterFallInterstitialAd(17)", "onAdClose", 17},
        {"interstitial 3", [](AdsManager& a, auto cb) { a.requestNativeInterstitialAd(cb, 3); }, "showWaterFallInterstitialAd(18)", "onAdClose", 18},
        {"interstitial that fails", [](AdsManager& a, auto cb) { a.requestNativeInterstitialAd(cb); }, "showWaterFallInterstitialAd(16)", "onAdFailed", 16},
        {"patch", [](AdsManager& a, auto cb) { a.requestWaterFallPatchAd(10001, cb); }, "showWaterFallPatchAd(10001)", "onAdClose", 10001},
        {"patch 10", [](AdsManager& a, auto cb) { a.requestWaterFallPatchAd(ad_positions::kPatch10, cb); }, "showWaterFallPatchAd(100010)", "onAdClose", 100010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartedRig rig;
        int ran = 0;
        c.request(*rig.ads, [&ran] { ++ran; });
        EXPECT_EQ(rig.newCalls(), (Calls{c.hostCall}));
        // Shown and ready are reports along the way: they must neither run the callback nor use it
        // up.
        rig.answer("onAdShow", c.position);
        rig.answer("onAdReady", c.position);
        EXPECT_EQ(ran, 0);
        rig.answer(c.callback, c.position);
        EXPECT_EQ(ran, 1);
        // Late, repeated and crossed answers find nothing left to run.
        rig.answer(c.callback, c.position);
        rig.answer("onAdClose", c.position);
        rig.answer("onAdFailed", c.position);
        rig.answer("onAdComplete", c.position);
        EXPECT_EQ(ran, 1);
        // The entry is removed when it is answered, not just marked, so nothing piles up over a
        // session.
        EXPECT_EQ(rig.ads->pendingCallbacks(), 0u);
    }
}

TEST(AdsManager, CallsWithoutCallbacksGoToTheirHostMethods) {
    StartedRig rig;
    // Two items share type 2. The lookup takes the first, so "shadowed" must not turn up among the
    // calls below.
    rig.ads->tdDataItems = {{2, "level_start"}, {2, "shadowed"}, {5, "shop"}};
    rig.ads->closePatchAd(10002);
    rig.ads->showBanner(1300);
    rig.ads->closeBanner(1200);
    rig.ads->showFloatIcon();
    rig.ads->closeFloatIcon();
    rig.ads->showPrivacyDialog(1);
    rig.ads->showToast("你好");
    rig.ads->quit();
    rig.ads->jump(3);
    rig.ads->realName();
    // Without a detail text the event is sent with "1:1"; the next call passes its own detail
    // instead.
    rig.ads->reportAnalyticsEvent(2);
    rig.ads->reportAnalyticsEvent(5, "bought");
    rig.ads->reportAnalyticsEvent(9);  // no such item
    // The float icon calls take no position from the caller; the manager fills in 1400 by itself.
    EXPECT_EQ(rig.newCalls(), (Calls{"closeWaterFallPatchAd(10002)", "showWaterFallBannerAd(1300)", "closeWaterFallBannerAd(1200)",
                                     "showWaterFallFloatIconAd(1400)", "closeWaterFallFloatIconAd(1400)", "showPrivacyDialog(1)",
                                     "showToast(你好)", "onQuitGame()", "jump(3)", "verified()", "tdEvent(level_start, 1:1)",
                                     "tdEvent(shop, bought)"}));
}

TEST(AdsManager, RawRequestsUseTheHostMethodsOfTheirType) {
    StartedRig rig;
    // Walks the enum by number: 22 values give 20 host calls, so two of them reach no host method.
    // The splash call drops the position. A value inserted in the middle of the enum would shift
    // the calls and fail here.
    for (int value = 0; value <= 21; ++value) rig.ads->requestAds(static_cast<AdsType>(value), 7);
    EXPECT_EQ(rig.newCalls(), (Calls{"showBanner(7)", "closeBanner(7)", "showNativeBanner(7)", "closeNativeBanner(7)",
                                     "showInterstitialAd(7)", "showRewardVideo(7)", "showFullVideo(7)", "showNativeInterstitialAd(7)",
                                     "showSplashAd()", "showMultipleNativeInterstitialAd(7)", "showNativePatch(7)", "closeNativePatch(7)",
                                     "showWaterFallBannerAd(7)", "closeWaterFallBannerAd(7)", "showWaterFallInterstitialAd(7)",
                                     "showWaterFallRewardAd(7)", "showWaterFallPatchAd(7)", "closeWaterFallPatchAd(7)",
                                     "showWaterFallFloatIconAd(7)", "closeWaterFallFloatIconAd(7)"}));
}

// The order of the calls matters: the channel comes first, because it decides whether slots are
// set up at all.
TEST(AdsManager, StartAsksForTheChannelAndSetsUpItsSlots) {
    Rig rig;
    // Until its start has run, the manager acts as if it were in the editor, even though the host
    // is already attached.
    EXPECT_TRUE(rig.ads->isEditor());
    rig.frames();
    EXPECT_FALSE(rig.ads->isEditor());
    EXPECT_EQ(rig.ads->channel(), "xiaomi");
    EXPECT_EQ(rig.newCalls(), (Calls{"getChannel()", "initWaterFallBannerAd(Banner1, 51200, 1200, -1)",
                                     "initWaterFallPatchAd(Patch1, , 10001, -1)", "initWaterFallPatchAd(Patch1, , 10002, -1)",
                                     "initWaterFallRewardAd(RewardVideo1, , 101, -1)", "initWaterFallFloatIconAd(Float, , 1400, -1)",
                                     "initWaterFallInterstitialAd(Insert2, , 16, -1)", "initWaterFallInterstitialAd(Insert1, , 17, -1)"}));
    // The float icon is asked for later through a call scheduled by name, so the spelling has to
    // match the manager's exactly.
    EXPECT_TRUE(rig.ads->isInvoking("RequreFloatIcon"));
}

TEST(AdsManager, OtherChannelsGetNoSlots) {
    Rig rig;
    // Changed before the first frame, because the channel is read during the start.
    rig.host->channel = "oppo";
    rig.frames();
    EXPECT_EQ(rig.newCalls(), (Calls{"getChannel()"}));
}

TEST(AdsManager, ARewardIsGrantedOnlyForAVideoWatchedToTheEnd) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> answers;
        int granted;
        // Calls made while the answers come in; the request's own call is taken off beforehand.
        Calls hostCalls;  // after the request
    };
    // A close or a failure uses up the waiting reward, so a completion that follows finds nothing
    // to grant. A completion for position 16 does not touch the request waiting at 101.
    const Case cases[] = {
        {"watched, reported twice", {{"onAdComplete", "101"}, {"onAdComplete", "101"}, {"onAdClose", "101"}}, 1, {}},
        {"closed early, then a stray completion", {{"onAdClose", "101"}, {"onAdComplete", "101"}}, 0, {}},
        {"no video available", {{"onAdFailed", "101"}, {"onAdComplete", "101"}}, 0, {"showToast(暂无广告资源)"}},
        {"completion for another position", {{"onAdComplete", "16"}}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartedRig rig;
        int granted = 0;
        rig.ads->requestRewardVideoAd([&granted] { ++granted; });
        rig.newCalls();
        for (const auto& [method, param] : c.answers) rig.answer(method, param);
        EXPECT_EQ(granted, c.granted);
        EXPECT_EQ(rig.newCalls(), c.hostCalls);
    }
}

TEST(AdsManager, ALateRewardAfterASceneChangeIsDropped) {
    StartedRig rig;
    // Puts the requests into a scene that can go away, unlike the manager, which outlives scene
    // changes.
    rig.engine.loadScene("Level");
    rig.frames();
    int granted = 0;
    int closed = 0;
    rig.ads->requestRewardVideoAd([&granted] { ++granted; });
    rig.ads->requestNativeInterstitialAd([&closed] { ++closed; });
    engine::LogCapture capture;
    // The same name loaded again is still a new scene. Comparing scene names instead of the scenes
    // themselves would pay the reward into the wrong session.
    rig.engine.loadScene("Level");  // replayed: a fresh session of the same level
    rig.frames();
    rig.answer("onAdComplete", 101);
    rig.answer("onAdClose", 16);
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(capture.contains("reward at 101 dropped: the scene that asked is gone"));
    // Dropped requests are removed as well, though their callbacks did not run.
    EXPECT_EQ(rig.ads->pendingCallbacks(), 0u);
    // The manager itself lives on, named for the host's callbacks.
    EXPECT_EQ(AdsManager::instance(), rig.ads);
    // The rig created the object as "Ads"; the manager renamed it, because the host's callbacks
    // are addressed to an object of this name.
    EXPECT_EQ(rig.engine.find("SDKManager"), &rig.ads->gameObject());
}

// Asks for a reward while its scene is being created.
class AsksInAwake : public engine::Component {
public:
    // Static because the scene's builder creates the component and the test holds no pointer to
    // it. The test sets it back to zero before loading.
    static inline int granted = 0;
    void awake() override { adRequests().requestRewardVideoAd([] { ++granted; }); }
};

// While a scene wakes, the change from the old scene to the new one is still under way. If the
// request were booked on the old scene, its answer would be dropped as in the test above.
TEST(AdsManager, ARequestMadeWhileTheNewSceneWakesBelongsToIt) {
    StartedRig rig;
    rig.engine.addScene("Asking", [](engine::Scene& scene, std::string&) {
        scene.createObject("asker").addComponent<AsksInAwake>();
        return true;
    });
    AsksInAwake::granted = 0;
    rig.engine.loadScene("Asking");
    rig.frames();
    EXPECT_EQ(rig.newCalls(), (Calls{"showWaterFallRewardAd(101)"}));
    rig.answer("onAdComplete", 101);
    EXPECT_EQ(AsksInAwake::granted, 1);
}

// A request closes the gate. Either its completion opens it again or ten real seconds do.
TEST(AdsManager, TheRewardedGateAndItsRealTimeCoolDown) {
    // Two requests 2 s apart: the second is ignored; once the first completes a third is
    // taken at once.
    {
        StartedRig rig;
        int granted = 0;
        rig.ads->requestRewardVideoAd([&] { ++granted; });
        rig.wait(2.0);
        EXPECT_FALSE(rig.ads->rewardVideoAvailable());
        // The amounts 1, 10 and 100 tell the three callbacks apart. A count of exactly 1 after the
        // completion shows that the ignored request did not replace the first callback.
        rig.ads->requestRewardVideoAd([&] { granted += 10; });
        EXPECT_EQ(rig.newCalls().size(), 1u);
        rig.answer("onAdComplete", 101);
        EXPECT_EQ(granted, 1);
        EXPECT_TRUE(rig.ads->rewardVideoAvailable());
        // Its callback is never answered, so the 100 does not appear; what counts is that the host
        // is asked again.
        rig.ads->requestRewardVideoAd([&] { granted += 100; });
        EXPECT_EQ(rig.newCalls(), (Calls{"showWaterFallRewardAd(101)"}));
    }
    // A video that never reports back: 10 real seconds later the gate opens, also with the
    // game paused (pages stop game time), and a running cool-down is not restarted.
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        StartedRig rig;
        // With a scale of 0 game time stands still, so a cool-down measured in game time would
        // never end.
        rig.engine.time().setTimeScale(timeScale);
        rig.ads->requestRewardVideoAd([] {});
        rig.wait(2.0);
        rig.answer("onAdComplete", 101);
        rig.ads->requestRewardVideoAd([] {});  // accepted: the first completed
        EXPECT_TRUE(rig.ads->isRunning());
        // The first request is now about 9.5 seconds old: 2.0, one frame for the answer, and 7.5.
        // The gate is still shut.
        rig.wait(7.5);
        EXPECT_FALSE(rig.ads->isRequestAble());
        // Makes about 10.3 seconds since the first request but just 8.25 since the second, so an
        // open gate shows which of them the cool-down counts from.
        rig.wait(0.75);
        EXPECT_TRUE(rig.ads->isRequestAble());  // 10 s after the first request, not the second
        EXPECT_FALSE(rig.ads->isRunning());
    }
}

TEST(AdsManager, AnInterstitialsCloseAndFailureRunItsCallbackOnce) {
    struct Case {
        const char* first;
        const char* second;
    };
    // Close and failure in each order and each one twice: whichever comes first runs the callback,
    // and the second finds it gone.
    const Case cases[] = {{"onAdClose", "onAdClose"}, {"onAdClose", "onAdFailed"}, {"onAdFailed", "onAdClose"}, {"onAdFailed", "onAdFailed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        StartedRig rig;
        int ran = 0;
        rig.ads->requestNativeInterstitialAd([&ran] { ++ran; });
        rig.answer(c.first, 16);
        rig.answer(c.second, 16);
        EXPECT_EQ(ran, 1);
    }
    // A request without a callback is kept too, replacing an earlier one.
    StartedRig rig;
    // Requests at one position share a single entry. The empty callback takes the place of the
    // counting one, so the close runs nothing.
    int ran = 0;
    rig.ads->requestNativeInterstitialAd([&ran] { ++ran; });
    rig.ads->requestNativeInterstitialAd(nullptr);
    rig.answer("onAdClose", 16);
    EXPECT_EQ(ran, 0);
}

TEST(AdsManager, TheBannerRefreshesEvery15SecondsAt1200) {
    StartedRig rig;
    // Shown at 1300 on purpose: the refresh asks for 1200 whatever position was shown first.
    rig.ads->showBanner(1300);
    EXPECT_EQ(rig.newCalls(), (Calls{"showWaterFallBannerAd(1300)"}));
    // 895 frames at 60 a second are just short of 15 seconds. The ten that follow reach 905, past
    // the mark, and bring exactly one refresh.
    rig.frames(15 * 60 - 5);
    EXPECT_TRUE(rig.newCalls().empty());
    rig.frames(10);
    EXPECT_EQ(rig.newCalls(), (Calls{"showWaterFallBannerAd(1200)"}));
    rig.frames(15 * 60);
    EXPECT_EQ(rig.newCalls(), (Calls{"showWaterFallBannerAd(1200)"}));
    rig.ads->closeBanner(1200);
    // Twenty seconds are longer than one interval, so a timer still running would add a call after
    // the close.
    rig.frames(20 * 60);
    EXPECT_EQ(rig.newCalls(), (Calls{"closeWaterFallBannerAd(1200)"}));
    EXPECT_FALSE(rig.ads->isRefreshBanner1());
}

// Both cases skip the host, a demo build for good and a manager before its start for the time
// being. Callers get their callbacks inside the request, so no screen is left waiting.
TEST(AdsManager, DemoBuildsAndRequestsBeforeStartCompleteAtOnceWithoutTheHost) {
    for (bool demo : {true, false}) {
        SCOPED_TRACE(demo ? "demo build" : "before start");
        Rig rig(true, demo);
        if (demo) rig.frames();  // started: a demo build stays without the host all the same
        int ran = 0;
        auto count = [&ran] { ++ran; };
        rig.ads->requestRewardVideoAd(count);
        rig.ads->requestNativeInterstitialAd(count);
        rig.ads->requestNativeInterstitialAd(count, 2);
        rig.ads->requestWaterFallPatchAd(10002, count);
        rig.ads->showBanner(1200);
        rig.ads->showFloatIcon();
        rig.ads->showPrivacyDialog(0);
        // One reward, two interstitials and one patch, counted without stepping a frame in
        // between.
        EXPECT_EQ(ran, 4);
        // For the demo build this covers the start as well: not even the channel was asked for.
        EXPECT_TRUE(rig.newCalls().empty());
        EXPECT_TRUE(rig.ads->rewardVideoAvailable());
    }
}

TEST(AdsManager, WithoutAHostScreensCarryOnAndVideosAreUnavailable) {
    // No host is created, so this test must not call `newCalls`.
    Rig rig(false);
    rig.frames();
    EXPECT_FALSE(rig.ads->hasHost());
    EXPECT_FALSE(rig.ads->rewardVideoAvailable());
    int closed = 0;
    int granted = 0;
    // Interstitials and patches merely stand between the player and the next screen, so they count
    // as closed. A reward has to be earned and is not granted without a video.
    rig.ads->requestNativeInterstitialAd([&closed] { ++closed; });
    rig.ads->requestWaterFallPatchAd(10001, [&closed] { ++closed; });
    rig.ads->requestRewardVideoAd([&granted] { ++granted; });
    rig.frames();
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(granted, 0);
    // The gate is still open although no video is available: availability also depends on a host,
    // the gate just on earlier requests.
    EXPECT_TRUE(rig.ads->isRequestAble());  // nothing was asked of anyone
    // With no exit dialog to go through, quitting ends the app.
    rig.ads->quit();
    EXPECT_TRUE(rig.input.quitRequested());
}

TEST(AdsManager, TheBackKeyStartsTheQuitFlow) {
    for (bool quitByKey : {true, false}) {
        SCOPED_TRACE(quitByKey);
        StartedRig rig;
        // With the flag off the manager leaves the key alone, so that a button on the screen can
        // answer it.
        rig.ads->isUpdateToQuit = quitByKey;
        rig.input.setKey(engine::Key::Escape, true);
        rig.frames();
        EXPECT_EQ(rig.newCalls(), quitByKey ? Calls{"onQuitGame()"} : Calls{});
    }
    StartedRig rig;
    // With this flag off, quitting ends the app directly and the host's exit flow is not asked
    // for.
    rig.ads->isQuitByPlatform = false;
    rig.ads->quit();
    EXPECT_TRUE(rig.newCalls().empty());
    EXPECT_TRUE(rig.input.quitRequested());
}

// Home's exit button also answers the back key, and its click asks the manager to quit: one
// press starts the host's exit flow once, whether the manager takes the key or the button.
TEST(AdsManager, OneBackKeyPressStartsOneExitFlowWithABackKeyExitButton) {
    for (bool managerTakesKey : {true, false}) {
        SCOPED_TRACE(managerTakesKey);
        StartedRig rig;
        rig.ads->isUpdateToQuit = managerTakesKey;
        engine::GameObject& exit = rig.engine.createObject("Exit");
        auto& button = exit.addComponent<engine::Button>();
        int clicks = 0;
        // The click leads back to the manager's quit, so a press handled by both the manager and
        // the button would start two exit flows.
        button.onClick.addListener(&exit, [&] {
            ++clicks;
            rig.ads->quit();
        });
        exit.addComponent<AndroidBackButton>();
        // Lets the new components start before the key goes down.
        rig.frames();
        rig.input.setKey(engine::Key::Escape, true);
        // The key is held over three frames, which must still count as one press.
        rig.frames(3);
        EXPECT_EQ(rig.newCalls(), Calls{"onQuitGame()"});
        // When the manager takes the key, the button must not be clicked as well; otherwise the
        // click is what starts the flow.
        EXPECT_EQ(clicks, managerTakesKey ? 0 : 1);
    }
}

// A text the manager cannot use must leave a warning in the log and keep the waiting requests as
// they are.
TEST(AdsManager, CallbackTextsThatAreNotCallbacksChangeNothing) {
    struct Case {
        const char* method;
        const char* text;
        const char* logged;
    };
    // The position must be plain decimal digits that fit an integer. A letter O in "1O1", a
    // trailing blank, a plus sign and a number too large for an int are refused alike. The last
    // case, 102, reads well but has no request waiting at it.
    const Case cases[] = {
        {"onAdComplete", "", "not JSON"},
        {"onAdComplete", "{\"type\":\"reward\",\"param\":\"101\"", "not JSON"},
        {"onAdComplete", "[\"101\"]", "not a JSON object"},
        {"onAdComplete", "{\"param\":101}", "'param' is not a text"},
        {"onAdComplete", "{\"param\":\"1O1\"}", "is not a decimal integer"},
        {"onAdComplete", "{\"param\":\"99999999999\"}", "is not a decimal integer"},
        {"onAdClose", "{\"param\":\"16 \"}", "is not a decimal integer"},
        {"onAdClose", "{\"type\":\"interstitial\"}", "no 'param'"},
        {"onAdFailed", "{\"param\":\"+16\"}", "is not a decimal integer"},
        {"onAdShow", "]]", "not JSON"},
        {"onAdComplete", "{\"param\":\"102\"}", "no rewarded video is waiting"},
    };
    // One rig serves the whole table, so the two requests have to survive all of the bad texts one
    // after another.
    StartedRig rig;
    int ran = 0;
    rig.ads->requestRewardVideoAd([&ran] { ++ran; });
    rig.ads->requestNativeInterstitialAd([&ran] { ++ran; });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.text);
        // A fresh capture per case, so that a warning from an earlier text cannot satisfy this
        // one.
        engine::LogCapture capture;
        packages::HostBridge::sendToGame(c.method, c.text);
        rig.frames();
        EXPECT_TRUE(capture.contains(c.logged, engine::LogLevel::Warning));
    }
    {
        // An unknown callback name reaches no operation.
        engine::LogCapture capture;
        packages::HostBridge::sendToGame("onAdVanished", "{\"param\":\"101\"}");
        rig.frames();
        EXPECT_TRUE(capture.contains("onAdVanished has no receiver", engine::LogLevel::Warning));
    }
    {
        // The channel manager's callbacks (bare ids) arrive on the same object: not ours.
        engine::LogCapture capture;
        // A bare number is valid JSON but not an object. Such texts are passed over without a
        // warning, while other texts that are not objects are reported. The ids match the two
        // waiting requests, so running a callback by mistake would show in `ran`.
        for (const char* method : {"onAdComplete", "onAdClose", "onAdFailed"}) {
            packages::HostBridge::sendToGame(method, "16");
            packages::HostBridge::sendToGame(method, "101");
        }
        rig.frames();
        EXPECT_EQ(capture.count(engine::LogLevel::Warning), 0u);
    }
    EXPECT_EQ(ran, 0);
    // Both requests are still waiting after the whole series, so a proper answer could still reach
    // them.
    EXPECT_EQ(rig.ads->pendingCallbacks(), 2u);
    EXPECT_TRUE(rig.newCalls().size() == 2u);  // the two requests; no toast
    // The failed-video toast looks at the position text before it is read as a number.
    rig.answer("onAdFailed", "101");
    EXPECT_EQ(rig.newCalls(), (Calls{"showToast(暂无广告资源)"}));
}

TEST(AdsManager, OneManagerServesTheScreensAcrossScenes) {
    Rig rig;
    // Cleared first, so that the check below can tell who set it.
    setReadPanel(false);
    engine::GameObject& second = rig.engine.createObject("Ads again");
    // The object goes within the next frame, and the first manager stays in charge.
    second.addComponent<AdsManager>();  // a scene that brings its own: it goes
    EXPECT_TRUE(isReadPanel());           // but it set the shared flag on its way
    rig.frames();
    EXPECT_EQ(AdsManager::instance(), rig.ads);
    EXPECT_EQ(rig.engine.find("Ads again"), nullptr);
    EXPECT_EQ(&adRequests(), rig.ads);
    EXPECT_EQ(rig.ads->gameObject().name(), "SDKManager");
    // The persistent scene is not unloaded by a scene change, which keeps the manager alive
    // between levels.
    EXPECT_EQ(&rig.ads->gameObject().scene(), &rig.engine.persistentScene());

    setReadPanel(false);
    // Copying sets the shared flag just as creating one does.
    AdsManager copy(*rig.ads);
    EXPECT_TRUE(isReadPanel());

    rig.engine.destroy(&rig.ads->gameObject());
    // Destruction takes effect during the frame, so the instance is checked after it.
    rig.frames();
    EXPECT_EQ(AdsManager::instance(), nullptr);
    // Callers still get a usable object once the manager is gone: the global request point falls
    // back to one that needs no host.
    EXPECT_NE(dynamic_cast<ImmediateAdRequests*>(&adRequests()), nullptr);
}

TEST(AdsManager, SceneFilesGiveItsSettings) {
    engine::Engine engine;
    registerAdsManager(engine.registry());
    // The scene is handed over as text below, so the resource folder does not have to exist.
    engine::Resources resources("/nonexistent-ads-test-assets");
    engine::SceneFileLoader loader(engine, resources);
    // The component goes by "AdsMgr" in scene files, not by its class name. The second item has no
    // event id, which is accepted.
    const char* scene = R"({"objects": [{"id": 1, "name": "SDK", "components": [{"type": "AdsMgr", "fields": {
        "isDemoAPK": true, "isQuitByPlatform": false, "bannerOpenId": "24680",
        "tdDataItems": [{"type": 3, "evtId": "level_start"}, {"type": 4}]}}]}]})";
    std::string error;
    engine.addScene("Sdk", [&](engine::Scene& built, std::string& why) { return loader.buildScene("sdk.scene.json", scene, built, why); });
    engine.loadScene("Sdk");
    engine.step();
    AdsManager* ads = AdsManager::instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(ads->isDemoAPK);
    EXPECT_FALSE(ads->isQuitByPlatform);
    EXPECT_EQ(ads->bannerOpenId, "24680");
    ASSERT_EQ(ads->tdDataItems.size(), 2u);
    EXPECT_EQ(ads->tdDataItems[0].evtId, "level_start");
    EXPECT_EQ(ads->tdDataItems[1].type, 4);

    // Built by hand rather than loaded through the engine, so that the loader's result and error
    // text can be checked directly.
    engine::Scene broken(engine, "Broken", -1, engine::Scene::Kind::Regular);
    const char* bad = R"({"objects": [{"id": 1, "name": "SDK", "components": [{"type": "AdsMgr", "fields": {
        "tdDataItems": [{"type": "three"}]}}]}]})";
    EXPECT_FALSE(loader.buildScene("bad.scene.json", bad, broken, error));
    // The message names the field, the item's index from zero and the member, which is enough to
    // find the mistake in a long file.
    EXPECT_NE(error.find("tdDataItems: item 0: type: expected an integer"), std::string::npos) << error;
}

TEST(AdsManager, PlaysWithTheDesktopHost) {
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    engine.setStore(store.get());
    engine::Input::of(engine);
    registerAdsManager(engine.registry());
    packages::HostSettings settings;
    settings.mode = packages::AdsMode::Instant;
    // Added before the manager's first frame, since that is when the manager looks for its host.
    auto& host = engine.addSystem<packages::DesktopHost>(engine, settings);
    auto& ads = engine.createObject("Ads").addComponent<AdsManager>();
    engine.runFrames(1);
    int granted = 0;
    int closed = 0;
    ads.requestRewardVideoAd([&granted] { ++granted; });
    ads.requestNativeInterstitialAd([&closed] { ++closed; });
    ads.showBanner(1200);
    // In instant mode the host answers by itself, so two frames are enough for both callbacks and
    // the test sends nothing.
    engine.runFrames(2);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(closed, 1);
    // The banner is the one thing left on the screen; the video and the interstitial are already
    // finished.
    EXPECT_EQ(host.screen().passives.size(), 1u);
    // The slot set-up ran once, so the desktop host's channel is one that gets slots.
    EXPECT_EQ(host.callCount("initWaterFallRewardAd"), 1);
}

}  // namespace
}  // namespace game
