#pragma once
// Moving to another scene behind the loading screen. `loadScene` remembers the scene and the
// page it opens with and loads the "LoadingScreen" scene; there this component loads the
// remembered scene in the background, moves a progress bar after it, fades the bar out and
// the "done" group in, and lets the scene take over. Everything runs in real time, so a
// paused game (time scale 0) never holds the loading screen.
//
// It never hangs: with no remembered scene, an unknown one, a level name outside levels 1 to
// 70 or a scene whose load fails, it logs why and loads "Home" instead.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

#include <string>
#include <string_view>

namespace engine {
class FadingGroup;
class Text;
class UiImage;
}  // namespace engine

namespace game {

class LoadingSceneManager : public engine::Component {
public:
    static constexpr std::string_view kLoadingScreenSceneName = "LoadingScreen";

    // Scene settings.
    float progressBarSpeed = 2.0f;    // fill per second of real time
    float exitFadeDuration = 0.2f;    // seconds
    float loadCompleteDelay = 0.5f;   // seconds
    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::FadingGroup> loadingProgressBar;
    engine::Ref<engine::FadingGroup> loadingAnimation;
    engine::Ref<engine::FadingGroup> loadingCompleteAnimation;
    engine::Ref<engine::UiImage> progressFill;  // the bar: a filled image

    /// Remembers `sceneToLoad` and `page` (the page the next scene's switcher opens; empty for
    /// its default) and loads the loading screen.
    static void loadScene(std::string sceneToLoad, std::string page);
    /// The scene the loading screen will load.
    static const std::string& sceneToLoad() { return s_sceneToLoad; }
    /// What the loading screen loads for a remembered name: the name itself when it is a
    /// scene of the build other than the loading screen, else "Home". `why` says why not.
    static std::string resolve(std::string_view remembered, std::string& why);

    void awake() override;
    void start() override;
    void update() override;

    float fill() const { return m_fill; }
    float fillTarget() const { return m_fillTarget; }

private:
    engine::Routine loading(std::string scene);
    void setFill(float value);

    static inline std::string s_sceneToLoad;
    std::string m_loadingText;
    float m_fill = 0.0f;
    float m_fillTarget = 0.0f;
};

void registerLoadingSceneManager(engine::ComponentRegistry& registry);

}  // namespace game
