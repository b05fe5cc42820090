#pragma once
// What the game's screens ask of the ad system: rewarded videos, interstitials, patch ads, the
// banner and the floating icon. Screens call `adRequests()`; the ad request manager installs
// itself there while it lives. Without one (tests, a scene started on its own) every request
// completes at once, as a build without a host would.
#include <functional>
#include <string>

namespace game {

/// Ad position ids the host knows the slots by.
namespace ad_positions {
inline constexpr int kBanner1 = 1200;
inline constexpr int kBanner2 = 1300;
inline constexpr int kInterstitial = 16;
inline constexpr int kInterstitial2 = 17;
inline constexpr int kInterstitial3 = 18;
inline constexpr int kFullScreen = 1001;
inline constexpr int kPatch1 = 10001;
inline constexpr int kPatch2 = 10002;
inline constexpr int kPatch3 = 10003;
inline constexpr int kPatch4 = 10004;
inline constexpr int kPatch5 = 10005;
inline constexpr int kPatch6 = 10006;
inline constexpr int kPatch7 = 10007;
inline constexpr int kPatch8 = 10008;
inline constexpr int kPatch9 = 10009;
inline constexpr int kPatch10 = 100010;  // not 10010: the host knows the slot by this id
inline constexpr int kRewardVideo = 101;
inline constexpr int kFloatIcon = 1400;
}  // namespace ad_positions

class AdRequests {
public:
    using Callback = std::function<void()>;

    virtual ~AdRequests() = default;

    /// A rewarded video; `onComplete` grants the reward and runs at most once, only for a
    /// video watched to the end.
    virtual void requestRewardVideoAd(Callback onComplete) = 0;
    /// An interstitial at position 16, 17 or 18 (`variant` 1, 2, 3); `onClose` runs once when
    /// it closes or fails to show, so the screen carries on either way.
    virtual void requestNativeInterstitialAd(Callback onClose, int variant = 1) = 0;
    virtual void requestWaterFallPatchAd(int position, Callback onClose) = 0;
    virtual void closePatchAd(int position) = 0;
    virtual void showBanner(int position) = 0;
    virtual void closeBanner(int position) = 0;
    virtual void showFloatIcon() = 0;
    virtual void closeFloatIcon() = 0;
    /// False when no rewarded video can be asked for now (no host, or the cool-down runs).
    virtual bool rewardVideoAvailable() const = 0;

    /// The quit flow (the home screen's exit button, the back key): the host's exit dialog
    /// where there is a host, else the app ends.
    virtual void quit();
    /// The host's privacy agreement (0) or age-rating notice (1); nothing without a host.
    virtual void showPrivacyDialog(int type);
    /// A host toast; without a host it is only logged.
    virtual void showToast(const std::string& text);
};

/// Completes every request at once and makes no host call.
class ImmediateAdRequests final : public AdRequests {
public:
    void requestRewardVideoAd(Callback onComplete) override;
    void requestNativeInterstitialAd(Callback onClose, int variant) override;
    void requestWaterFallPatchAd(int position, Callback onClose) override;
    void closePatchAd(int) override {}
    void showBanner(int) override {}
    void closeBanner(int) override {}
    void showFloatIcon() override {}
    void closeFloatIcon() override {}
    bool rewardVideoAvailable() const override { return true; }
};

/// The shared screen flag `isReadPanel`: the ready panel shows its back button while it is
/// true; starting a level and the shop's back button set it, replaying from a level clears
/// it, and the ad request manager sets it whenever one is created.
bool isReadPanel();
void setReadPanel(bool value);

/// The installed ad system, or a shared ImmediateAdRequests when none is installed.
AdRequests& adRequests();
/// Installs `requests` (null uninstalls). The caller keeps ownership and uninstalls before
/// it goes away.
void installAdRequests(AdRequests* requests);

}  // namespace game
