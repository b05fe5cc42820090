// The desktop host: what each mode answers for each kind of ad, covering placeholders closed
// by keys and the exit dialog, bad calls refused, timers on unscaled time, and the overlays
// (labelled, closed by the mouse, catching the pointer only where they should).
#include "packages/host/desktop_host.hpp"

#include "packages/host/callback_json.hpp"
#include "packages/host/host_bridge.hpp"
#include "packages/host/host_overlays.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/render/render_system.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_system.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace packages {
namespace {

using Heard = std::vector<std::string>;

// Stands where the ad manager would: on "SDKManager", writing down every callback.
class Recorder : public engine::Component {
public:
    Heard heard;
    // Writes a callback as its method and position, then the message if there is one. A bare id
    // gets an equals sign, so the two forms cannot be confused: "onAdShow 16" came as JSON,
    // "onAdShow =10846" as a plain number. The bare form is tried first, and a text that is
    // neither fails the test.
    void record(const char* method, const std::string& text) {
        // The channel manager's callbacks carry the bare position id.
        if (parsePositionId(text)) {
            heard.push_back(std::string(method) + " =" + text);
            return;
        }
        std::string error;
        std::optional<CallBackJson> json = CallBackJson::parse(text, error);
        ASSERT_TRUE(json) << error;
        heard.push_back(std::string(method) + " " + json->param + (json->msg.empty() ? "" : " " + json->msg));
    }
    void onAdReady(const std::string& t) { record("onAdReady", t); }
    void onAdShow(const std::string& t) { record("onAdShow", t); }
    void onAdClose(const std::string& t) { record("onAdClose", t); }
    void onAdFailed(const std::string& t) { record("onAdFailed", t); }
    void onAdClick(const std::string& t) { record("onAdClick", t); }
    void onAdComplete(const std::string& t) { record("onAdComplete", t); }
};

// Short times that the waits in the tests are built around. An ad fills at 0.1 s and a video then
// runs 0.5 s, so it ends near 0.6 s: a wait of 0.3 s falls inside the video and one of 0.8 s after
// it. Changing a value here means checking those waits again.
HostSettings quick(AdsMode mode) {
    HostSettings settings;
    settings.mode = mode;
    settings.fillDelaySeconds = 0.1f;
    settings.videoSeconds = 0.5f;
    settings.toastSeconds = 0.5f;
    return settings;
}

// An engine with input, optionally the UI drawn into a software target, the host, and the
// recorder.
struct Rig {
    // The recorder's operations are registered before its object is made, so callbacks can reach
    // it by name. With the UI asked for, the render and UI systems are added ahead of the host,
    // which draws its overlays through them. The quit callback holds this rig's address, so a rig
    // must stay where it was built.
    explicit Rig(HostSettings settings, bool withUi = false) {
        settings.quitApp = [this] { ++quits; };
        engine.registry()
            .add<Recorder>("Recorder")
            .operation("onAdReady", &Recorder::onAdReady)
            .operation("onAdShow", &Recorder::onAdShow)
            .operation("onAdClose", &Recorder::onAdClose)
            .operation("onAdFailed", &Recorder::onAdFailed)
            .operation("onAdClick", &Recorder::onAdClick)
            .operation("onAdComplete", &Recorder::onAdComplete);
        if (withUi) {
            // The sprite directory is a name that no test fills, so the tests do not depend on
            // picture files.
            render = &engine.addSystem<engine::RenderSystem>(
                engine, engine::RenderSettings{std::filesystem::temp_directory_path() / "host-test-no-sprites"});
            std::string error;
            EXPECT_TRUE(render->useSoftwareTarget(error)) << error;
            ui = &engine.addSystem<engine::UiSystem>(engine);
        }
        host = &engine.addSystem<DesktopHost>(engine, std::move(settings));
        recorder = &engine.createObject("SDKManager").addComponent<Recorder>();
    }

