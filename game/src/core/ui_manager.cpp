/*
 * Shows one page of UI panels at a time and animates panels in and out. UIManager collects its
 * panels in start(); showPage() then sets their visibility from the page's lists and changes the
 * music if the page names another track. A UIPanel turns setVisible() into a show or hide clip run
 * by the runClip() routine, with m_playing and m_hiding telling later requests what is under way.
 * pageOpen is set before the scene loads and picks the first page. The codec at the top reads
 * pages from JSON.
 */
#include "game/core/ui_manager.hpp"

#include "game/core/audio_manager.hpp"

#include "engine/anim/clip_player.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/platform/open_url.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/render/camera.hpp"
#include "packages/camera2d/camera_follower.hpp"

#include <algorithm>

namespace engine {
// {"name": "GamePage", "panels": [ids], "ignoring_panels": [ids], "default_page": false,
//  "soundtrack": "Level"}
template <>
struct FieldCodec<game::Page> {
    static bool read(const nlohmann::json& value, game::Page& out, FieldContext& context, std::string& error) {
        if (!value.is_object() || !value.contains("name")) {
            error = "expected a page {\"name\": ..., \"panels\": [...]}";
            return false;
        }
        // Filled apart and moved to out at the end, so a failed read leaves out as it was.
        game::Page page;
        if (!FieldCodec<std::string>::read(value["name"], page.name, context, error)) return false;
        auto optional = [&](const char* key, auto& slot) {
            using Slot = std::decay_t<decltype(slot)>;
            // A missing key counts as success and leaves the slot at Page's own default; a key
            // with a bad value fails the whole page.
            return !value.contains(key) || FieldCodec<Slot>::read(value[key], slot, context, error);
        };
        if (!optional("panels", page.panels) || !optional("ignoring_panels", page.ignoring_panels) ||
            !optional("default_page", page.default_page) || !optional("soundtrack", page.soundtrack)) {
            return false;
        }
        out = std::move(page);
        return true;
    }
    // Both lists hold references to panels; another list of Refs added to Page needs its own line
    // here.
    static void remap(game::Page& page, const ReferenceRemapper& remapper) {
        FieldCodec<std::vector<Ref<game::UIPanel>>>::remap(page.panels, remapper);
        FieldCodec<std::vector<Ref<game::UIPanel>>>::remap(page.ignoring_panels, remapper);
    }
};
}  // namespace engine

