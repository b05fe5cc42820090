/*
 * Plays the part of a device's host on the desktop, with placeholders for ads, dialogs and toasts.
 * A game call enters through invoke, which finds its row in kMethods, checks the arguments and
 * runs the row's operation. Ad requests usually wait in m_pending until tick fills them; what is
 * then shown lives in m_screen, and report sends the callbacks back through HostBridge. Once a
 * frame afterUpdate advances the timers, handles keys and hands m_screen to the overlays. Back
 * presses share m_backHandledFrame, so one press is not spent twice in a frame.
 */
#include "packages/host/desktop_host.hpp"

#include "packages/host/callback_json.hpp"
#include "packages/host/host_bridge.hpp"
#include "packages/host/host_overlays.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui_system.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace packages {
namespace {

// What a method does, apart from its name: many names share one operation and differ in the ad
// kind, texts and position of their table row.
enum class Op {
    Channel, InitSlot, Load, Show, Close, Toast, Privacy, Quit, Analytics, Jump, Verified,
    BackPressed, EndApp, MakeDeviceToast, ShowDeviceToast
};

// One row of the method table. Rows with `channel` set differ in callback format, in how their
// slot arguments are laid out and in the slot check for rewarded videos.
struct MethodEntry {
    std::string_view name;
    std::string_view signature;  // one letter per argument: i an int, s a text, l a text list, a the activity
    Op op;
    AdKind kind = AdKind::Interstitial;
    const char* title = "";
    const char* subtitle = "";
    // Channel methods: callbacks carry the bare position id, rewarded videos report their
    // reward as onAdClick, and a show without a position argument uses `position`.
    bool channel = false;
    int position = 0;
};

// Every host method the game may call, with its arguments. A name may appear with more
// than one argument list.
constexpr MethodEntry kMethods[] = {
    {"getChannel", "", Op::Channel},
    {"initWaterFallBannerAd", "ssii", Op::InitSlot, AdKind::Banner},
    {"initWaterFallPatchAd", "ssii", Op::InitSlot, AdKind::Patch},
    {"initWaterFallRewardAd", "ssii", Op::InitSlot, AdKind::Rewarded},
    {"initWaterFallFloatIconAd", "ssii", Op::InitSlot, AdKind::FloatIcon},
    {"initWaterFallInterstitialAd", "ssii", Op::InitSlot, AdKind::Interstitial},
    {"showBanner", "i", Op::Show, AdKind::Banner, "横幅广告", "Banner ad"},
    {"closeBanner", "i", Op::Close, AdKind::Banner},
    {"showNativeBanner", "i", Op::Show, AdKind::Banner, "原生横幅广告", "Native banner ad"},
    {"closeNativeBanner", "i", Op::Close, AdKind::Banner},
    {"showInterstitialAd", "i", Op::Show, AdKind::Interstitial, "插屏广告", "Interstitial ad"},
    {"showRewardVideo", "i", Op::Show, AdKind::Rewarded, "激励视频", "Rewarded video"},
    {"showFullVideo", "i", Op::Show, AdKind::Interstitial, "全屏视频广告", "Full-screen video ad"},
    {"showNativeInterstitialAd", "i", Op::Show, AdKind::Interstitial, "原生插屏广告", "Native interstitial ad"},
    {"showSplashAd", "", Op::Show, AdKind::Interstitial, "开屏广告", "Splash ad"},
    {"showMultipleNativeInterstitialAd", "i", Op::Show, AdKind::Interstitial, "原生插屏广告", "Native interstitial ad"},
    {"showNativePatch", "i", Op::Show, AdKind::Patch, "原生贴片广告", "Native patch ad"},
    {"closeNativePatch", "i", Op::Close, AdKind::Patch},
    {"showWaterFallBannerAd", "i", Op::Show, AdKind::Banner, "横幅广告", "Banner ad"},
    {"closeWaterFallBannerAd", "i", Op::Close, AdKind::Banner},
    {"showWaterFallInterstitialAd", "i", Op::Show, AdKind::Interstitial, "插屏广告", "Interstitial ad"},
    {"showWaterFallRewardAd", "i", Op::Show, AdKind::Rewarded, "激励视频", "Rewarded video"},
    {"showWaterFallPatchAd", "i", Op::Show, AdKind::Patch, "贴片广告", "Patch ad"},
    {"closeWaterFallPatchAd", "i", Op::Close, AdKind::Patch},
    {"showWaterFallFloatIconAd", "i", Op::Show, AdKind::FloatIcon, "浮标广告", "Floating icon ad"},
    {"closeWaterFallFloatIconAd", "i", Op::Close, AdKind::FloatIcon},
    {"showToast", "s", Op::Toast},
    {"showPrivacyDialog", "i", Op::Privacy},
    {"onQuitGame", "", Op::Quit},
    {"tdEvent", "ss", Op::Analytics},
    {"jump", "i", Op::Jump},
    {"verified", "", Op::Verified},
    // The channel manager's calls.
    {"UInitInterstitialAd", "assii", Op::InitSlot, AdKind::Interstitial, "", "", true},
    {"UInitReward", "assii", Op::InitSlot, AdKind::Rewarded, "", "", true},
    {"UInitFullScreenVideo", "assii", Op::InitSlot, AdKind::Interstitial, "", "", true},
    {"UInitMultipleNativeInterstitialAd", "alsii", Op::InitSlot, AdKind::Interstitial, "", "", true},
    {"loadGDTRewardVideo", "", Op::Load, AdKind::Rewarded, "", "", true, DesktopHost::kGdtRewardPosition},
    {"InitInterAD", "", Op::Load, AdKind::Interstitial, "", "", true, DesktopHost::kMiInterstitialPosition},
    {"InitVideoAD", "", Op::Load, AdKind::Rewarded, "", "", true, DesktopHost::kMiRewardPosition},
    {"UShowBanner", "", Op::Show, AdKind::Banner, "横幅广告", "Banner ad", true},
    {"UCloseBanner", "", Op::Close, AdKind::Banner, "", "", true},
    {"UShowInterstitialAd", "i", Op::Show, AdKind::Interstitial, "插屏广告", "Interstitial ad", true},
    {"UShowInterstitialAd2", "i", Op::Show, AdKind::Interstitial, "插屏广告", "Interstitial ad", true},
    {"UShowInterstitialAd2", "si", Op::Show, AdKind::Interstitial, "插屏广告", "Interstitial ad", true},
    {"UShowReward", "i", Op::Show, AdKind::Rewarded, "激励视频", "Rewarded video", true},
    {"UShowMultipleNativeInterstitialAd", "i", Op::Show, AdKind::Interstitial, "原生插屏广告", "Native interstitial ad", true},
    {"UShowFullScreenVideo", "i", Op::Show, AdKind::Interstitial, "全屏视频广告", "Full-screen video ad", true},
    {"showAD", "", Op::Show, AdKind::Interstitial, "插屏广告", "Interstitial ad", true, DesktopHost::kGdtInterstitialPosition},
    {"showGDTRewardVideo", "", Op::Show, AdKind::Rewarded, "激励视频", "Rewarded video", true, DesktopHost::kGdtRewardPosition},
    {"ShowInterAD", "", Op::Show, AdKind::Interstitial, "插屏广告", "Interstitial ad", true, DesktopHost::kMiInterstitialPosition},
    {"ShowVideoAD", "", Op::Show, AdKind::Rewarded, "激励视频", "Rewarded video", true, DesktopHost::kMiRewardPosition},
    {"UBackPressed", "a", Op::BackPressed, AdKind::Interstitial, "", "", true},
    {"UQuitGame", "a", Op::EndApp, AdKind::Interstitial, "", "", true},
    {"android.widget.Toast.makeText", "ass", Op::MakeDeviceToast},
    {"android.widget.Toast.show", "i", Op::ShowDeviceToast},
};

bool matches(std::string_view signature, const std::vector<HostValue>& arguments);

// The entry of `name` whose arguments fit, else the first of that name (for the message),
// else null.
const MethodEntry* findMethod(std::string_view name, const std::vector<HostValue>& arguments) {
    // Remembers the first row with the right name, so that invoke can tell a wrong argument list
    // from an unknown method. With UShowInterstitialAd2, one int picks the "i" row and a text plus
    // an int picks the "si" row.
    const MethodEntry* named = nullptr;
    for (const MethodEntry& entry : kMethods) {
        if (entry.name != name) continue;
        if (matches(entry.signature, arguments)) return &entry;
        if (!named) named = &entry;
    }
    return named;
}

// True when the count and every type agree exactly; nothing is converted. A signature letter
// without a case here fits no argument, so a new letter needs a case both here and in
// describeSignature.
bool matches(std::string_view signature, const std::vector<HostValue>& arguments) {
    if (signature.size() != arguments.size()) return false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        bool fits = false;
        switch (signature[i]) {
        case 'i': fits = std::holds_alternative<int>(arguments[i]); break;
        case 's': fits = std::holds_alternative<std::string>(arguments[i]); break;
        case 'l': fits = std::holds_alternative<std::vector<std::string>>(arguments[i]); break;
        case 'a': fits = std::holds_alternative<HostActivityArgument>(arguments[i]); break;
        }
        if (!fits) return false;
    }
    return true;
}