    // Goes through the bridge as the game does, while tests that use host->invoke reach the host
    // directly.
    HostValue call(std::string_view method, std::initializer_list<HostValue> arguments = {}) {
        return HostBridge::currentActivity().call(method, arguments);
    }
    /// Runs `task` inside the next frame, as game code calling from its Update would.
    void inNextFrame(std::function<void()> task) {
        engine.post(std::move(task));
        frames();
    }
    // Input set before the call is seen by the first step; beginFrame then closes that frame, so a
    // key left down is held and not pressed again.
    void frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            engine.step();
            input.beginFrame();
        }
    }
    // The extra frame makes up for the cut to whole frames and guarantees at least one: 0.3 s
    // gives 18 + 1 = 19 frames, and 0 s gives 1.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f) + 1); }
    // Takes two frames, one with the key down and one with it up, so the next tap is a new press.
    void tapKey(engine::Key key) {
        input.setKey(key, true);
        frames();
        input.setKey(key, false);
        frames();
    }
    // Aims at the centre of the button's picture as it is laid out now, so the overlay needs a
    // frame or a layout before the click. Press and release are separate frames, and the result
    // can be checked right after.
    void click(const engine::Button& button) {
        engine::Rect rect = button.graphic()->screenRect();
        engine::Vec2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
        input.setMousePosition(centre);
        input.setMouseButton(engine::MouseButton::Left, true);
        frames();
        input.setMouseButton(engine::MouseButton::Left, false);
        frames();
    }
    // Null when nothing covers the game. Ask again after anything closes instead of keeping the
    // pointer.
    const ShownModal* top() const { return host->screen().top(); }
    // A rig without the UI has no overlays, so it gives an empty list.
    std::vector<std::string> texts() const { return host->overlays() ? host->overlays()->shownTexts() : std::vector<std::string>{}; }
    bool showsText(std::string_view fragment) const {
        auto all = texts();
        return std::any_of(all.begin(), all.end(), [&](const std::string& t) { return t.find(fragment) != std::string::npos; });
    }

    engine::Engine engine;
    // Bound to the engine declared just above, so the engine must stay first.
    engine::Input& input = engine::Input::of(engine);
    engine::RenderSystem* render = nullptr;
    engine::UiSystem* ui = nullptr;
    DesktopHost* host = nullptr;
    Recorder* recorder = nullptr;
    int quits = 0;
};

