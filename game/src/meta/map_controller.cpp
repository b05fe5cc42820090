/*
 * Builds the level map and keeps its view on the right button. build() numbers the buttons in play
 * order, marks them passed or active from topPassedLevel and connects their clicks; a click saves
 * the chosen level and opens the ready page, but does not load the level. activeButton, set by
 * setButtonActive(), is the target of the opening scroll and of the avatar on the map. After a
 * successful build, lateUpdate() scrolls after the button focused by keyboard or gamepad. One
 * controller is live at a time, and a second one destroys itself.
 */
#include "game/meta/map_controller.hpp"

#include "game/audio/sound_master.hpp"
#include "game/core/ui_manager.hpp"
#include "game/services/ad_requests.hpp"
#include "game/session/game_config.hpp"
#include "game/session/level_names.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/ui_system.hpp"
#include "packages/mapmaker/map_maker.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace game {

namespace {
// The focused button may wander this far from the middle of the view (as a share of the
// view) before the view goes after it.
constexpr float kFocusSlack = 0.2f;

engine::Vec2 center(engine::Rect rect) {
    return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
}
}  // namespace

// Turns a button's distance from the map's low edge into a scroll position from 0 to 1. For 4
// slots and a length of 4000 the range is 3000; a button at 2000 gives (2000 - 375) / 3000, about
// 0.54, and one at 300 falls below zero and is clamped to 0. Returns nothing if there are fewer
// than two slots or the sizes are unusable.
std::optional<float> mapScrollPosition(packages::MapType type, int biomeSlots, engine::Vec2 mapSize,
                                       engine::Vec2 buttonPosition) {
    if (biomeSlots < 2) return std::nullopt;
    float n = static_cast<float>(biomeSlots);
    bool horizontal = type == packages::MapType::Horizontal;
    float length = horizontal ? mapSize.x : mapSize.y;
    float at = horizontal ? buttonPosition.x : buttonPosition.y;
    // The scroll range when the view is one section long.
    float range = (n - 1.0f) * (length / n);
    // Written as a negation so that a NaN range is refused too.
    if (!(range > 0.0f) || !std::isfinite(range) || !std::isfinite(at)) return std::nullopt;
    return std::clamp((at - range / (2.0f * n)) / range, 0.0f, 1.0f);
}

MapController* MapController::instance() {
    return s_instance.get();
}

// Despite the name, the result is the scene's name and not an index.
std::string MapController::getSceneIndex(int level) {
    return sceneNameForLevel(level);
}

void MapController::awake() {
    if (MapController* live = s_instance.get(); live && live != this) {
        // The flag keeps start() from building if it still runs on an object whose destruction has
        // been requested.
        m_duplicate = true;
        engine().destroy(&gameObject());
        return;
    }
    s_instance = this;
}

void MapController::onDestroy() {
    // A duplicate also passes through here, and must not clear the pointer to the live controller.
    if (s_instance.get() == this) s_instance = nullptr;
}

void MapController::start() {
    if (m_duplicate) return;
    build();
}