// Readable form for the warning in invoke: "si" becomes "(text, int)" and an empty signature "()".
std::string describeSignature(std::string_view signature) {
    std::string result = "(";
    for (std::size_t i = 0; i < signature.size(); ++i) {
        if (i > 0) result += ", ";
        switch (signature[i]) {
        case 'i': result += "int"; break;
        case 's': result += "text"; break;
        case 'l': result += "text list"; break;
        default: result += "activity"; break;
        }
    }
    return result + ")";
}

// Kinds that take over the screen. These become modals and are limited to one at a time; the other
// kinds are passives that can stand beside each other.
bool covers(AdKind kind) { return kind == AdKind::Interstitial || kind == AdKind::Rewarded; }

// The ad request manager hears of a watched video through onAdComplete, the channel manager
// through onAdClick.
std::string_view rewardCallback(DesktopHost::Style style) {
    return style == DesktopHost::Style::Channel ? host_callbacks::kOnAdClick : host_callbacks::kOnAdComplete;
}

}  // namespace

// The "type" text of JSON callbacks, also used in log lines. The game receives these words, so
// changing one changes the message format.
const char* callbackType(AdKind kind) {
    switch (kind) {
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "reward";
    case AdKind::Banner: return "banner";
    case AdKind::Patch: return "patch";
    case AdKind::FloatIcon: return "floatIcon";
    }
    return "ad";
}

