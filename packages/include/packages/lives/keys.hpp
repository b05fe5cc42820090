#pragma once
// Save-store keys of the lives package. Saved games depend on these exact strings.
#include <string_view>

namespace packages::lives_keys {

/// int: lives held now.
inline constexpr std::string_view kCount = "lives.count";
/// float: seconds already counted towards the next life (0 while full).
inline constexpr std::string_view kRefillSeconds = "lives.refillSeconds";
/// text, ISO-8601 UTC: the wall-clock moment up to which elapsed time has been counted.
/// It never moves backwards, so setting the clock back and forth again gains nothing.
inline constexpr std::string_view kCreditedUntil = "lives.creditedUntilUtc";
/// text: the boot of the machine the state was saved in (empty when not known).
inline constexpr std::string_view kBootId = "lives.bootId";
/// text, decimal seconds: the monotonic clock at the "credited until" moment, in that boot.
inline constexpr std::string_view kBootSeconds = "lives.bootSeconds";
/// float: seconds left of an unlimited-lives period (0 when none runs).
inline constexpr std::string_view kUnlimitedSeconds = "lives.unlimitedSeconds";

}  // namespace packages::lives_keys
