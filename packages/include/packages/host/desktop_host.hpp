#pragma once
// The host SDK on the desktop. It attaches itself to the bridge while it lives, answers the
// game's calls by method name and reports back by method name on "SDKManager", as a mobile
// host would, and shows what a player would see as labelled placeholder overlays over the
// game (see HostOverlays): interstitials and rewarded videos that cover the game until
// closed, a banner strip, patch ads and a floating icon beside it, its toast, the exit
// dialog and the privacy dialogs.
//
// Ads answer as the mode says (HostSettings): Fill shows each ad after a short delay, Fail
// reports onAdFailed after it, Instant reports a filled ad's whole course at once (a video
// counts as watched), so callbacks arrive by the next frame. A rewarded video counts down in
// real time; closing it before the end reports onAdClose without onAdComplete.
//
// Player controls: the mouse on each placeholder's close button; on the top covering one
// also Esc / the pad's B, Back or Start (close, or cancel a dialog) and Enter / the pad's A
// (close, or take the highlighted dialog choice; left and right move it). While a covering
// placeholder is up the UI's key navigation is off, so keys never reach the game's widgets
// under it. Every timer runs on unscaled time: a paused game (time scale 0) still sees its
// ads through.
#include "packages/host/host_screen.hpp"
#include "packages/host/host_sdk.hpp"
#include "packages/host/host_settings.hpp"

#include "engine/core/engine.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace packages {

class HostOverlays;

class DesktopHost final : public engine::EngineSystem, public HostSdk {
public:
    /// A call the host received, kept for tests and the log.
    struct Call {
        std::string method;
        std::vector<HostValue> arguments;
    };
    /// Calls kept (oldest dropped first).
    static constexpr std::size_t kMaxKeptCalls = 512;
    /// The positions the channel methods without a position argument report back under.
    static constexpr int kMiRewardPosition = 10000;
    static constexpr int kMiInterstitialPosition = 10001;
    static constexpr int kGdtRewardPosition = 10080;
    static constexpr int kGdtInterstitialPosition = 10081;
    /// How callbacks are written: a CallBackJson (the ad request manager's methods) or the bare
    /// position id (the channel manager's).
    enum class Style : std::uint8_t { Json, Channel };

    /// Attaches to the bridge. With mode None the host stays detached: the game sees no host.
    DesktopHost(engine::Engine& engine, HostSettings settings = {});
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // HostSdk
    HostValue invoke(std::string_view method, const std::vector<HostValue>& arguments) override;

    // EngineSystem: timers, keys, and the overlays brought in line with what is shown.
    void afterUpdate(engine::Engine& engine) override;

    const HostSettings& settings() const { return m_settings; }
    const HostScreen& screen() const { return m_screen; }
    const std::vector<Call>& calls() const { return m_calls; }
    /// Calls received of one method.
    int callCount(std::string_view method) const;
    /// The overlays, once something has been shown (null without a UI system).
    const HostOverlays* overlays() const { return m_overlays.get(); }

    // --- what the player does (the overlays' buttons and keys call these; so can tests) ---
    /// Closes the top covering placeholder: an ad reports onAdClose (a video not yet watched
    /// gives no reward), a dialog is cancelled. Nothing when none is up.
    void closeTop();
    /// Enter on the top covering placeholder: closes an ad, takes the exit dialog's
    /// highlighted choice, closes a privacy dialog.
    void confirmTop();
    /// The exit dialog's buttons: leave ends the app, stay closes the dialog.
    void chooseExit(bool leave);
    /// The close button of a banner, patch or floating icon: hides it and reports onAdClose.
    void closePassive(AdKind kind, int position);

private:
    struct Pending {
        AdKind kind;
        int position;
        std::string title;
        std::string subtitle;
        double dueAt;
        Style style = Style::Json;
    };
    void record(std::string_view method, const std::vector<HostValue>& arguments);
    void requestShow(AdKind kind, int position, std::string_view title, std::string_view subtitle, Style style);
    void requestClose(AdKind kind, int position);
    void fill(const Pending& pending);
    void showModalAd(AdKind kind, int position, std::string_view title, std::string_view subtitle, Style style);
    void showPassive(AdKind kind, int position, std::string_view title, std::string_view subtitle, Style style);
    void endAppByChannel();
    void quitGame();
    void showPrivacy(int type);
    void showToast(std::string text);
    void pushModal(ShownModal modal);
    void popModal();
    bool modalAdBusy() const;
    void report(std::string_view callback, AdKind kind, int position, Style style, std::string_view msg = {});
    void handleKeys(engine::Engine& engine);
    void tick(float seconds);
    void quitApp();

    engine::Engine* m_engine;
    HostSettings m_settings;
    bool m_attached = false;
    double m_now = 0.0;  // unscaled seconds seen by this host
    std::vector<Pending> m_pending;
    HostScreen m_screen;
    std::uint64_t m_nextId = 1;
    std::vector<Call> m_calls;
    std::set<int> m_channelSlots;            // rewarded positions the channel manager set up
    std::vector<std::string> m_deviceToasts; // made by makeText; a handle is its index + 1
    std::int64_t m_backHandledFrame = -1;     // the back key went to a placeholder this frame
    std::optional<bool> m_navigationBefore;   // the UI's key navigation while a placeholder covers it
    std::unique_ptr<HostOverlays> m_overlays;
    std::shared_ptr<DesktopHost*> m_self;     // overlay buttons reach the host through this
};

}  // namespace packages