// m_self is a shared cell holding this host's address. Overlay actions keep weak references to it,
// and the destructor clears it, so an action that outlives the host finds null. With mode None the
// host is built but not attached to the bridge.
DesktopHost::DesktopHost(engine::Engine& engine, HostSettings settings)
    : m_engine(&engine), m_settings(std::move(settings)), m_self(std::make_shared<DesktopHost*>(this)) {
    m_screen.modeName = std::string(adsModeName(m_settings.mode));
    // Silent here: the app sets the host up before it has checked its arguments.
    if (m_settings.mode == AdsMode::None) return;
    HostBridge::attach(*this);
    m_attached = true;
}

DesktopHost::~DesktopHost() {
    *m_self = nullptr;
    // Detaches only what the constructor attached; a host in mode None never registered itself.
    if (m_attached) HostBridge::detach(*this);
}

// Counts within the kept calls, so calls already dropped by record are not included.
int DesktopHost::callCount(std::string_view method) const {
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(), [method](const Call& call) { return call.method == method; }));
}

// Keeps the latest calls, at most kMaxKeptCalls, by dropping the oldest first. Unknown and
// ill-formed calls are kept too, since invoke records before it checks.
void DesktopHost::record(std::string_view method, const std::vector<HostValue>& arguments) {
    if (m_calls.size() >= kMaxKeptCalls) m_calls.erase(m_calls.begin());
    m_calls.push_back({std::string(method), arguments});
}