void MapController::build() {
    engine::log::info("Map controller started");
    if (!mapMaker) mapMaker = getComponent<packages::MapMaker>();
    if (!content) content = getComponent<engine::RectTransform>();
    if (!mapMaker || mapMaker->biomes.empty() || !content) {
        engine::log::error("MapController on '{}': {}; the map is not built", gameObject().name(),
                           !mapMaker ? "no map maker" : mapMaker->biomes.empty() ? "the map maker has no biomes"
                                                                                  : "no map rectangle");
        return;
    }

    std::vector<packages::LevelButton*> buttons = mapMaker->buttonsInPlayOrder();
    // The list must be filled before the loop below, since setButtonActive() looks its buttons up
    // in it.
    mapLevelButtons.assign(buttons.begin(), buttons.end());
    activeButton = nullptr;
    if (buttons.empty()) {
        engine::log::warn("MapController on '{}': the biomes hold no level buttons", gameObject().name());
        return;
    }

    // With readLevelUnlock off, the static value stays as others left it, for example as
    // HomeScreen::awake() set it.
    if (readLevelUnlock) topPassedLevel = GameConfig::current().levelUnlock();
    // Passed comes from the highest passed level as saved, so once every level is won the
    // last one shows its stars too; the clamped value only picks the next level to play.
    const int passedUpTo = topPassedLevel;
    const int count = static_cast<int>(buttons.size());
    // On a map of 10 levels, 3 passed gives 4 as the next level, while 10 passed is clamped to 9
    // and gives 10, so the last button stays active.
    const int nextLevel = std::clamp(passedUpTo, 0, count - 1) + 1;
    for (int i = 0; i < count; ++i) {
        const int level = i + 1;
        if (engine::Button* clickable = buttons[static_cast<std::size_t>(i)]->clickable()) {
            // `level` is captured by value, so each button keeps its own number after the loop has
            // moved on.
            clickable->onClick.addListener(this, std::function<void()>([this, level] { onLevelChosen(level); }));
        }
        // Both the current and the next level are made active. The loop runs upwards, so
        // activeButton ends as the higher of the two if both are on the map: with 2 and 5 it is
        // button 5.
        setButtonActive(level, level == currentLevel || level == nextLevel, passedUpTo >= level);
        buttons[static_cast<std::size_t>(i)]->setNumber(level);
    }
    // From here on lateUpdate() may follow the focus; the early returns above leave it off.
    m_built = true;

    if (!parentCanvas) parentCanvas = gameObject().getComponentInParent<engine::Canvas>();
    if (!sRect) sRect = gameObject().getComponentInParent<engine::ScrollRect>();
    // The first arrow press then lands on the level to play.
    if (auto* ui = engine().system<engine::UiSystem>(); ui && !ui->selected() && activeButton) {
        ui->setSelected(activeButton->clickable());
    }
    if (scrollToActiveButton) startRoutine(openingScroll());
}

// Level numbers start at 1, and one outside the map is logged and ignored. Making a button active
// also makes it activeButton, but making it inactive does not clear activeButton.
void MapController::setButtonActive(int sceneNumber, bool active, bool isPassed) {
    if (sceneNumber < 1 || sceneNumber > static_cast<int>(mapLevelButtons.size())) {
        engine::log::warn("MapController: no level {} on a map of {} levels", sceneNumber, mapLevelButtons.size());
        return;
    }
    packages::LevelButton* button = mapLevelButtons[static_cast<std::size_t>(sceneNumber - 1)].get();
    if (!button) return;
    button->setActive(active, GameConfig::current().starLevel(sceneNameForLevel(sceneNumber)), isPassed);
    if (active) activeButton = button;
}

void MapController::setControlActivity(bool activity) {
    for (const engine::Ref<packages::LevelButton>& button : mapLevelButtons) {
        if (button) button->setClickable(activity);
    }
}

packages::LevelButton* MapController::getActiveButton() const {
    return activeButton.get();
}

void MapController::onLevelChosen(int level) {
    // Level 0 would wrap round to a huge index here, so the one size check below refuses numbers
    // that are too low as well as too high.
    std::size_t index = static_cast<std::size_t>(level - 1);
    if (index >= mapLevelButtons.size() || !mapLevelButtons[index] || !mapLevelButtons[index]->interactable) return;
    if (SoundMaster* sounds = SoundMaster::instance()) sounds->soundPlayClick();
    AdRequests& ads = adRequests();
    ads.requestWaterFallPatchAd(ad_positions::kPatch2, nullptr);
    // The banner makes way for the patch ad; HomeScreen::onClosePopup() reverses both.
    ads.closeBanner(ad_positions::kBanner1);

    currentLevel = level;
    // The choice is saved before the ready page opens, so HomePlaceholder::playCurrent(), which
    // reads the saved level, starts the one just picked.
    GameConfig config = GameConfig::current();
    config.setCurrentScene(sceneNameForLevel(level));
    config.setCurrentLevel(level);
    config.setCurrentLevelId(level);
    if (UIManager* pages = UIManager::tryInstance()) {
        pages->showPage(kReadyPage, false);
    } else {
        engine::log::warn("MapController: no page switcher to open {}", kReadyPage);
    }
}

engine::Routine MapController::openingScroll() {
    co_await engine::waitSeconds(0.1);
    scrollToActive();
}

