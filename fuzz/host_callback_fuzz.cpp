// Host callbacks from arbitrary bytes, parsed and dispatched by name to a running ad request
// manager with a rewarded video and an interstitial waiting: never a crash, and never a
// reward or a close granted twice, whatever the host sends and in whatever order.
//
// Input: callbacks separated by NUL bytes; the first byte of each picks the method (modulo
// 7: onAdReady, onAdShow, onAdClose, onAdFailed, onAdClick, onAdComplete, an unknown name),
// the rest is its text. At most kMaxCallbacks callbacks of an input are sent.
//
// Every input starts from a new engine and ad manager on an empty save (see Rig).
#include "game/services/ads_manager.hpp"

#include "packages/host/callback_json.hpp"
#include "packages/host/host_bridge.hpp"
#include "packages/host/host_sdk.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Answers nothing by itself: the fuzz input is the host's side of the conversation.
class SilentHost final : public packages::HostSdk {
public:
    SilentHost() { packages::HostBridge::attach(*this); }
    ~SilentHost() override { packages::HostBridge::detach(*this); }
    packages::HostValue invoke(std::string_view method, const std::vector<packages::HostValue>&) override {
        if (method == "getChannel") return std::string("xiaomi");
        return {};
    }
};

constexpr std::size_t kMaxInput = 16 * 1024;
constexpr int kMaxCallbacks = 64;

constexpr std::string_view kMethods[] = {"onAdReady", "onAdShow", "onAdClose", "onAdFailed", "onAdClick", "onAdComplete", "onAdVanished"};

// The save store and the host stand-in, made once: opening a store costs more than a whole
// input. The engine is made per input: one kept across inputs would hold a listener of every
// ad manager it had, and memory that grows with each input makes libFuzzer look for a leak
// after each.
class Rig {
public:
    engine::KeyValueStore& emptiedStore() {
        m_store->deleteAll();
        return *m_store;
    }

private:
    std::unique_ptr<engine::KeyValueStore> m_store = engine::KeyValueStore::openInMemory();
    SilentHost m_host;
};

void checkParsers(std::string_view text) {
    std::string error;
    if (auto json = packages::CallBackJson::parse(text, error)) {
        // What is read writes back to the same callback.
        auto again = packages::CallBackJson::parse(json->toText(), error);
        if (!again || again->type != json->type || again->param != json->param || again->msg != json->msg) __builtin_trap();
        if (auto position = packages::parsePositionId(json->param)) {
            if (packages::parsePositionId(std::to_string(*position)) != position) __builtin_trap();
        }
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::log::setConsoleLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    if (size > kMaxInput) return 0;
    static Rig rig;
    engine::Engine engine;
    engine.setStore(&rig.emptiedStore());
    game::registerAdsManager(engine.registry());
    auto& ads = engine.createObject("Ads").addComponent<game::AdsManager>();
    engine.step();

    int granted = 0;
    int closed = 0;
    ads.requestRewardVideoAd([&granted] { ++granted; });
    ads.requestNativeInterstitialAd([&closed] { ++closed; });

    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (int sent = 0; !input.empty() && sent < kMaxCallbacks;) {
        std::size_t end = input.find('\0');
        std::string_view chunk = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (chunk.empty()) continue;
        ++sent;
        std::string_view method = kMethods[static_cast<unsigned char>(chunk.front()) % std::size(kMethods)];
        std::string_view text = chunk.substr(1);
        checkParsers(text);
        packages::HostBridge::sendToGame(method, std::string(text));
        engine.step();
        if (granted > 1 || closed > 1) __builtin_trap();
    }
    return 0;
}