// Entry point for game calls. An unknown method or a wrong argument list is logged and answered
// with an empty value; few operations return anything else, such as the channel, a toast handle or
// the back key's true.
HostValue DesktopHost::invoke(std::string_view method, const std::vector<HostValue>& arguments) {
    record(method, arguments);
    const MethodEntry* entry = findMethod(method, arguments);
    if (!entry) {
        engine::log::warn("Host: no method '{}' {}; ignored", method, describeArguments(arguments));
        return {};
    }
    // findMethod may return a row that matches by name alone, so the arguments are tested again.
    // The std::get calls below rely on this check and would throw on another type.
    if (!matches(entry->signature, arguments)) {
        engine::log::warn("Host: {} takes {}, got {}; ignored", method, describeSignature(entry->signature),
                          describeArguments(arguments));
        return {};
    }
    auto intAt = [&](std::size_t i) { return std::get<int>(arguments[i]); };
    auto textAt = [&](std::size_t i) -> const std::string& { return std::get<std::string>(arguments[i]); };
    // A show's position: its last int argument, else the method's own.
    auto showPosition = [&] {
        // For ("x", 7) the position is 7; a method without arguments, such as showAD, uses the one
        // in its table row.
        return !arguments.empty() && std::holds_alternative<int>(arguments.back()) ? std::get<int>(arguments.back())
                                                                                  : entry->position;
    };
    const Style style = entry->channel ? Style::Channel : Style::Json;
    switch (entry->op) {
    case Op::Channel:
        engine::log::info("Host: desktop host, ads {}, channel {}", adsModeName(m_settings.mode), m_settings.channel);
        return m_settings.channel;
    case Op::InitSlot: {
        // (slot name, open id, position, limit), after the activity on the channel methods.
        const std::size_t at = entry->channel ? 1 : 0;
        // The slot argument is a text on most rows but a list on "alsii" rows; a list of three is
        // logged as "3 ids".
        const std::string slot = std::holds_alternative<std::string>(arguments[at])
                                     ? textAt(at)
                                     : fmt::format("{} ids", std::get<std::vector<std::string>>(arguments[at]).size());
        engine::log::info("Host: {} slot '{}' at {} (open id '{}', limit {})", callbackType(entry->kind), slot,
                          intAt(at + 2), textAt(at + 1), intAt(at + 3));
        // Remembered for the rewarded check under Op::Show. Slots of the JSON methods are logged
        // but not tracked.
        if (entry->channel) m_channelSlots.insert(intAt(at + 2));
        return {};
    }
    case Op::Load:
        engine::log::info("Host: {} loaded at {}", callbackType(entry->kind), entry->position);
        // Loading counts as setting the slot up, so a later channel show of a rewarded video at
        // this position is accepted.
        m_channelSlots.insert(entry->position);
        return {};
    case Op::Show:
        // Channel rewarded videos need an earlier init or load at the same position. The failure
        // is reported as well as logged, so a game waiting for the outcome gets an answer.
        if (style == Style::Channel && entry->kind == AdKind::Rewarded && !m_channelSlots.contains(showPosition())) {
            engine::log::warn("Host: {} at {}: no rewarded slot was set up there", method, showPosition());
            report(host_callbacks::kOnAdFailed, entry->kind, showPosition(), style, "slot not set up");
            return {};
        }
        requestShow(entry->kind, showPosition(), entry->title, entry->subtitle, style);
        return {};
    // UCloseBanner takes no argument and uses its row's position; the value hardly matters,
    // because requestClose ignores positions for banners.
    case Op::Close: requestClose(entry->kind, entry->signature.empty() ? entry->position : intAt(0)); return {};
    case Op::Toast: showToast(textAt(0)); return {};
    case Op::Privacy: showPrivacy(intAt(0)); return {};
    case Op::Quit: quitGame(); return {};
    case Op::Analytics: engine::log::info("Host: analytics event '{}' = '{}'", textAt(0), textAt(1)); return {};
    case Op::Jump: engine::log::info("Host: jump {}", intAt(0)); return {};
    case Op::Verified: engine::log::info("Host: real-name check (always passes on the desktop)"); return {};
    case Op::BackPressed:
        // The desktop host handles the back key itself: what covers the game, else its exit dialog.
        quitGame();
        return true;
    case Op::EndApp: endAppByChannel(); return {};
    case Op::MakeDeviceToast: {
        if (textAt(2) != "LENGTH_SHORT" && textAt(2) != "LENGTH_LONG") {
            engine::log::warn("Host: toast duration '{}' is LENGTH_SHORT or LENGTH_LONG; ignored", textAt(2));
            return {};
        }
        // Handles start at 1 and follow the order of creation, so the first toast made is 1 and is
        // stored at index 0. Toasts are not removed from the list, which keeps earlier handles
        // valid.
        const int handle = static_cast<int>(m_deviceToasts.size()) + 1;
        m_deviceToasts.push_back(textAt(1));
        return handle;
    }
    case Op::ShowDeviceToast: {
        const int handle = intAt(0);
        // The handle comes from the game, so it is checked before it becomes an index.
        if (handle < 1 || handle > static_cast<int>(m_deviceToasts.size())) {
            engine::log::warn("Host: no device toast {} to show", handle);
            return {};
        }
        showToast(m_deviceToasts[static_cast<std::size_t>(handle - 1)]);
        return {};
    }
    }
    return {};
}

void DesktopHost::endAppByChannel() {
    // As on a device, the back key goes to an ad that covers the game before the game's exit.
    if (const ShownModal* top = m_screen.top(); top && top->kind == ShownModal::Kind::Ad) {
        const std::int64_t frame = m_engine->time().frameCount();
        // If the back key was already used this frame, the ad stays, but the app does not end
        // either.
        if (m_backHandledFrame != frame) {
            m_backHandledFrame = frame;
            closeTop();
        }
        return;
    }
    engine::log::info("Host: UQuitGame: the app ends");
    quitApp();
}

