#pragma once
// The three quest rows of the daily-mission tab (registered as "UIQuest", one per home
// scene): each row's progress label ("3/4") and description, and its go button, claim button
// and cleared mark, in the order easy, normal, hard.
//
// The rows are refreshed whenever they are shown: first a new day's draw if the day is over,
// then each row from its saved state and counter. A claim pays only a finished quest not yet
// claimed, so a second press, or a press on a row whose saved kind is damaged, pays nothing.
#include "game/core/scene_singleton.hpp"

#include "engine/core/object.hpp"

#include <vector>

namespace engine {
class ComponentRegistry;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class UIQuest : public SceneSingleton<UIQuest> {
public:
    engine::Ref<engine::Text> textQuestE;
    engine::Ref<engine::Text> textQuestN;
    engine::Ref<engine::Text> textQuestH;
    engine::Ref<engine::Text> textDetailQuestE;
    engine::Ref<engine::Text> textDetailQuestN;
    engine::Ref<engine::Text> textDetailQuestH;
    std::vector<engine::Ref<engine::GameObject>> btnGo;     // per row
    std::vector<engine::Ref<engine::GameObject>> btnClaim;  // per row
    std::vector<engine::Ref<engine::GameObject>> textClear; // per row, the cleared mark

    void onEnable() override;

    /// The new-day check, then every row from the store.
    void refresh();
    void updateQuestE() { updateQuest(0); }
    void updateQuestN() { updateQuest(1); }
    void updateQuestH() { updateQuest(2); }
    /// A row's progress label; a finished quest in progress becomes claimable.
    void updateQuest(int tier);
    /// A row's buttons and mark from its saved state (0, 1 or 2; anything else is left).
    void showState(int tier);
    /// A freshly drawn row: go on, claim off, cleared off.
    void showInProgress(int tier);

    /// The row's label and description texts (nullptr outside 0..2).
    engine::Text* mainLabel(int tier) const;
    engine::Text* detailLabel(int tier) const;

    // Bound to the rows' buttons.
    void btnGoPressed(int tier);
    void btnClaimPressed(int tier);
    /// A rewarded video's result: a watched one counts for the video quests.
    void handleVideoResult(bool success);
    /// As handleVideoResult, for bindings: non-zero is a success.
    void handleVideoResultFlag(int success) { handleVideoResult(success != 0); }
};

void registerUIQuest(engine::ComponentRegistry& registry);

}  // namespace game
