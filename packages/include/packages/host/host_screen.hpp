#pragma once
// What the desktop host shows over the game at a moment: the placeholders of the ads, its
// dialogs and its toast. The host keeps it; its overlays draw it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace packages {

enum class AdKind : std::uint8_t { Interstitial, Rewarded, Banner, Patch, FloatIcon };

/// What a host callback's `type` says for an ad kind ("interstitial", "reward", ...).
const char* callbackType(AdKind kind);

/// A placeholder that covers the game until the player closes it.
struct ShownModal {
    enum class Kind : std::uint8_t { Ad, ExitDialog, PrivacyDialog };
    Kind kind = Kind::Ad;
    AdKind ad = AdKind::Interstitial;  ///< for Kind::Ad
    int position = 0;                  ///< the ad's position id; the dialog type for PrivacyDialog
    std::string title;                 ///< what the placeholder says it is ("插屏广告")
    std::string subtitle;              ///< the same in English
    float secondsLeft = 0.0f;          ///< a rewarded video's countdown
    float totalSeconds = 0.0f;
    bool completed = false;            ///< a rewarded video watched to the end
    bool leaveChosen = false;          ///< the exit dialog's highlighted choice
    std::uint64_t id = 0;              ///< unique per placeholder shown
    std::int64_t openedFrame = 0;      ///< the engine frame it appeared in
    bool channel = false;              ///< asked for by the channel manager (bare-id callbacks)
};

/// A placeholder beside the game (banner strip, patch, floating icon): the game stays
/// usable around and under it.
struct ShownPassive {
    AdKind ad = AdKind::Banner;
    int position = 0;
    std::string title;
    std::string subtitle;
    int refreshes = 0;  ///< times it was shown again in place
    std::uint64_t id = 0;
    bool channel = false;  ///< asked for by the channel manager (bare-id callbacks)
};

struct HostScreen {
    std::vector<ShownModal> modals;  ///< bottom to top
    std::vector<ShownPassive> passives;
    std::optional<std::string> toast;
    float toastSecondsLeft = 0.0f;
    std::string modeName;  ///< the ad mode, shown on the placeholders

    const ShownModal* top() const { return modals.empty() ? nullptr : &modals.back(); }
};

}  // namespace packages
