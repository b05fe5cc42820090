#pragma once
// The daily quests' draw on the home screen (registered as "dailyMission", one per home
// scene): the quest titles and descriptions by kind (scene data), the new-day check when the
// home screen starts and whenever the mission tab opens, and the rows' texts after a draw.
// Indexes into the text lists come from saved data and are checked: a kind without a text
// leaves the label as it is.
#include "game/core/scene_singleton.hpp"

#include "engine/core/date_time.hpp"
#include "engine/core/object.hpp"

#include <string>
#include <vector>

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace game {

class DailyMission : public SceneSingleton<DailyMission> {
public:
    std::vector<std::string> textQuestE;   // titles by kind
    std::vector<std::string> textQuestN;
    std::vector<std::string> textQuestH;
    std::vector<std::string> textDetailE;  // descriptions by kind
    std::vector<std::string> textDetailN;
    std::vector<std::string> textDetailH;
    std::vector<engine::Ref<engine::GameObject>> panelbox;  // the gift boxes' reward panels

    /// Local midnight of the last draw, as last read or written.
    engine::DateTime timeResetQuest;

    void start() override;

    /// Draws new quests when the day of the last draw is over (or on the first run).
    /// Returns true when it drew.
    bool checkTimeReset();
    /// Zeroes the states and the day's counters, then draws.
    void resetQuest();
    /// Draws three kinds and resets the rows.
    void nhanQuest();
    /// Each row's description from its kind.
    void changeText();
    /// A rewarded video's result: a watched one counts for the video quests.
    void handleVideoResult(bool success);
    /// As handleVideoResult, for bindings: non-zero is a success.
    void handleVideoResultFlag(int success) { handleVideoResult(success != 0); }

    /// The title or description of a kind (nullptr outside the list or for a bad tier).
    const std::string* title(int tier, int kind) const;
    const std::string* detail(int tier, int kind) const;

private:
    void showDraw();
    void readResetTime();
};

void registerDailyMission(engine::ComponentRegistry& registry);

}  // namespace game
