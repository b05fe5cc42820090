#pragma once
// Store keys, scene names and page names of the splash, the home screen and its daily panel.
// Saved games and scene files depend on these exact texts: never rename them.
#include <string_view>

namespace game::home_keys {

/// int, default 1: 1 until the first level has been won, then 2.
inline constexpr std::string_view kTutorial = "tutorial";
/// int, default 0: 1 once the home screen has started for the first time.
inline constexpr std::string_view kFirstGame = "FirstGame";
/// date-time text: the last sign-in claim.
inline constexpr std::string_view kDayGetAwardTimesDay = "dayGetAwardTimesDay";
/// date-time text (UTC): the last daily-bonus claim, or the first check.
inline constexpr std::string_view kLastDay = "lastDay";
/// int 0..7: days claimed in the current seven-day bonus cycle.
inline constexpr std::string_view kDayCount = "DAYCOUNT";
/// int: points earned from daily quests since the last full cycle of gift boxes.
inline constexpr std::string_view kPoint = "point";
/// int 0/1 per gift box, followed by the box index 0..3.
inline constexpr std::string_view kBoxOpenedPrefix = "boxQua";

}  // namespace game::home_keys

namespace game::home_scenes {

inline constexpr std::string_view kHome = "Home";
/// The first level, where a first launch goes straight from the splash.
inline constexpr std::string_view kFirstLevel = "Forest1";

}  // namespace game::home_scenes

namespace game::home_pages {

inline constexpr std::string_view kHomePage = "HomePage";
inline constexpr std::string_view kSettingPage = "SettingPage";
inline constexpr std::string_view kShopPage = "ShopPage";
inline constexpr std::string_view kTimeRewardPage = "TimeRewardPage";
inline constexpr std::string_view kReadyPage = "ReadyPage";
inline constexpr std::string_view kRefillPage = "RefillPage";

}  // namespace game::home_pages