// --- ads ---------------------------------------------------------------------------------

void DesktopHost::report(std::string_view callback, AdKind kind, int position, Style style, std::string_view msg) {
    // Sends one callback in the form its caller expects. Channel style carries just the position,
    // such as "3", so kind and msg are dropped; JSON style carries all three.
    if (style == Style::Channel) {
        HostBridge::sendToGame(callback, std::to_string(position));
        return;
    }
    CallBackJson json{callbackType(kind), std::to_string(position), std::string(msg)};
    HostBridge::sendToGame(callback, json.toText());
}

// A covering ad still loading counts as well as one on screen. Otherwise two requests made within
// the fill delay would both be accepted and end up stacked.
bool DesktopHost::modalAdBusy() const {
    auto coveringAd = [](const ShownModal& modal) { return modal.kind == ShownModal::Kind::Ad; };
    auto coveringPending = [](const Pending& pending) { return covers(pending.kind); };
    return std::any_of(m_screen.modals.begin(), m_screen.modals.end(), coveringAd) ||
           std::any_of(m_pending.begin(), m_pending.end(), coveringPending);
}

void DesktopHost::requestShow(AdKind kind, int position, std::string_view title, std::string_view subtitle, Style style) {
    namespace cb = host_callbacks;
    // Instant mode bypasses the queue. Passives appear during the call, while covering ads are
    // never drawn and just run through their callbacks in the usual order, with the reward between
    // show and close.
    if (m_settings.mode == AdsMode::Instant) {
        if (!covers(kind)) {
            showPassive(kind, position, title, subtitle, style);
            return;
        }
        engine::log::info("Host: {} at {} filled and closed at once (instant)", callbackType(kind), position);
        report(cb::kOnAdReady, kind, position, style);
        report(cb::kOnAdShow, kind, position, style);
        if (kind == AdKind::Rewarded) report(rewardCallback(style), kind, position, style);
        report(cb::kOnAdClose, kind, position, style);
        return;
    }
    // This comes before the duplicate test, so asking again for a covering ad that is loading gets
    // a failure callback. The duplicate test below therefore matters for passives, whose repeated
    // request is dropped without a callback.
    if (covers(kind) && modalAdBusy()) {
        engine::log::info("Host: {} at {} refused: another ad is on screen", callbackType(kind), position);
        report(cb::kOnAdFailed, kind, position, style, "another ad is showing");
        return;
    }
    auto same = [&](const Pending& pending) { return pending.kind == kind && pending.position == position; };
    if (std::any_of(m_pending.begin(), m_pending.end(), same)) {
        engine::log::info("Host: {} at {} is already loading", callbackType(kind), position);
        return;
    }
    // The due time is on the host's own clock: at m_now 10 with a fill delay of 0.5, tick fills
    // the request once the clock reaches 10.5.
    m_pending.push_back(
        {kind, position, std::string(title), std::string(subtitle), m_now + m_settings.fillDelaySeconds, style});
}

void DesktopHost::requestClose(AdKind kind, int position) {
    // One banner strip and one icon: a close at any position takes them down; patches are
    // closed by position.
    auto matchesClose = [&](AdKind shownKind, int shownPosition) {
        // Also used for requests still loading; without that, a banner closed during its fill
        // delay would appear afterwards.
        return shownKind == kind && (kind != AdKind::Patch || shownPosition == position);
    };
    std::erase_if(m_pending, [&](const Pending& pending) { return matchesClose(pending.kind, pending.position); });
    auto& passives = m_screen.passives;
    // This close was asked for by the game, and unlike closePassive it sends no close callback.
    auto removed = std::erase_if(passives, [&](const ShownPassive& shown) { return matchesClose(shown.ad, shown.position); });
    if (removed == 0) engine::log::info("Host: no {} at {} to close", callbackType(kind), position);
}

// Ends the wait of one request. Fail mode answers here rather than in requestShow, so a failure
// arrives after the same delay as a fill would.
void DesktopHost::fill(const Pending& pending) {
    if (m_settings.mode == AdsMode::Fail) {
        engine::log::info("Host: no fill for {} at {}", callbackType(pending.kind), pending.position);
        report(host_callbacks::kOnAdFailed, pending.kind, pending.position, pending.style, "no fill");
        return;
    }
    if (covers(pending.kind)) showModalAd(pending.kind, pending.position, pending.title, pending.subtitle, pending.style);
    else showPassive(pending.kind, pending.position, pending.title, pending.subtitle, pending.style);
}

