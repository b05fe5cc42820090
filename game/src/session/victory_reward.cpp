/*
 * Works out what a won level pays and builds the translated lines that announce it. A first win
 * has its own gold rate and adds stamina; a replay uses the replay rate and gives none.
 */
#include "game/session/victory_reward.hpp"

#include "game/localization/localization.hpp"
#include "game/session/game_config.hpp"

namespace game {

VictoryReward VictoryReward::forWin(int storedStars, int stars, const LevelInfo& level) {
    VictoryReward reward;
    // Needs the stars stored before this win, or a first win is paid as a replay.
    reward.firstWin = storedStars <= 0;
    reward.stars = stars;
    reward.goldPerStar = reward.firstWin ? level.coinStarReward : level.coinStarRewardReplay;
    reward.gold = reward.goldPerStar * stars;
    reward.stamina = reward.firstWin ? GameConfig::kStaminaReward : 0;
    return reward;
}

std::string VictoryReward::firstWinLabel() const {
    return translateFormat("首次通关奖励 : +{0}", {std::to_string(stamina)});
}

std::string VictoryReward::starRewardLabel() const {
    return translateFormat("{0} 星过关奖励 : +{1}x{2}", {std::to_string(stars), std::to_string(stars), std::to_string(goldPerStar)});
}

std::string extraRewardLabel(int coinBonus) {
    return translateFormat("额外获得 {0} 奖励", {std::to_string(coinBonus)});
}

std::string extraRewardToast(int coinBonus) {
    return translateFormat("你获得了 {0} 金币", {std::to_string(coinBonus)});
}

}  // namespace game
