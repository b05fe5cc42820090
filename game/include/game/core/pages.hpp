#pragma once
// Page names the scenes and the code share. Scene files and other scenes' "page to open"
// depend on these texts: never rename them.
#include <string_view>

namespace game::pages {

inline constexpr std::string_view kHomePage = "HomePage";
inline constexpr std::string_view kReadyPage = "ReadyPage";
inline constexpr std::string_view kGamePage = "GamePage";
inline constexpr std::string_view kRevivePage = "RevivePage";
inline constexpr std::string_view kGameOverPage = "GameOverPage";
inline constexpr std::string_view kPausePage = "PausePage";
inline constexpr std::string_view kSkipPage = "SkipPage";
inline constexpr std::string_view kVicPage = "VicPage";
inline constexpr std::string_view kTimeRewardPage = "TimeRewardPage";

}  // namespace game::pages
