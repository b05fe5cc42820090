/*
 * Gives each AdsType value a printable name and the name of a host method, both taken from one
 * table indexed by the numeric value. Both lookups check the index first, so a value beyond the
 * table yields an empty method or a numbered name and nothing is read past the end.
 */
#include "game/services/ads_types.hpp"

#include <array>

namespace game {
namespace {

struct Row {
    std::string_view name;
    std::string_view method;
};

// By value: row n is AdsType n.
constexpr std::array<Row, 21> kRows{{
    {"Null", ""},
    {"ShowBanner", "showBanner"},
    {"CloseBanner", "closeBanner"},
    {"ShowNativeBanner", "showNativeBanner"},
    {"CloseNativeBanner", "closeNativeBanner"},
    {"ShowInterstitialAd", "showInterstitialAd"},
    {"ShowReward", "showRewardVideo"},
    {"ShowFullScreenVideo", "showFullVideo"},
    {"ShowNativeInterstitialAd", "showNativeInterstitialAd"},
    {"ShowSplashAd", "showSplashAd"},
    {"ShowMultipleNativeInterstitialAd", "showMultipleNativeInterstitialAd"},
    {"ShowNativePatch", "showNativePatch"},
    {"CloseNativePatch", "closeNativePatch"},
    {"ShowWaterFallBanner", "showWaterFallBannerAd"},
    {"CloseWaterFallBanner", "closeWaterFallBannerAd"},
    {"ShowWaterFallInterstitialAd", "showWaterFallInterstitialAd"},
    {"ShowWaterFallReward", "showWaterFallRewardAd"},
    {"ShowWaterFallPatch", "showWaterFallPatchAd"},
    {"CloseWaterFallPatch", "closeWaterFallPatchAd"},
    {"ShowWaterFallFloatIconAd", "showWaterFallFloatIconAd"},
    {"CloseWaterFallFloatIconAd", "closeWaterFallFloatIconAd"},
}};

}  // namespace

std::string_view hostMethodFor(AdsType type) {
    auto index = static_cast<std::size_t>(type);
    // Row 0 holds an empty method too, so the result alone does not tell Null from an out-of-range
    // value.
    return index < kRows.size() ? kRows[index].method : std::string_view();
}

std::string adsTypeName(AdsType type) {
    auto index = static_cast<std::size_t>(type);
    if (index < kRows.size()) return std::string(kRows[index].name);
    // The table ends at row 20, so value 21 gives AdsType(21).
    return "AdsType(" + std::to_string(index) + ")";
}

}  // namespace game
