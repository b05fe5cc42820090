#pragma once
// The raw ad requests the manager turns into host calls, and the analytics event ids a scene
// gives it.
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

/// Ad requests, by the values the game's data and the host agree on.
enum class AdsType : std::uint8_t {
    Null = 0,
    ShowBanner = 1,
    CloseBanner = 2,
    ShowNativeBanner = 3,
    CloseNativeBanner = 4,
    ShowInterstitialAd = 5,
    ShowReward = 6,
    ShowFullScreenVideo = 7,
    ShowNativeInterstitialAd = 8,
    ShowSplashAd = 9,
    ShowMultipleNativeInterstitialAd = 10,
    ShowNativePatch = 11,
    CloseNativePatch = 12,
    ShowWaterFallBanner = 13,
    CloseWaterFallBanner = 14,
    ShowWaterFallInterstitialAd = 15,
    ShowWaterFallReward = 16,
    ShowWaterFallPatch = 17,
    CloseWaterFallPatch = 18,
    ShowWaterFallFloatIconAd = 19,
    CloseWaterFallFloatIconAd = 20,
};

/// The host method a request calls ("showWaterFallBannerAd"); empty for Null and for values
/// outside the enumeration.
std::string_view hostMethodFor(AdsType type);
/// The member's name ("ShowWaterFallBanner"), or "AdsType(<value>)" outside the enumeration.
std::string adsTypeName(AdsType type);

/// An analytics event the scene names: reports of `type` go to the host under `evtId`.
struct TDDataItem {
    int type = 0;
    std::string evtId;
};

}  // namespace game