TEST(DesktopHost, EachModeAnswersEachKindOfAd) {
    struct Case {
        const char* name;
        AdsMode mode;
        const char* method;
        int position;
        float wait;       // seconds before the player closes what covers the game
        Heard expected;
    };
    // The waits choose the ending: 0.8 s lets the video finish and report onAdComplete, while 0.3
    // s closes it after the fill and before the end, leaving only onAdClose. Banners and patches
    // cover nothing, so they report no close here. A failed ad sends one callback with its reason
    // and never shows.
    const Case cases[] = {
        {"instant interstitial", AdsMode::Instant, "showWaterFallInterstitialAd", 16, 0.0f,
         {"onAdReady 16", "onAdShow 16", "onAdClose 16"}},
        {"instant video counts as watched", AdsMode::Instant, "showWaterFallRewardAd", 101, 0.0f,
         {"onAdReady 101", "onAdShow 101", "onAdComplete 101", "onAdClose 101"}},
        {"instant banner", AdsMode::Instant, "showWaterFallBannerAd", 1200, 0.0f, {"onAdReady 1200", "onAdShow 1200"}},
        {"filled interstitial, closed", AdsMode::Fill, "showWaterFallInterstitialAd", 17, 0.3f,
         {"onAdReady 17", "onAdShow 17", "onAdClose 17"}},
        {"video watched to the end", AdsMode::Fill, "showWaterFallRewardAd", 101, 0.8f,
         {"onAdReady 101", "onAdShow 101", "onAdComplete 101", "onAdClose 101"}},
        {"video closed early: no completion", AdsMode::Fill, "showRewardVideo", 101, 0.3f,
         {"onAdReady 101", "onAdShow 101", "onAdClose 101"}},
        {"filled patch", AdsMode::Fill, "showWaterFallPatchAd", 10001, 0.3f, {"onAdReady 10001", "onAdShow 10001"}},
        {"failed interstitial", AdsMode::Fail, "showWaterFallInterstitialAd", 16, 0.3f, {"onAdFailed 16 no fill"}},
        {"failed video", AdsMode::Fail, "showWaterFallRewardAd", 101, 0.3f, {"onAdFailed 101 no fill"}},
        {"failed icon", AdsMode::Fail, "showWaterFallFloatIconAd", 1400, 0.3f, {"onAdFailed 1400 no fill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(quick(c.mode));
        rig.call(c.method, {c.position});
        if (c.mode != AdsMode::Instant) {
            // One frame is far less than the 0.1 s fill delay, so a callback now would have come
            // too early.
            rig.frames();
            EXPECT_TRUE(rig.recorder->heard.empty());  // still loading
        }
        rig.seconds(c.wait);
        // Does nothing for ads that cover nothing, that failed or that already closed themselves,
        // so all cases can share it. The frame after it delivers the close callback.
        rig.host->closeTop();
        rig.frames();
        EXPECT_EQ(rig.recorder->heard, c.expected);
        EXPECT_EQ(rig.top(), nullptr);
    }
}

TEST(DesktopHost, OneCoveringAdAtATimeAndPassivesShowInPlace) {
    Rig rig(quick(AdsMode::Fill));
    rig.call("showWaterFallInterstitialAd", {16});
    rig.call("showWaterFallRewardAd", {101});  // while the interstitial loads
    rig.call("showWaterFallBannerAd", {1300});
    rig.call("showWaterFallPatchAd", {10001});
    rig.call("showWaterFallPatchAd", {10001});  // already loading
    rig.call("showWaterFallPatchAd", {10002});
    rig.seconds(0.2f);
    rig.call("showWaterFallBannerAd", {1200});  // a refresh replaces the strip in place
    rig.seconds(0.2f);
    // The video is refused at once, because the interstitial holds the covering place from the
    // moment it starts loading; that is why its failure comes first. The others fill in the order
    // they were asked for. The second request for patch 10001 adds nothing, so it appears as a
    // single ready and show.
    const Heard expected{"onAdFailed 101 another ad is showing", "onAdReady 16", "onAdShow 16", "onAdReady 1300", "onAdShow 1300",
                         "onAdReady 10001", "onAdShow 10001", "onAdReady 10002", "onAdShow 10002", "onAdReady 1200", "onAdShow 1200"};
    EXPECT_EQ(rig.recorder->heard, expected);
    // A reference to the host's own list, so the later checks see it shrink.
    const auto& passives = rig.host->screen().passives;
    ASSERT_EQ(passives.size(), 3u);
    // Banner 1200 took over the entry that 1300 had, which keeps its place at the front and counts
    // one refresh.
    EXPECT_EQ(passives[0].position, 1200);
    EXPECT_EQ(passives[0].refreshes, 1);

    // Closing: patches by position, the one banner strip at any position; a close that comes
    // before the fill cancels it.
    rig.call("closeWaterFallPatchAd", {10002});
    rig.call("closeWaterFallBannerAd", {1300});
    rig.call("showWaterFallFloatIconAd", {1400});
    rig.call("closeWaterFallFloatIconAd", {1400});
    rig.seconds(0.3f);
    // Three passives less one patch and the banner leaves one; the icon was closed while loading
    // and never joined the list.
    ASSERT_EQ(passives.size(), 1u);
    EXPECT_EQ(passives[0].position, 10001);
    EXPECT_EQ(rig.recorder->heard.size(), expected.size());  // no callback for closes the game asked for
    // Unlike a close the game asked for, one by the player is reported back.
    rig.host->closePassive(AdKind::Patch, 10001);            // the player's ×
    rig.frames();
    EXPECT_EQ(rig.recorder->heard.back(), "onAdClose 10001");
}

TEST(DesktopHost, BadCallsAreLoggedAndChangeNothing) {
    struct Case {
        const char* method;
        std::vector<HostValue> arguments;
        const char* logged;
    };
    // Covers an unknown method, too few arguments, a wrong type, too many arguments, the right
    // types in the wrong order, and last a correct type with a value outside 0 and 1. The expected
    // text is only a fragment of the warning.
    const Case cases[] = {
        {"showAd", {16}, "no method 'showAd'"},
        {"showWaterFallBannerAd", {}, "takes (int), got ()"},
        {"showWaterFallBannerAd", {std::string("1200")}, "takes (int), got (text)"},
        {"showWaterFallRewardAd", {101, 1}, "got (int, int)"},
        {"initWaterFallBannerAd", {1200, std::string("Banner1"), -1, std::string("")}, "takes (text, text, int, int)"},
        {"showToast", {true}, "got (bool)"},
        {"showPrivacyDialog", {2}, "0 (privacy agreement) or 1"},
    };
    Rig rig(quick(AdsMode::Instant));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // A new capture per case, so a warning from an earlier call cannot satisfy this one.
        engine::LogCapture capture;
        HostValue answer = rig.host->invoke(c.method, c.arguments);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(answer));
        EXPECT_TRUE(capture.contains(c.logged, engine::LogLevel::Warning));
    }
    rig.frames(2);
    EXPECT_TRUE(rig.recorder->heard.empty());
    EXPECT_TRUE(rig.host->screen().modals.empty());
    EXPECT_TRUE(rig.host->screen().passives.empty());
    // Two rows above name this method, and both count although they were refused.
    EXPECT_EQ(rig.host->callCount("showWaterFallBannerAd"), 2);  // kept for the record all the same
}