void MapController::scrollToActive() {
    engine::ScrollRect* view = sRect.get();
    if (!view) {
        engine::log::info("no scrolling rect");
        return;
    }
    packages::LevelButton* button = activeButton.get();
    if (!button || !content || !mapMaker) return;
    engine::UiPlacement map = engine::placementOf(content->gameObject());
    // Subtracting the rectangle's corner makes the position count from the map's low edge, as
    // mapScrollPosition() expects. With rect.x at -500, a local x of 200 becomes 700.
    engine::Vec2 local = map.toLocal(center(engine::placementOf(button->gameObject()).screenRect())) -
                         engine::Vec2{map.rect.x, map.rect.y};
    std::optional<float> position =
        mapScrollPosition(mapMaker->mapType, static_cast<int>(mapMaker->biomes.size()), {map.rect.width, map.rect.height}, local);
    if (!position) return;
    if (mapMaker->mapType == packages::MapType::Horizontal) {
        view->setHorizontalNormalizedPosition(*position);
    } else {
        view->setVerticalNormalizedPosition(*position);
    }
}

void MapController::lateUpdate() {
    if (m_built) followFocus();
}

void MapController::followFocus() {
    auto* ui = engine().system<engine::UiSystem>();
    engine::ScrollRect* view = sRect.get();
    // Applies only while the focus is shown. Dropping m_following here and below means a later
    // follow has to start again from the slack test.
    if (!ui || !view || !content || !ui->focusShown()) {
        m_following = false;
        return;
    }
    engine::Selectable* focused = ui->selected();
    auto* button = focused ? focused->getComponent<packages::LevelButton>() : nullptr;
    // The focus must be on the button's own clickable part, and the button must belong to this
    // map.
    if (!button || button->clickable() != focused ||
        std::find(mapLevelButtons.begin(), mapLevelButtons.end(), button) == mapLevelButtons.end()) {
        m_following = false;
        return;
    }
    const engine::GameObject& viewObject = view->viewport ? view->viewport->gameObject() : view->gameObject();
    engine::Rect viewRect = engine::placementOf(viewObject).screenRect();
    engine::Vec2 gap = center(viewRect) - center(engine::placementOf(button->gameObject()).screenRect());
    // An axis the view cannot scroll is left out, or its gap would never close and the following
    // would not end.
    if (!view->horizontal) gap.x = 0.0f;
    if (!view->vertical) gap.y = 0.0f;
    bool outside = std::abs(gap.x) > viewRect.width * kFocusSlack || std::abs(gap.y) > viewRect.height * kFocusSlack;
    // Starting and stopping use different limits, so the view does not halt at the edge of the
    // slack. In a view 1000 wide, following starts once the gap exceeds 200 and then goes on until
    // it is under 1.
    if (outside) m_following = true;
    if (!m_following) return;
    if (gap.squaredLength() < 1.0f) {
        m_following = false;
        return;
    }
    // The gap is measured on the screen but scrollBy() is given units of the content's parent,
    // hence the division: a gap of 100 with a step of 0.1 and a scale of 2 scrolls by 5.
    const engine::GameObject* holder = content->gameObject().parent();
    engine::Vec2 scale = holder ? engine::placementOf(*holder).scale : engine::Vec2{1.0f, 1.0f};
    if (scale.x == 0.0f || scale.y == 0.0f) return;
    // Unscaled time keeps the follow working while the game's time is stopped. The upper limit of
    // 1 means a long frame closes the gap exactly and does not overshoot.
    float step = std::clamp(focusFollowRate * engine().time().unscaledDeltaTime(), 0.0f, 1.0f);
    view->scrollBy({gap.x * step / scale.x, gap.y * step / scale.y});
}

void registerMapController(engine::ComponentRegistry& registry) {
    registry.add<MapController>("MapController")
        .field("parentCanvas", &MapController::parentCanvas)
        .field("mapMaker", &MapController::mapMaker)
        .field("sRect", &MapController::sRect)
        .field("content", &MapController::content)
        .field("scrollToActiveButton", &MapController::scrollToActiveButton)
        .field("readLevelUnlock", &MapController::readLevelUnlock)
        .field("focusFollowRate", &MapController::focusFollowRate);
}

}  // namespace game
