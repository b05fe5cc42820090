// The bridge: calls by method name reach the attached host only; handles go stale when their
// host goes; answers by method name reach "SDKManager" on the main thread in the next frame.
#include "packages/host/host_bridge.hpp"
#include "packages/host/host_sdk.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace packages {
namespace {

class FakeHost final : public HostSdk {
public:
    // Detaching here keeps the bridge from holding a host that has gone out of scope, even when a
    // failed ASSERT leaves the test early. It does no harm after a replacement or an explicit
    // detach, because detaching a host that is not the attached one changes nothing.
    ~FakeHost() override { HostBridge::detach(*this); }
    HostValue invoke(std::string_view method, const std::vector<HostValue>& arguments) override {
        calls.push_back(std::string(method));
        lastArguments = arguments;
        if (method == "getChannel") return std::string("xiaomi");
        if (method == "UBackPressed") return true;
        return {};
    }
    std::vector<std::string> calls;
    std::vector<HostValue> lastArguments;
};

class Listener : public engine::Component {
public:
    void onAdClose(const std::string& text) {
        heard.push_back(text);
        onMain = engine().isMainThread();
    }
    std::vector<std::string> heard;
    bool onMain = false;
};

TEST(HostBridge, CallsReachOnlyTheAttachedHost) {
    EXPECT_FALSE(HostBridge::currentActivity().valid());
    // With no host attached the handle can still be called: the call gives the empty alternative
    // instead of failing.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(HostBridge::currentActivity().call("getChannel")));

    FakeHost first;
    HostBridge::attach(first);
    HostActivity activity = HostBridge::currentActivity();
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity.callText("getChannel"), "xiaomi");
    EXPECT_EQ(activity.callBool("UBackPressed"), true);
    activity.call("showWaterFallPatchAd", {10001});
    EXPECT_EQ(first.lastArguments, (std::vector<HostValue>{10001}));
    {
        engine::LogCapture capture;
        // The typed calls do not convert. The host does answer, so this still counts as a call on
        // it, but a text read as a bool comes back as nullopt with a warning.
        EXPECT_EQ(activity.callBool("getChannel"), std::nullopt);  // answered a text
        EXPECT_TRUE(capture.contains("expected bool", engine::LogLevel::Warning));
    }

    // A replaced host: handles fetched before it go stale, new ones reach the new host.
    FakeHost second;
    HostBridge::attach(second);
    EXPECT_FALSE(activity.valid());
    activity.call("showBanner", {1200});
    // The four are getChannel, UBackPressed, showWaterFallPatchAd and the second getChannel. The
    // showBanner sent through the stale handle would have been a fifth.
    EXPECT_EQ(first.calls.size(), 4u);
    HostBridge::detach(first);  // not attached any more: changes nothing
    EXPECT_TRUE(HostBridge::currentActivity().valid());
    HostBridge::detach(second);
    EXPECT_FALSE(HostBridge::isAttached());

    engine::LogCapture capture;
    EXPECT_FALSE(HostBridge::getStatic("currentApplication").valid());
    EXPECT_TRUE(capture.contains("no static field 'currentApplication'", engine::LogLevel::Warning));
}

TEST(HostBridge, AnswersArriveOnTheMainThreadInTheNextFrame) {
    engine::Engine engine;
    // The message is matched against the registered operation name, and the object below has to be
    // called SDKManager for the answer to find it.
    engine.registry().add<Listener>("Listener").operation("onAdClose", &Listener::onAdClose);
    Listener& listener = engine.createObject("SDKManager").addComponent<Listener>();
    HostBridge::sendToGame("onAdClose", "from main");
    std::thread worker([] { HostBridge::sendToGame("onAdClose", "from worker"); });
    // Joining before the step means both messages are waiting by then, and in a known order, since
    // the main thread sent its own before the worker existed.
    worker.join();
    // Even the message sent from the main thread waits for the step; it is not delivered inside
    // sendToGame.
    EXPECT_TRUE(listener.heard.empty());
    engine.step();
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"from main", "from worker"}));
    EXPECT_TRUE(listener.onMain);

    // Nobody by that name, or no such method: logged and dropped.
    engine::LogCapture capture;
    // The SDKManager object exists, but its Listener registers only onAdClose, so this covers the
    // missing method.
    HostBridge::sendToGame("onAdLeave", "x");
    engine.step();
    EXPECT_TRUE(capture.contains("onAdLeave has no receiver", engine::LogLevel::Warning));
}

TEST(HostBridge, UiThreadTasksRunOnlyWithAHost) {
    FakeHost host;
    HostBridge::attach(host);
    int ran = 0;
    HostBridge::currentActivity().runOnUiThread([&] { ++ran; });
    // The count is checked straight after the call, so the task must have run before runOnUiThread
    // returned. It captures a local by reference.
    EXPECT_EQ(ran, 1);
    // Taken while the host is still attached, so it is the detach that makes it stale.
    HostActivity stale = HostBridge::currentActivity();
    HostBridge::detach(host);
    engine::LogCapture capture;
    stale.runOnUiThread([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(capture.contains("no activity", engine::LogLevel::Warning));
}

}  // namespace
}  // namespace packages
