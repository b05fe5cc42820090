#pragma once
// The page switcher: a scene's user interface is a set of named pages, each showing some
// panels and leaving others as they are; one page shows at a time. Panels show and hide with
// their own clips in real time (they animate while the game is paused).
#include "game/core/scene_singleton.hpp"

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ClipPlayer;
}

namespace game {

/// A panel of a page: an object shown and hidden with optional clips of its ClipPlayer.
class UIPanel : public engine::Component {
public:
    bool freez = false;  // a page switch does not hide it; cleared whenever it is enabled
    std::string hide;    // clip names; empty for none
    std::string show;

    /// Shows or hides the panel. A panel already in that state is left alone, unless a clip
    /// taking it the other way is running: then that clip stops and this one wins.
    void setVisible(bool visible, bool immediate);
    /// Runs a clip of the panel from its start.
    void play(const std::string& clip);
    /// As play, only when no clip runs.
    void playClip(const std::string& clip);
    void deactivate();

    bool isPlaying() const { return m_playing; }
    const std::string& currentClip() const { return m_currentClip; }

    void onEnable() override;

private:
    engine::Routine runClip(std::string clip, bool hiding);
    engine::ClipPlayer* player() const;

    std::string m_currentClip;
    bool m_playing = false;
    bool m_hiding = false;
    engine::RoutineHandle m_routine;
};

struct Page {
    std::string name;
    std::vector<engine::Ref<UIPanel>> panels;
    std::vector<engine::Ref<UIPanel>> ignoring_panels;  // NOLINT: the scene files' field name
    bool default_page = false;                           // NOLINT: the scene files' field name
    std::string soundtrack;                              // "-" leaves the music as it plays
};

class UIManager : public SceneSingleton<UIManager> {
public:
    std::vector<engine::Ref<engine::GameObject>> UImodules;  // NOLINT: extra panel containers
    std::vector<Page> pages;
    std::string url;  // the store page OpenStore opens

    /// The page the next scene's switcher opens with; survives scene changes, never cleared.
    static inline std::string pageOpen;
    static constexpr std::string_view kRateKey = "RateUs";

    void start() override;

    void showPage(const std::string& name) { showPage(name, false); }
    void showPage(const std::string& name, bool immediate);
    void showPage(const Page& page, bool immediate);
    void showPreviousPage();
    void showDefaultPage();
    const Page* defaultPage() const;
    const std::string& currentPage() const { return m_currentPage; }
    const std::string& previousPage() const { return m_previousPage; }
    void setPanelVisible(std::string_view panelName, bool visible, bool immediate);
    void freezPanel(std::string_view panelName, bool value);
    void hideAll();
    bool isRate() const;
    void setIsRate(bool rated);
    void openStore();
    const std::vector<engine::Ref<UIPanel>>& panels() const { return m_panels; }

private:
    UIPanel* panelNamed(std::string_view name) const;

    std::vector<engine::Ref<UIPanel>> m_panels;
    std::string m_currentPage;
    std::string m_previousPage;
};

void registerUiManager(engine::ComponentRegistry& registry);

}  // namespace game
