#pragma once
// Settings of the desktop host: how ad requests are answered, how long its placeholders
// take, and the store channel it reports.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace packages {

enum class AdsMode {
    Fill,     ///< every request fills after a short delay; the player closes what it shows
    Fail,     ///< every ad request fails (onAdFailed) after the delay; the game carries on
    None,     ///< no host at all: the game's calls are skipped
    Instant,  ///< deterministic, for headless runs and tests: ads fill at once and report
              ///< their whole course (a video watched to the end) by the next frame
};

/// "fill", "fail", "none", "instant"; empty for anything else.
std::optional<AdsMode> parseAdsMode(std::string_view text);
std::string_view adsModeName(AdsMode mode);

/// Store key of the ad mode a windowed run uses when no --ads flag is given (a text: fill,
/// fail, none or instant).
inline constexpr std::string_view kAdsModeKey = "HostAdsMode";

/// The mode of this run: the flag when given; else headless runs use Instant (they are
/// deterministic, and nobody is there to close an ad) and windowed runs the stored mode, or
/// Fill. A stored text that is not a mode is logged and ignored.
AdsMode chooseAdsMode(std::optional<AdsMode> flag, const engine::KeyValueStore& store, bool headless);

struct HostSettings {
    AdsMode mode = AdsMode::Fill;
    /// Real seconds from a request to its fill (or failure) in Fill and Fail modes.
    float fillDelaySeconds = 0.6f;
    /// Real seconds a rewarded video runs before it counts as watched.
    float videoSeconds = 5.0f;
    /// Real seconds a host toast stays up.
    float toastSeconds = 2.0f;
    /// What "getChannel" answers.
    std::string channel = "xiaomi";
    /// Ends the app when the player leaves through the exit dialog; empty: the engine's input
    /// is asked to quit, as a closed window would.
    std::function<void()> quitApp;
};

}  // namespace packages
