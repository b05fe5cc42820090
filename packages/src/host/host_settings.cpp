/*
 * Picks the ad mode in a fixed order: an explicit flag wins, then a headless run gets Instant,
 * then the name saved in the store is parsed, and Fill is the fallback. The two conversion
 * functions mirror each other, so a new mode needs an entry in both.
 */
#include "packages/host/host_settings.hpp"

#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

namespace packages {

// Matching is exact and case-sensitive, so "Fill" yields nullopt.
std::optional<AdsMode> parseAdsMode(std::string_view text) {
    if (text == "fill") return AdsMode::Fill;
    if (text == "fail") return AdsMode::Fail;
    if (text == "none") return AdsMode::None;
    if (text == "instant") return AdsMode::Instant;
    return std::nullopt;
}

std::string_view adsModeName(AdsMode mode) {
    switch (mode) {
    case AdsMode::Fill: return "fill";
    case AdsMode::Fail: return "fail";
    case AdsMode::None: return "none";
    case AdsMode::Instant: return "instant";
    }
    return "fill";
}

AdsMode chooseAdsMode(std::optional<AdsMode> flag, const engine::KeyValueStore& store, bool headless) {
    if (flag) return *flag;
    // Tested before the store, so a saved choice has no effect in a headless run.
    if (headless) return AdsMode::Instant;
    if (!store.has(kAdsModeKey)) return AdsMode::Fill;
    std::string stored = store.getString(kAdsModeKey);
    if (std::optional<AdsMode> mode = parseAdsMode(stored)) return *mode;
    engine::log::warn("Host: stored ad mode '{}' is not fill, fail, none or instant; using fill", stored);
    return AdsMode::Fill;
}

}  // namespace packages
