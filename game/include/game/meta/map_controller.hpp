#pragma once
// The world map of the home scene. It numbers the level buttons of its map maker 1, 2, 3...
// in play order, shows each level as passed (with its best stars), open or locked from the
// saved progress, records the level the player picks and opens the ready panel. The view
// opens on the level to play next and follows the keyboard or gamepad focus along the map.
//
// One map lives at a time (`instance`); a second one destroys its own object. The level last
// chosen and the highest passed level are class-wide, so they outlive the home scene.
#include "packages/mapmaker/map_type.hpp"

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Canvas;
class ComponentRegistry;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace packages {
class LevelButton;
class MapMaker;
}  // namespace packages

namespace game {

/// Where the scroll view of a map of `biomeSlots` equal sections, `mapSize` canvas units in
/// all, should rest (normalised 0..1 along the map's axis) to bring a button at
/// `buttonPosition` (from the map's lower left corner) into view: a third of a section in
/// from the start of the view when the view is one section long. Nullopt when there is
/// nothing to scroll: fewer than two sections or an empty map.
std::optional<float> mapScrollPosition(packages::MapType type, int biomeSlots, engine::Vec2 mapSize,
                                       engine::Vec2 buttonPosition);

class MapController : public engine::Component {
public:
    static constexpr const char* kReadyPage = "ReadyPage";

    // Scene settings and what the map finds at start.
    /// Index i holds level i + 1; filled at start from the map maker.
    std::vector<engine::Ref<packages::LevelButton>> mapLevelButtons;
    /// The button of the level to play next (the higher one when two are active).
    engine::Ref<packages::LevelButton> activeButton;
    /// The canvas above the map; found among the parents when not set.
    engine::Ref<engine::Canvas> parentCanvas;
    /// The map maker on the same object when not set.
    engine::Ref<packages::MapMaker> mapMaker;
    /// The scroll view holding the map; found among the parents when not set.
    engine::Ref<engine::ScrollRect> sRect;
    /// The map's own rectangle (the scroll content); the object's own when not set.
    engine::Ref<engine::RectTransform> content;
    bool scrollToActiveButton = true;
    /// Copy the saved highest passed level into topPassedLevel before building, for a scene
    /// whose home screen does not do it first.
    bool readLevelUnlock = false;
    /// How quickly the view catches up with the focused button (per second).
    float focusFollowRate = 10.0f;

    /// The level last chosen on the map.
    static inline int currentLevel = 1;
    /// The highest passed level, as the home screen last copied it from the saved progress.
    static inline int topPassedLevel = 0;

    /// The live map, or null.
    static MapController* instance();
    /// The scene that holds a level ("Forest12"); "Home" for a number that is no level.
    static std::string getSceneIndex(int level);

    /// Shows level `sceneNumber` (1-based) with its saved stars; an active level becomes
    /// `activeButton`. A number outside the map is refused with a warning.
    void setButtonActive(int sceneNumber, bool active, bool isPassed);
    /// Lets the player press the map's buttons, or stops it. Turning presses back on leaves
    /// locked levels locked.
    void setControlActivity(bool activity);
    packages::LevelButton* getActiveButton() const;
    const std::vector<engine::Ref<packages::LevelButton>>& getMapLevelButtons() const { return mapLevelButtons; }
    bool built() const { return m_built; }

    /// Moves the view so the active button shows; what the opening scroll does after its
    /// short wait. Without a scroll view it logs "no scrolling rect"; a map that cannot
    /// scroll (one section, no buttons) stays where it is.
    void scrollToActive();

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    void build();
    void onLevelChosen(int level);
    engine::Routine openingScroll();
    void followFocus();

    static inline engine::Ref<MapController> s_instance;
    bool m_duplicate = false;
    bool m_built = false;
    bool m_following = false;
};

void registerMapController(engine::ComponentRegistry& registry);

}  // namespace game