TEST(DesktopHost, AnswersTheChannelAndSetsUpSlots) {
    HostSettings settings = quick(AdsMode::Fill);
    // Has to be set before the rig is built, which hands the settings to the host.
    settings.channel = "oppo";
    Rig rig(settings);
    EXPECT_EQ(HostBridge::currentActivity().callText("getChannel"), "oppo");
    engine::LogCapture capture;
    rig.call("initWaterFallBannerAd", {std::string("Banner1"), std::string("51200"), 1200, -1});
    EXPECT_TRUE(capture.contains("banner slot 'Banner1' at 1200"));
}

TEST(DesktopHost, AcceptsEveryChannelsSetUpCalls) {
    // Fills the place where the game passes its Android activity; the host's messages call this
    // type "activity".
    const HostActivityArgument activity;
    const std::vector<std::string> four = {"1", "2", "3", "4"};
    const struct {
        const char* method;
        std::vector<HostValue> arguments;
    } calls[] = {
        {"UInitInterstitialAd", {activity, std::string("31838"), std::string("208"), 10838, 2}},
        {"UInitMultipleNativeInterstitialAd", {activity, four, std::string("208"), 10588, 2}},
        {"UInitReward", {activity, std::string("31847"), std::string("208"), 10847, 2}},
        {"UInitFullScreenVideo", {activity, std::string("946811045"), std::string("617"), 11045, 2}},
        {"loadGDTRewardVideo", {}},
        {"InitInterAD", {}},
        {"InitVideoAD", {}},
        {"UShowBanner", {}},
        {"UCloseBanner", {}},
        {"UShowInterstitialAd", {10838}},
        {"UShowInterstitialAd2", {10838}},
        {"UShowInterstitialAd2", {std::string("v7"), 10838}},
        {"UShowMultipleNativeInterstitialAd", {10588}},
        {"UShowFullScreenVideo", {11045}},
    };
    Rig rig(quick(AdsMode::Instant));
    // Started before the calls so that it hears every warning they cause. A signature the host
    // does not accept would show up as one.
    engine::LogCapture capture;
    for (const auto& c : calls) rig.host->invoke(c.method, c.arguments);
    EXPECT_EQ(capture.count(engine::LogLevel::Warning), 0u);
    // A list where an id text belongs, or a missing activity, is refused.
    rig.host->invoke("UInitReward", {four, std::string("208"), 10847, 2});
    EXPECT_TRUE(capture.contains("takes (activity, text, text, int, int)", engine::LogLevel::Warning));
}

