/*
 * Moves the game's settings between an ApiInfo object and JSON. Text is parsed first and then
 * handed to the overload for parsed JSON, which lays the members it finds over the values the
 * object already holds. A missing or badly typed member keeps its old value, and only a document
 * that is unusable as a whole makes the read fail. Writing uses the same keys, so the output can
 * be read back.
 */
#include "game/services/api_info.hpp"

#include "engine/core/log.hpp"

#include <nlohmann/json.hpp>

namespace game {

namespace {

// The type of out selects the check: bool, int, string, or otherwise a list of strings. A failed
// check throws before out is assigned, so the old value survives and the catch turns the problem
// into a warning.
template <typename Value>
void readMember(const nlohmann::json& json, const char* name, Value& out) {
    const auto found = json.find(name);
    // Absent and null both count as not given and pass without a warning.
    if (found == json.end() || found->is_null()) return;
    try {
        if constexpr (std::is_same_v<Value, bool>) {
            if (!found->is_boolean()) throw std::invalid_argument("not a boolean");
            out = found->get<bool>();
        } else if constexpr (std::is_same_v<Value, int>) {
            // The parser stores 3.0 as floating point, so it is refused here although its value is
            // whole.
            if (!found->is_number_integer()) throw std::invalid_argument("not a whole number");
            // Read wide first, so that 3000000000 meets the range check instead of being cut down
            // to an int.
            const auto number = found->get<long long>();
            if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
                throw std::invalid_argument("out of range");
            }
            out = static_cast<int>(number);
        } else if constexpr (std::is_same_v<Value, std::string>) {
            if (!found->is_string()) throw std::invalid_argument("not a text");
            out = found->get<std::string>();
        } else {
            if (!found->is_array()) throw std::invalid_argument("not a list");
            // Filled apart and moved over at the end, so one bad item leaves the whole old list in
            // place.
            Value items;
            for (const auto& item : *found) {
                if (!item.is_string()) throw std::invalid_argument("not a list of texts");
                items.push_back(item.get<std::string>());
            }
            out = std::move(items);
        }
    } catch (const std::exception& problem) {
        engine::log::warn("ApiInfor: member '{}' is {}; keeping its value", name, problem.what());
    }
}

}  // namespace

bool ApiInfo::readFrom(const nlohmann::json& json, std::string& error) {
    if (!json.is_object()) {
        error = "the settings are not a JSON object";
        return false;
    }
    readMember(json, "versionCode", versionCode);
    readMember(json, "BundleId", BundleId);
    readMember(json, "StoreLink", StoreLink);
    readMember(json, "IsUseBanner", IsUseBanner);
    readMember(json, "IsUseInterstitial", IsUseInterstitial);
    readMember(json, "IsUseReward", IsUseReward);
    readMember(json, "AppName", AppName);
    readMember(json, "AppId", AppId);
    readMember(json, "snowFall", snowFall);
    readMember(json, "BannerId", BannerId);
    readMember(json, "InterstitialId", InterstitialId);
    readMember(json, "RewardId", RewardId);
    readMember(json, "offsetBanner", offsetBanner);
    readMember(json, "AdsNetworkId", AdsNetworkId);
    readMember(json, "InterstitialInterval", InterstitialInterval);
    readMember(json, "TimeLoading", TimeLoading);
    readMember(json, "NumTryLoad", NumTryLoad);
    readMember(json, "TestDevices", TestDevices);
    readMember(json, "KeyWords", KeyWords);
    // Starts from the present rating, so a missing or mistyped member writes the same value back.
    int rating = static_cast<int>(maxAdContentRating);
    readMember(json, "MaxAdContentRating", rating);
    // A number outside the enum, such as -1, is dropped without a warning.
    if (rating >= 0 && rating <= static_cast<int>(MaxAdContentRating::MA)) maxAdContentRating = static_cast<MaxAdContentRating>(rating);
    return true;
}

bool ApiInfo::readFrom(std::string_view text, std::string& error) {
    if (text.empty()) {
        error = "the settings text is empty";
        return false;
    }
    // The false turns parse exceptions off; bad text comes back as a discarded value instead.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "the settings text is not JSON";
        return false;
    }
    return readFrom(json, error);
}

std::string ApiInfo::toJson() const {
    // The ordered type keeps the members in the order written here, where the plain one would sort
    // them by key.
    nlohmann::ordered_json json;
    json["versionCode"] = versionCode;
    json["BundleId"] = BundleId;
    json["StoreLink"] = StoreLink;
    json["IsUseBanner"] = IsUseBanner;
    json["IsUseInterstitial"] = IsUseInterstitial;
    json["IsUseReward"] = IsUseReward;
    json["AppName"] = AppName;
    json["AppId"] = AppId;
    json["snowFall"] = snowFall;
    json["BannerId"] = BannerId;
    json["InterstitialId"] = InterstitialId;
    json["RewardId"] = RewardId;
    json["offsetBanner"] = offsetBanner;
    json["AdsNetworkId"] = AdsNetworkId;
    json["InterstitialInterval"] = InterstitialInterval;
    json["TimeLoading"] = TimeLoading;
    json["NumTryLoad"] = NumTryLoad;
    json["TestDevices"] = TestDevices;
    json["KeyWords"] = KeyWords;
    // Written as a number because readFrom reads this member as an int.
    json["MaxAdContentRating"] = static_cast<int>(maxAdContentRating);
    return json.dump();
}

}  // namespace game
