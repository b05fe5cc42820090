#pragma once
// What crosses the bridge between the game and the host SDK: argument and return values of
// host methods, and the names the host calls the game back by.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace packages {

/// Stands for the current activity where a host method takes it as an argument (the channel
/// set-up and exit calls).
struct HostActivityArgument {
    bool operator==(const HostActivityArgument&) const = default;
};

/// An argument or return value of a host method: nothing, a flag, a 32-bit integer, a text,
/// a list of texts, or the activity.
using HostValue = std::variant<std::monostate, bool, int, std::string, std::vector<std::string>, HostActivityArgument>;

/// "int", "text", ... for messages about a value of the wrong kind.
std::string_view kindName(const HostValue& value);
/// "(int, text)" for messages about an argument list.
std::string describeArguments(const std::vector<HostValue>& arguments);

/// The host calls the game back by method name on the scene object of this name, with one
/// text argument.
inline constexpr std::string_view kCallbackObject = "SDKManager";

/// Host callbacks of the ad request manager; the text is a CallBackJson.
namespace host_callbacks {
inline constexpr std::string_view kOnAdReady = "onAdReady";
inline constexpr std::string_view kOnAdShow = "onAdShow";
inline constexpr std::string_view kOnAdClose = "onAdClose";
inline constexpr std::string_view kOnAdFailed = "onAdFailed";
inline constexpr std::string_view kOnAdClick = "onAdClick";
inline constexpr std::string_view kOnAdComplete = "onAdComplete";
/// The channel manager's callbacks carry the bare position id in decimal; this one carries
/// flag, "_", message.
inline constexpr std::string_view kOnShowMsg = "onShowMsg";
}  // namespace host_callbacks

}  // namespace packages
