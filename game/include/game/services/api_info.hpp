#pragma once
// The game's remotely configurable settings, also the JSON form of the remote value.
#include "engine/core/field_codec.hpp"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class MaxAdContentRating { None = 0, G = 1, PG = 2, T = 3, MA = 4 };

struct ApiInfo {
    int versionCode = 0;
    std::string BundleId;
    std::string StoreLink;
    bool IsUseBanner = false;
    bool IsUseInterstitial = false;
    bool IsUseReward = false;
    std::string AppName;
    std::string AppId;
    bool snowFall = false;
    std::string BannerId;
    std::string InterstitialId;
    std::string RewardId;
    int offsetBanner = 6;
    std::string AdsNetworkId;
    int InterstitialInterval = 60;
    int TimeLoading = 2;  // seconds the loading panel shows
    int NumTryLoad = 0;
    std::vector<std::string> TestDevices;
    std::vector<std::string> KeyWords;
    MaxAdContentRating maxAdContentRating = MaxAdContentRating::None;

    /// Reads the members `json` holds over this value; members it lacks keep their value, a
    /// member of the wrong type is skipped with a warning naming it. False (nothing changed)
    /// when `json` is not an object.
    bool readFrom(const nlohmann::json& json, std::string& error);
    /// The same from text: empty or unreadable text changes nothing and gives false.
    bool readFrom(std::string_view text, std::string& error);
    /// The JSON text, members in declaration order.
    std::string toJson() const;

    bool operator==(const ApiInfo&) const = default;
};

}  // namespace game

namespace engine {
template <>
struct FieldCodec<game::ApiInfo> {
    static bool read(const nlohmann::json& value, game::ApiInfo& out, FieldContext&, std::string& error) {
        return out.readFrom(value, error);
    }
};
}  // namespace engine