// The modal goes on the stack before the callbacks are sent, so modalAdBusy already counts it
// should the game answer with another request.
void DesktopHost::showModalAd(AdKind kind, int position, std::string_view title, std::string_view subtitle, Style style) {
    ShownModal modal;
    modal.channel = style == Style::Channel;
    modal.kind = ShownModal::Kind::Ad;
    modal.ad = kind;
    modal.position = position;
    modal.title = title;
    modal.subtitle = subtitle;
    if (kind == AdKind::Rewarded) {
        // A negative setting counts as 0, which makes the video complete the next time tick
        // reaches it.
        modal.totalSeconds = std::max(0.0f, m_settings.videoSeconds);
        modal.secondsLeft = modal.totalSeconds;
    }
    pushModal(std::move(modal));
    report(host_callbacks::kOnAdReady, kind, position, style);
    report(host_callbacks::kOnAdShow, kind, position, style);
}

void DesktopHost::showPassive(AdKind kind, int position, std::string_view title, std::string_view subtitle, Style style) {
    auto& passives = m_screen.passives;
    // Finds the entry to reuse: any banner or floating icon of the same kind, but a patch just at
    // the same position. Patches at positions 1 and 2 therefore stand side by side, while a second
    // banner replaces the first.
    auto shown = std::find_if(passives.begin(), passives.end(), [&](const ShownPassive& passive) {
        return passive.ad == kind && (kind != AdKind::Patch || passive.position == position);
    });
    if (shown != passives.end()) {
        shown->position = position;
        shown->title = title;
        shown->subtitle = subtitle;
        shown->channel = style == Style::Channel;
        // An entry shown again keeps its id; a new one gets the next id and starts at 0 refreshes.
        ++shown->refreshes;
    } else {
        passives.push_back({kind, position, std::string(title), std::string(subtitle), 0, m_nextId++, style == Style::Channel});
    }
    report(host_callbacks::kOnAdReady, kind, position, style);
    report(host_callbacks::kOnAdShow, kind, position, style);
}

// Close chosen by the player on the overlay. Kind and position must both match, and an entry that
// is already gone is ignored.
void DesktopHost::closePassive(AdKind kind, int position) {
    auto& passives = m_screen.passives;
    auto shown = std::find_if(passives.begin(), passives.end(),
                              [&](const ShownPassive& passive) { return passive.ad == kind && passive.position == position; });
    if (shown == passives.end()) return;
    // Read before the erase, which invalidates `shown`.
    const Style style = shown->channel ? Style::Channel : Style::Json;
    passives.erase(shown);
    engine::log::info("Host: the player closed the {} at {}", callbackType(kind), position);
    report(host_callbacks::kOnAdClose, kind, position, style);
}

// --- covering placeholders ---------------------------------------------------------------

void DesktopHost::pushModal(ShownModal modal) {
    // The id and opening frame are set here for all modals. handleKeys relies on the frame to
    // ignore the key press that opened the modal.
    modal.id = m_nextId++;
    modal.openedFrame = m_engine->time().frameCount();
    // Just the first modal saves and switches off keyboard navigation. Saving again for a second
    // one would store the switched-off state and lose the player's setting.
    if (m_screen.modals.empty()) {
        if (auto* ui = m_engine->system<engine::UiSystem>()) {
            m_navigationBefore = ui->settings().keyboardNavigation;
            ui->setNavigationEnabled(false);
        }
    }
    m_screen.modals.push_back(std::move(modal));
}

// Counterpart of pushModal: navigation returns to its saved state when the last modal goes, and
// the saved value is then cleared for the next stack.
void DesktopHost::popModal() {
    if (m_screen.modals.empty()) return;
    m_screen.modals.pop_back();
    if (m_screen.modals.empty() && m_navigationBefore) {
        if (auto* ui = m_engine->system<engine::UiSystem>()) ui->setNavigationEnabled(*m_navigationBefore);
        m_navigationBefore.reset();
    }
}