namespace game {

// --- panels ------------------------------------------------------------------------------

engine::ClipPlayer* UIPanel::player() const {
    return getComponent<engine::ClipPlayer>();
}

void UIPanel::onEnable() {
    // A freeze lasts until the panel is next enabled.
    freez = false;
}

void UIPanel::setVisible(bool visible, bool immediate) {
    // A panel being hidden stays active until its clip ends, so activeSelf() alone would drop a
    // request to show it again. Example: the hide clip runs, so m_hiding is true; with visible
    // true, reversing is true and the call goes on to the show clip.
    bool reversing = m_playing && m_hiding == visible;
    if (gameObject().activeSelf() == visible && !reversing) return;
    // One clip at a time: the newest request wins over a clip still running.
    if (m_playing) {
        stopRoutine(m_routine);
        m_playing = false;
    }
    m_currentClip.clear();
    if (visible) {
        gameObject().setActive(true);
        if (show.empty()) return;
        m_currentClip = show;
    } else {
        if (hide.empty()) {
            gameObject().setActive(false);
            return;
        }
        m_currentClip = hide;
    }
    engine::ClipPlayer* clips = player();
    if (!clips) {
        // Clips were named but there is nothing to play them: end in the asked state.
        engine::log::warn("UIPanel '{}': no clip player for '{}'", gameObject().name(), m_currentClip);
        if (!visible) gameObject().setActive(false);
        return;
    }
    if (immediate) {
        clips->jumpToEnd(m_currentClip);  // the object stays active, posed at the clip's end
        return;
    }
    m_hiding = !visible;
    m_routine = startRoutine(runClip(m_currentClip, !visible));
}

void UIPanel::play(const std::string& clip) {
    if (m_playing) stopRoutine(m_routine);
    // Playing the hide clip by name counts as hiding, so the panel is switched off when it ends.
    // An empty hide names no clip and must not match.
    m_hiding = clip == hide && !hide.empty();
    m_currentClip = clip;
    m_routine = startRoutine(runClip(clip, m_hiding));
}

void UIPanel::playClip(const std::string& clip) {
    if (!m_playing) play(clip);
}

void UIPanel::deactivate() {
    gameObject().setActive(false);
}

engine::Routine UIPanel::runClip(std::string clip, bool hiding) {
    engine::ClipPlayer* clips = player();
    if (!clips) co_return;
    m_playing = true;
    // The player advances the clip after each Update by the real frame time (clamped by the
    // maximum frame time), so panels move while the game is paused.
    if (clips->play(clip)) {
        while (clips->isPlaying(clip)) co_await engine::nextFrame();
    }
    m_playing = false;
    // Also reached when play() returns false, so a hide still ends with the panel off.
    if (hiding) gameObject().setActive(false);
}

// --- pages -------------------------------------------------------------------------------

void UIManager::start() {
    if (engine::Camera* camera = engine::Camera::mainOf(engine())) {
        if (auto* transitions = camera->getComponent<packages::CameraTransitions>()) transitions->enter();
    }
    m_panels.clear();
    // Panels under this object come before those of the modules, and panelNamed() returns the
    // first match, so on equal names the panel found here wins.
    for (UIPanel* panel : gameObject().getComponentsInChildren<UIPanel>(true)) m_panels.push_back(panel);
    for (const auto& module : UImodules) {
        if (!module) continue;
        for (UIPanel* panel : module->getComponentsInChildren<UIPanel>(true)) m_panels.push_back(panel);
    }
    bool known = std::any_of(pages.begin(), pages.end(), [](const Page& page) { return page.name == pageOpen; });
    if (!pageOpen.empty() && !known) {
        // A page meant for another scene: showing nothing would leave this one blank.
        engine::log::warn("UIManager: no page '{}' in this scene; showing the default page", pageOpen);
    }
    // The default page appears without running clips, while a page asked for through pageOpen
    // plays them.
    if (pageOpen.empty() || !known) {
        if (const Page* page = defaultPage()) showPage(*page, true);
    } else {
        showPage(pageOpen, false);
    }
}

void UIManager::showPage(const std::string& name, bool immediate) {
    for (const Page& page : pages) {
        if (page.name == name) {
            showPage(page, immediate);
            return;
        }
    }
}

void UIManager::showPage(const Page& page, bool immediate) {
    if (page.name == m_currentPage) return;
    // showPreviousPage() comes through here too, so repeated calls swap between two pages: after
    // Home and then Shop, going back shows Home and makes Shop the previous one.
    m_previousPage = m_currentPage;
    m_currentPage = page.name;
    auto holds = [](const std::vector<engine::Ref<UIPanel>>& list, const UIPanel* panel) {
        return std::any_of(list.begin(), list.end(), [panel](const engine::Ref<UIPanel>& entry) { return entry.get() == panel; });
    };
    // The page may be a copy of an entry that a panel's own call changes, so keep our own.
    const Page shown = page;
    for (const auto& entry : m_panels) {
        UIPanel* panel = entry.get();
        if (!panel) continue;
        // A panel in both lists is shown. freez blocks hiding but not showing, so a panel in
        // neither list is hidden unless it is frozen.
        if (holds(shown.panels, panel)) panel->setVisible(true, immediate);
        else if (holds(shown.ignoring_panels, panel)) continue;
        else if (!panel->freez) panel->setVisible(false, immediate);
    }
    // A soundtrack of "-" leaves the music alone, and asking for the track already current does
    // not start it again.
    if (shown.soundtrack != "-") {
        AudioManager* audio = AudioManager::tryInstance();
        if (audio && shown.soundtrack != audio->currentTrack()) audio->playMusic(shown.soundtrack);
    }
}

void UIManager::showPreviousPage() {
    showPage(m_previousPage, false);
}

void UIManager::showDefaultPage() {
    if (const Page* page = defaultPage()) showPage(*page, false);
}

const Page* UIManager::defaultPage() const {
    // The first flagged page wins. With none flagged the result is null and the callers show
    // nothing. The pointer leads into pages, so it holds while that list is unchanged.
    for (const Page& page : pages) {
        if (page.default_page) return &page;
    }
    return nullptr;
}

UIPanel* UIManager::panelNamed(std::string_view name) const {
    for (const auto& panel : m_panels) {
        if (panel && panel->gameObject().name() == name) return panel.get();
    }
    return nullptr;
}

void UIManager::setPanelVisible(std::string_view panelName, bool visible, bool immediate) {
    if (UIPanel* panel = panelNamed(panelName)) panel->setVisible(visible, immediate);
}

void UIManager::freezPanel(std::string_view panelName, bool value) {
    if (UIPanel* panel = panelNamed(panelName)) panel->freez = value;
}

void UIManager::hideAll() {
    // freez is not looked at here: frozen panels are hidden too.
    for (const auto& panel : m_panels) {
        if (panel) panel->setVisible(false, false);
    }
}

bool UIManager::isRate() const {
    return engine().store().getInt(kRateKey, 0) == 1;
}

void UIManager::setIsRate(bool rated) {
    engine().store().setInt(kRateKey, rated ? 1 : 0);
}

void UIManager::openStore() {
    if (url.empty()) {
        engine::log::warn("Unable to open URL, invalid OS");
        return;
    }
    // Noted before the URL opens, so asking for the store counts as rated whatever comes of it; an
    // empty url returns before this.
    setIsRate(true);
    engine::openUrl(url);
}

void registerUiManager(engine::ComponentRegistry& registry) {
    registry.add<UIPanel>("UIPanel")
        .field("freez", &UIPanel::freez)
        .field("hide", &UIPanel::hide)
        .field("show", &UIPanel::show)
        .operation("Play", &UIPanel::play)
        .operation("PlayClip", &UIPanel::playClip)
        .operation("DeActive", &UIPanel::deactivate);
    registry.add<UIManager>("UIManager")
        .field("UImodules", &UIManager::UImodules)
        .field("pages", &UIManager::pages)
        .field("url", &UIManager::url)
        .operation("ShowPage", static_cast<void (UIManager::*)(const std::string&)>(&UIManager::showPage))
        .operation("ShowPreviousPage", &UIManager::showPreviousPage)
        .operation("ShowDefaultPage", &UIManager::showDefaultPage)
        .operation("HideAll", &UIManager::hideAll)
        .operation("OpenStore", &UIManager::openStore);
}

}  // namespace game