TEST(DesktopHost, ChannelVideosReportTheirRewardAsAClickOnTheBareId) {
    struct Case {
        const char* name;
        AdsMode mode;
        std::vector<std::pair<const char*, std::vector<HostValue>>> calls;
        float wait;
        Heard expected;
    };
    const HostActivityArgument activity;
    // Sets up a reward slot at the given position, which the show call must then name exactly.
    const auto reward = [&](int position) {
        return std::pair<const char*, std::vector<HostValue>>{"UInitReward", {activity, std::string("1"), std::string("2"), position, 2}};
    };
    // The timings are those of the first table, but the reward arrives as onAdClick instead of
    // onAdComplete, and it is left out when the video is closed early. A slot set up at 10846 does
    // not serve 10847, which fails at once with no reason attached. The calls of MI and TAPTAP
    // pass no position, so the host supplies 10000 and 10080 itself.
    const Case cases[] = {
        {"instant", AdsMode::Instant, {reward(10846), {"UShowReward", {10846}}}, 0.0f,
         {"onAdReady =10846", "onAdShow =10846", "onAdClick =10846", "onAdClose =10846"}},
        {"watched", AdsMode::Fill, {reward(10846), {"UShowReward", {10846}}}, 0.8f,
         {"onAdReady =10846", "onAdShow =10846", "onAdClick =10846", "onAdClose =10846"}},
        {"closed early", AdsMode::Fill, {reward(10846), {"UShowReward", {10846}}}, 0.3f,
         {"onAdReady =10846", "onAdShow =10846", "onAdClose =10846"}},
        {"no slot set up there", AdsMode::Fill, {reward(10846), {"UShowReward", {10847}}}, 0.3f, {"onAdFailed =10847"}},
        {"MI's video", AdsMode::Instant, {{"InitVideoAD", {}}, {"ShowVideoAD", {}}}, 0.0f,
         {"onAdReady =10000", "onAdShow =10000", "onAdClick =10000", "onAdClose =10000"}},
        {"MI's video before it loads", AdsMode::Instant, {{"ShowVideoAD", {}}}, 0.0f, {"onAdFailed =10000"}},
        {"TAPTAP's video", AdsMode::Instant, {{"loadGDTRewardVideo", {}}, {"showGDTRewardVideo", {}}}, 0.0f,
         {"onAdReady =10080", "onAdShow =10080", "onAdClick =10080", "onAdClose =10080"}},
        {"failed", AdsMode::Fail, {reward(11046), {"UShowReward", {11046}}}, 0.3f, {"onAdFailed =11046"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(quick(c.mode));
        for (const auto& [method, arguments] : c.calls) rig.host->invoke(method, arguments);
        rig.seconds(c.wait);
        rig.host->closeTop();
        rig.frames();
        EXPECT_EQ(rig.recorder->heard, c.expected);
    }
}

TEST(DesktopHost, TheChannelExitFlowAndDeviceToasts) {
    Rig rig(quick(AdsMode::Fill));
    // The desktop host handles the back key itself: its exit dialog.
    EXPECT_EQ(HostBridge::currentActivity().callBool("UBackPressed", {HostActivityArgument{}}), true);
    // The dialog is already up when the call returns, with no frame needed.
    ASSERT_NE(rig.top(), nullptr);
    EXPECT_EQ(rig.top()->kind, ShownModal::Kind::ExitDialog);
    // UQuitGame ends the app, dialog or not.
    rig.call("UQuitGame", {HostActivityArgument{}});
    EXPECT_EQ(rig.quits, 1);
    // Clears the dialog, which outlived the quit call, so the ad below is the only thing on top.
    rig.host->closeTop();
    // Over an ad, the back key goes to the ad first.
    rig.call("showWaterFallInterstitialAd", {16});
    rig.seconds(0.2f);
    ASSERT_NE(rig.top(), nullptr);
    // The same call that quit the app above now only closes the ad, so the count of quits stays at
    // 1.
    rig.call("UQuitGame", {HostActivityArgument{}});
    rig.frames();
    EXPECT_EQ(rig.top(), nullptr);
    EXPECT_EQ(rig.quits, 1);

    // Making a toast returns a number and shows nothing; a second call shows it by that number. A
    // number that was never handed out, such as 99, only logs a warning.
    HostValue toast = rig.call("android.widget.Toast.makeText", {HostActivityArgument{}, std::string("复活成功"), std::string("LENGTH_SHORT")});
    ASSERT_TRUE(std::holds_alternative<int>(toast));
    EXPECT_FALSE(rig.host->screen().toast);  // made, not yet shown
    rig.call("android.widget.Toast.show", {std::get<int>(toast)});
    EXPECT_EQ(rig.host->screen().toast, "复活成功");
    engine::LogCapture capture;
    rig.call("android.widget.Toast.show", {99});
    EXPECT_TRUE(capture.contains("no device toast 99", engine::LogLevel::Warning));
}

// The rig still adds the host, but it does not attach itself to the bridge. Calls then return an
// empty value instead of failing, which is what the game meets when it has no host.
TEST(DesktopHost, ModeNoneLeavesTheGameWithoutAHost) {
    Rig rig(quick(AdsMode::None));
    EXPECT_FALSE(HostBridge::isAttached());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(rig.call("getChannel")));
}

TEST(DesktopHost, KeysCloseTheTopPlaceholderButNotInTheFrameItOpened) {
    struct Case {
        const char* name;
        engine::Key key;
        engine::GamepadButton pad;
    };
    // Each row uses one column: Key::Unknown sends the test down the pad branch, and
    // GamepadButton::Count fills the pad column for the key rows.
    const Case cases[] = {{"Escape", engine::Key::Escape, engine::GamepadButton::Count},
                          {"Enter", engine::Key::Enter, engine::GamepadButton::Count},
                          {"pad B", engine::Key::Unknown, engine::GamepadButton::East},
                          {"pad A", engine::Key::Unknown, engine::GamepadButton::South}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(quick(AdsMode::Fill));
        rig.input.addGamepad(1, "pad");
        rig.call("showWaterFallInterstitialAd", {16});
        // Past the fill at 0.1 s, so the placeholder has been open for some frames before the key
        // arrives and the press is a fresh one.
        rig.seconds(0.2f);
        ASSERT_NE(rig.top(), nullptr);
        if (c.key != engine::Key::Unknown) {
            rig.tapKey(c.key);
        } else {
            rig.input.setGamepadButton(1, c.pad, true);
            rig.frames();
            rig.input.setGamepadButton(1, c.pad, false);
            rig.frames();
        }
        EXPECT_EQ(rig.top(), nullptr);
        EXPECT_EQ(rig.recorder->heard.back(), "onAdClose 16");
    }

    // The Enter that asked for the exit dialog does not also answer it.
    Rig rig(quick(AdsMode::Fill));
    // The key goes down before the frame in which the dialog opens, so the press and the dialog
    // meet in the same step. The dialog must still be there afterwards.
    rig.input.setKey(engine::Key::Enter, true);
    rig.inNextFrame([&] { rig.call("onQuitGame"); });
    ASSERT_NE(rig.top(), nullptr);
    EXPECT_EQ(rig.top()->kind, ShownModal::Kind::ExitDialog);
}

TEST(DesktopHost, TheExitDialogAndTheBackKey) {
    Rig rig(quick(AdsMode::Fill));
    // The back key that the game turned into onQuitGame opens the dialog, and only that.
    rig.input.setKey(engine::Key::Escape, true);
    // Two requests in one frame must give one dialog. The single Escape further down proves it: a
    // second dialog would still be on top after the first was cancelled.
    rig.inNextFrame([&] {
        rig.call("onQuitGame");
        rig.call("onQuitGame");  // the same press seen twice
    });
    // Let go first, so that the tap below counts as a new press and not as the old one held on.
    rig.input.setKey(engine::Key::Escape, false);
    ASSERT_NE(rig.top(), nullptr);
    EXPECT_EQ(rig.top()->kind, ShownModal::Kind::ExitDialog);
    EXPECT_FALSE(rig.top()->leaveChosen);  // staying is the default
    rig.tapKey(engine::Key::Escape);       // cancels
    EXPECT_EQ(rig.top(), nullptr);
    EXPECT_EQ(rig.quits, 0);

    rig.call("onQuitGame");
    rig.frames();
    // Moves the choice from staying to leaving; Enter then confirms whatever is chosen, so quits
    // rises only on this path.
    rig.tapKey(engine::Key::LeftArrow);
    EXPECT_TRUE(rig.top()->leaveChosen);
    rig.tapKey(engine::Key::Enter);
    EXPECT_EQ(rig.top(), nullptr);
    EXPECT_EQ(rig.quits, 1);

    // Over an ad, the back key goes to the ad: it closes, no dialog opens.
    rig.call("showWaterFallInterstitialAd", {18});
    rig.seconds(0.2f);
    // The request is taken by the ad and used up by closing it, so it must not also open a dialog.
    rig.call("onQuitGame");
    rig.frames();
    EXPECT_EQ(rig.top(), nullptr);
    EXPECT_EQ(rig.recorder->heard.back(), "onAdClose 18");
}

TEST(DesktopHost, VideosAndToastsRunOnRealTimeWhileTheGameIsPaused) {
    Rig rig(quick(AdsMode::Fill));
    // Stops game time, so a timer that ran on scaled time would never finish here.
    rig.engine.time().setTimeScale(0.0f);
    rig.call("showToast", {std::string("暂无广告资源")});
    rig.call("showWaterFallRewardAd", {101});
    rig.frames();
    EXPECT_EQ(rig.host->screen().toast, "暂无广告资源");
    // Long enough for both timers: the toast lasts 0.5 s, and the video fills at 0.1 s and ends
    // near 0.6 s. The finished video stays on top, marked completed, until someone closes it.
    rig.seconds(0.7f);
    EXPECT_FALSE(rig.host->screen().toast);
    ASSERT_NE(rig.top(), nullptr);
    EXPECT_TRUE(rig.top()->completed);
    EXPECT_EQ(rig.recorder->heard.back(), "onAdComplete 101");
}

TEST(DesktopHost, TheRingAndDiscPicturesArePaintedWhenTheirPlaceholdersShow) {
    Rig rig(quick(AdsMode::Fill), true);
    rig.call("showWaterFallFloatIconAd", {1400});
    rig.call("showWaterFallRewardAd", {101});
    rig.seconds(0.2f);  // past the fill delay
    ASSERT_NE(rig.top(), nullptr);
    ASSERT_EQ(rig.host->screen().passives.size(), 1u);
    // The rig's sprite directory supplies no files, so sizes of 256 and 128 can only come from
    // pictures the host painted itself.
    for (auto [sprite, side] : {std::pair{"host_ring", 256.0f}, std::pair{"host_disc", 128.0f}}) {
        SCOPED_TRACE(sprite);
        const engine::Vec2 size = rig.render->spriteSize(sprite);
        EXPECT_EQ(size.x, side);
        EXPECT_EQ(size.y, side);
    }
}

TEST(DesktopHost, CoveringPlaceholdersTurnTheUiKeyNavigationOffWhileUp) {
    Rig rig(quick(AdsMode::Fill), true);
    // Checks the starting value, as the test would otherwise pass with navigation off from the
    // beginning.
    ASSERT_TRUE(rig.ui->settings().keyboardNavigation);
    rig.call("showPrivacyDialog", {1});
    rig.frames();
    EXPECT_FALSE(rig.ui->settings().keyboardNavigation);
    rig.call("showWaterFallInterstitialAd", {16});
    rig.seconds(0.2f);
    // Closes the interstitial, which opened above the privacy dialog. Navigation returns only when
    // the last covering placeholder is gone, and then at once, without a frame.
    rig.host->closeTop();
    EXPECT_FALSE(rig.ui->settings().keyboardNavigation);  // the dialog is still up
    rig.host->closeTop();
    EXPECT_TRUE(rig.ui->settings().keyboardNavigation);
}

TEST(DesktopHost, PlaceholdersAreLabelledAndClosedByTheMouse) {
    Rig rig(quick(AdsMode::Fill), true);
    rig.call("showWaterFallBannerAd", {1200});
    rig.call("showWaterFallFloatIconAd", {1400});
    rig.call("showWaterFallPatchAd", {10002});
    rig.call("showWaterFallRewardAd", {101});
    rig.call("showToast", {std::string("你好")});
    // After the fill at 0.1 s but before the toast ends at 0.5 s and the video near 0.6 s, so all
    // five are on screen together.
    rig.seconds(0.2f);
    for (const char* label : {"横幅广告", "浮标", "贴片广告", "激励视频", "位置 101", "广告 AD", "你好", "现在关闭将没有奖励"}) {
        SCOPED_TRACE(label);
        EXPECT_TRUE(rig.showsText(label));
    }
    std::optional<engine::Image> drawn;
    // readPixels returns the frame drawn just before it. Only the existence of a picture is
    // checked, not its content.
    rig.render->drawFrame();
    drawn = rig.render->readPixels();
    EXPECT_TRUE(drawn.has_value());

    // The video covers the game and catches the pointer anywhere; its × closes it early.
    EXPECT_NE(rig.ui->raycast({640, 360}), nullptr);
    const ShownModal* video = rig.top();
    ASSERT_NE(video, nullptr);
    // Overlays are looked up by the placeholder's id, which is read here while the video still
    // exists.
    engine::Button* close = rig.host->overlays()->closeButton(video->id);
    ASSERT_NE(close, nullptr);
    rig.click(*close);
    rig.frames();
    EXPECT_EQ(rig.top(), nullptr);
    EXPECT_EQ(rig.recorder->heard.back(), "onAdClose 101");
    EXPECT_FALSE(rig.showsText("激励视频"));

    // Beside the game, only the close buttons catch the pointer.
    rig.ui->layout();
    const ShownPassive& banner = rig.host->screen().passives.front();
    ASSERT_EQ(banner.ad, AdKind::Banner);
    // Null means the strip lets the pointer through to the game, although it is drawn there.
    EXPECT_EQ(rig.ui->raycast({640, 52}), nullptr);  // the strip's middle
    engine::Button* cross = rig.host->overlays()->closeButton(banner.id);
    ASSERT_NE(cross, nullptr);
    rig.click(*cross);
    rig.frames();
    EXPECT_EQ(rig.recorder->heard.back(), "onAdClose 1200");
    EXPECT_FALSE(rig.showsText("横幅广告"));
}

TEST(DesktopHost, TheExitDialogsButtonsWork) {
    Rig rig(quick(AdsMode::Instant), true);
    rig.call("onQuitGame");
    // The frames give the dialog's buttons their place on screen, which click needs to aim.
    rig.frames(2);
    EXPECT_TRUE(rig.showsText("确定要退出游戏吗？"));
    // The argument picks the button: false is the one for staying, true the one for leaving.
    engine::Button* stay = rig.host->overlays()->exitButton(false);
    ASSERT_NE(stay, nullptr);
    rig.click(*stay);
    EXPECT_EQ(rig.top(), nullptr);
    EXPECT_EQ(rig.quits, 0);
    rig.call("onQuitGame");
    rig.frames(2);
    engine::Button* leave = rig.host->overlays()->exitButton(true);
    ASSERT_NE(leave, nullptr);
    rig.click(*leave);
    // One quit in all, so the earlier click on the other button did not count as leaving.
    EXPECT_EQ(rig.quits, 1);
}

// A mode given by the flag wins over everything. Without it a headless run is Instant whatever the
// store holds, and a run with a window uses the stored mode, or Fill when nothing is stored.
TEST(HostSettings, TheModeComesFromTheFlagThenTheStoreThenTheRunKind) {
    auto store = engine::KeyValueStore::openInMemory();
    EXPECT_EQ(chooseAdsMode(std::nullopt, *store, true), AdsMode::Instant);
    EXPECT_EQ(chooseAdsMode(std::nullopt, *store, false), AdsMode::Fill);
    store->setString(kAdsModeKey, "fail");
    EXPECT_EQ(chooseAdsMode(std::nullopt, *store, false), AdsMode::Fail);
    EXPECT_EQ(chooseAdsMode(std::nullopt, *store, true), AdsMode::Instant);  // headless stays deterministic
    EXPECT_EQ(chooseAdsMode(AdsMode::None, *store, false), AdsMode::None);
    // An unknown stored word falls back to Fill, with a warning that quotes the word so the bad
    // setting can be found.
    store->setString(kAdsModeKey, "sometimes");
    engine::LogCapture capture;
    EXPECT_EQ(chooseAdsMode(std::nullopt, *store, false), AdsMode::Fill);
    EXPECT_TRUE(capture.contains("'sometimes'", engine::LogLevel::Warning));
    // Names and modes must convert both ways, since the store keeps the mode as text. Names are
    // matched by exact case, so FILL is not a mode.
    for (AdsMode mode : {AdsMode::Fill, AdsMode::Fail, AdsMode::None, AdsMode::Instant}) {
        EXPECT_EQ(parseAdsMode(adsModeName(mode)), mode);
    }
    EXPECT_EQ(parseAdsMode("FILL"), std::nullopt);
}

}  // namespace
}  // namespace packages