void DesktopHost::closeTop() {
    const ShownModal* top = m_screen.top();
    if (!top) return;
    // A copy, because popModal destroys the element that `top` points to. Popping first also means
    // the ad is already off the stack when its close callback goes out.
    ShownModal closed = *top;
    popModal();
    switch (closed.kind) {
    case ShownModal::Kind::Ad:
        // Closing early sends the close callback alone. The reward callback comes from tick when
        // the countdown reaches 0, so `completed` decides just the log line here.
        if (closed.ad == AdKind::Rewarded && !closed.completed) {
            engine::log::info("Host: rewarded video at {} closed before the end: no reward", closed.position);
        } else {
            engine::log::info("Host: the player closed the {} at {}", callbackType(closed.ad), closed.position);
        }
        report(host_callbacks::kOnAdClose, closed.ad, closed.position, closed.channel ? Style::Channel : Style::Json);
        break;
    case ShownModal::Kind::ExitDialog: engine::log::info("Host: exit dialog: stays in the game"); break;
    case ShownModal::Kind::PrivacyDialog: engine::log::info("Host: {} closed", closed.subtitle); break;
    }
}

// Confirm answers the exit dialog with the highlighted choice and simply closes any other modal.
void DesktopHost::confirmTop() {
    const ShownModal* top = m_screen.top();
    if (!top) return;
    if (top->kind == ShownModal::Kind::ExitDialog) chooseExit(top->leaveChosen);
    else closeTop();
}

// Looks from the top down for the exit dialog, which may lie under another modal, and does nothing
// when none is open.
void DesktopHost::chooseExit(bool leave) {
    auto& modals = m_screen.modals;
    auto dialog = std::find_if(modals.rbegin(), modals.rend(),
                               [](const ShownModal& modal) { return modal.kind == ShownModal::Kind::ExitDialog; });
    if (dialog == modals.rend()) return;
    if (dialog == modals.rbegin()) {
        popModal();
    } else {
        // Turns the reverse iterator into a forward one for the same element; a plain base() would
        // point one past it. Other modals remain in this branch, so navigation stays off and
        // popModal is not needed.
        modals.erase(std::next(dialog).base());
    }
    if (!leave) {
        engine::log::info("Host: exit dialog: stays in the game");
        return;
    }
    engine::log::info("Host: exit dialog: the player leaves the game");
    quitApp();
}

// The game's back key request: it closes the top modal if there is one and opens the exit dialog
// otherwise.
void DesktopHost::quitGame() {
    const std::int64_t frame = m_engine->time().frameCount();
    // The same key press can arrive both here and through handleKeys. Without this test, one press
    // could close an ad and open the exit dialog in a single frame.
    if (m_backHandledFrame == frame) {
        engine::log::info("Host: onQuitGame: this frame's back key already went to the host");
        return;
    }
    m_backHandledFrame = frame;
    if (m_screen.top()) {
        // As on a device, the back key goes to what covers the game first.
        closeTop();
        return;
    }
    ShownModal dialog;
    dialog.kind = ShownModal::Kind::ExitDialog;
    dialog.title = "退出游戏";
    dialog.subtitle = "Leave the game?";
    pushModal(std::move(dialog));
    engine::log::info("Host: exit dialog shown");
}

void DesktopHost::showPrivacy(int type) {
    // The type picks the texts and is also stored as the dialog's position.
    if (type != 0 && type != 1) {
        engine::log::warn("Host: showPrivacyDialog({}): the type is 0 (privacy agreement) or 1 (age rating); ignored", type);
        return;
    }
    ShownModal dialog;
    dialog.kind = ShownModal::Kind::PrivacyDialog;
    dialog.position = type;
    dialog.title = type == 0 ? "隐私协议" : "适龄提示";
    dialog.subtitle = type == 0 ? "Privacy agreement" : "Age rating notice";
    pushModal(std::move(dialog));
}

// A new toast replaces the current one and restarts its time; toasts are not queued.
void DesktopHost::showToast(std::string text) {
    if (text.empty()) {
        engine::log::info("Host: empty toast ignored");
        return;
    }
    engine::log::info("Host: toast '{}'", text);
    m_screen.toast = std::move(text);
    // At least 0.1 seconds, so a zero or negative setting still leaves the toast up briefly.
    m_screen.toastSecondsLeft = std::max(0.1f, m_settings.toastSeconds);
}

// A quit function in the settings takes precedence; otherwise the request goes to the input
// system, when the engine has one.
void DesktopHost::quitApp() {
    if (m_settings.quitApp) {
        m_settings.quitApp();
        return;
    }
    if (auto* input = m_engine->system<engine::Input>()) input->requestQuit();
}

// --- frames ------------------------------------------------------------------------------

