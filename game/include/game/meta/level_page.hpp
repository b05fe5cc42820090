#pragma once
// The level grid: pages of ten levels with a dot per page and next/previous buttons. It opens
// on the page of the highest passed level, up to `max`.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <vector>

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace game {

class LevelPage : public engine::Component {
public:
    static constexpr int kLevelsPerPage = 10;

    // Scene settings.
    std::vector<engine::Ref<engine::GameObject>> levelPages;
    /// One dot per page, in the same order.
    std::vector<engine::Ref<engine::GameObject>> bullets;
    engine::Ref<engine::GameObject> buttonN;
    engine::Ref<engine::GameObject> buttonP;
    /// The highest page the grid opens at by itself.
    int max = 0;

    /// The page shown.
    int index_ = 0;  // NOLINT: the scene files' field name
    /// "LevelUnlock" as read when the grid was last enabled.
    int levelUnlock = 0;

    void onEnable() override;

    /// Shows page `index_` (brought into the list first) and its dot, hides the others, and
    /// shows the next and previous buttons where there is a page to go to.
    void showPage();
    void btnNext();
    void btnPreview();
    /// Closes the grid back to the scene's default page.
    void onPressClose();
};

void registerLevelPage(engine::ComponentRegistry& registry);

}  // namespace game
