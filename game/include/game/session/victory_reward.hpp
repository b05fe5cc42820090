#pragma once
// What a win pays: gold per star (the first-win rate when the level has no stars stored yet,
// else the replay rate) and, on a first win, stamina; and the victory page's texts for it.
#include "game/session/level_catalogue.hpp"

#include <string>

namespace game {

struct VictoryReward {
    bool firstWin = false;
    int stars = 0;
    int goldPerStar = 0;
    int gold = 0;
    int stamina = 0;

    /// `storedStars`: the best stars saved for the level before this win (0 or less: none).
    static VictoryReward forWin(int storedStars, int stars, const LevelInfo& level);

    /// "首次通关奖励 : +1" on a first win, "首次通关奖励 : +0" otherwise.
    std::string firstWinLabel() const;
    /// "3 星过关奖励 : +3x20".
    std::string starRewardLabel() const;
};

/// "额外获得 25 奖励": the extra reward's label.
std::string extraRewardLabel(int coinBonus);
/// "你获得了 25 金币": the toast of the extra reward.
std::string extraRewardToast(int coinBonus);

}  // namespace game