void DesktopHost::tick(float seconds) {
    // Advances the clock, then fills due requests, then runs the video countdowns and the toast. A
    // video filled in this call already loses `seconds` from its countdown.
    m_now += seconds;
    if (!m_pending.empty()) {
        std::vector<Pending> due;
        // Due requests are moved out before any is filled. Filling sends callbacks, and a game
        // that answers with a new request would otherwise add to m_pending while it is being
        // walked.
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->dueAt <= m_now) {
                due.push_back(std::move(*it));
                it = m_pending.erase(it);
            } else {
                ++it;
            }
        }
        for (const Pending& pending : due) fill(pending);
    }
    for (ShownModal& modal : m_screen.modals) {
        // `completed` keeps the reward to one callback per video, since the modal stays open after
        // its countdown until it is closed.
        if (modal.kind != ShownModal::Kind::Ad || modal.ad != AdKind::Rewarded || modal.completed) continue;
        modal.secondsLeft = std::max(0.0f, modal.secondsLeft - seconds);
        if (modal.secondsLeft > 0.0f) continue;
        // Set before the reward is reported, so the video already counts as watched when the
        // callback goes out.
        modal.completed = true;
        engine::log::info("Host: rewarded video at {} watched to the end", modal.position);
        const Style style = modal.channel ? Style::Channel : Style::Json;
        report(rewardCallback(style), AdKind::Rewarded, modal.position, style);
    }
    if (m_screen.toast) {
        m_screen.toastSecondsLeft -= seconds;
        if (m_screen.toastSecondsLeft <= 0.0f) m_screen.toast.reset();
    }
}

// Keys go to the top modal alone, and nothing is handled while none is open.
void DesktopHost::handleKeys(engine::Engine& engine) {
    const ShownModal* top = m_screen.top();
    auto* input = engine.system<engine::Input>();
    if (!top || !input) return;
    const std::int64_t frame = engine.time().frameCount();
    // The press that opened a placeholder is not also the one that closes it.
    if (top->openedFrame >= frame) return;
    using engine::GamepadButton;
    using engine::Key;
    const bool back = input->backKeyDown() || input->gamepadButtonDown(GamepadButton::East);
    const bool confirm = input->keyDown(Key::Enter) || input->keyDown(Key::KeypadEnter) ||
                         input->gamepadButtonDown(GamepadButton::South);
    if (back) {
        // The game may have spent this press through quitGame earlier in the frame, in which case
        // the modal now on top must stay.
        if (m_backHandledFrame == frame) return;
        m_backHandledFrame = frame;
        closeTop();
        return;
    }
    if (top->kind == ShownModal::Kind::ExitDialog) {
        ShownModal& dialog = m_screen.modals.back();
        // Left selects leaving and right selects staying; if both are pressed in one frame, right
        // wins because it is tested last.
        if (input->keyDown(Key::LeftArrow) || input->gamepadButtonDown(GamepadButton::DPadLeft)) dialog.leaveChosen = true;
        if (input->keyDown(Key::RightArrow) || input->gamepadButtonDown(GamepadButton::DPadRight)) dialog.leaveChosen = false;
    }
    // Comes after the arrows, so an arrow and confirm in the same frame act on the new choice.
    if (confirm) confirmTop();
}

void DesktopHost::afterUpdate(engine::Engine& engine) {
    // Unscaled time keeps ads, videos and toasts running while the game's time scale is 0.
    tick(engine.time().unscaledDeltaTime());
    handleKeys(engine);
    if (!m_overlays) {
        // The overlays are built the first time there is something to show and then kept. From
        // then on sync runs every frame, even with an empty screen, so that it can see things
        // disappear.
        if (m_screen.modals.empty() && m_screen.passives.empty() && !m_screen.toast) return;
        if (!engine.system<engine::UiSystem>()) return;
        // The actions reach the host through the weak cell instead of capturing `this`, and each
        // one does nothing once the host is gone.
        std::weak_ptr<DesktopHost*> self = m_self;
        auto reach = [self]() -> DesktopHost* {
            auto alive = self.lock();
            return alive ? *alive : nullptr;
        };
        HostOverlays::Actions actions;
        actions.closeTop = [reach] {
            if (DesktopHost* host = reach()) host->closeTop();
        };
        actions.chooseExit = [reach](bool leave) {
            if (DesktopHost* host = reach()) host->chooseExit(leave);
        };
        actions.closePassive = [reach](AdKind kind, int position) {
            if (DesktopHost* host = reach()) host->closePassive(kind, position);
        };
        m_overlays = std::make_unique<HostOverlays>(engine, std::move(actions));
    }
    // Comes last, so the overlays receive the state after this frame's timers and keys.
    m_overlays->sync(m_screen);
}

}  // namespace packages
