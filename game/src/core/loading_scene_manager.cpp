/*
 * Takes the game to another scene by way of a loading screen. loadScene() stores the target scene
 * and page in statics, since the component that does the work belongs to the loading screen and is
 * not there yet. There start() settles the target through resolve() and runs loading(), which
 * loads in the background and sets m_fillTarget, while update() moves the bar towards it. The new
 * scene is let in once the bar is full and the closing delays have passed.
 */
#include "game/core/loading_scene_manager.hpp"

#include "game/core/ui_manager.hpp"
#include "game/localization/localization.hpp"
#include "game/session/level_names.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/fading_group.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_image.hpp"

#include <algorithm>
#include <cctype>

namespace game {

namespace {

constexpr float kGroupFadeSeconds = 0.1f;
constexpr std::string_view kLevelPrefixes[] = {"Forest", "Frozen", "Desert"};

// "Forest31", "Desert0": shaped like a level, but not one of the seventy.
bool isOutOfRangeLevelName(std::string_view name) {
    for (std::string_view prefix : kLevelPrefixes) {
        // A bare prefix such as "Forest" is not level-shaped, and "ForestCamp" drops out below
        // because its tail is not all digits. Both are left to the plain scene check in resolve().
        if (!name.starts_with(prefix) || name.size() == prefix.size()) continue;
        std::string_view digits = name.substr(prefix.size());
        bool numeric = std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        return numeric && !levelForSceneName(name);
    }
    return false;
}

}  // namespace

void LoadingSceneManager::loadScene(std::string sceneToLoad, std::string page) {
    UIManager::pageOpen = std::move(page);
    s_sceneToLoad = std::move(sceneToLoad);
    engine::Engine* engine = engine::Engine::tryCurrent();
    if (!engine) {
        engine::log::error("LoadingSceneManager: no engine is running");
        return;
    }
    if (engine->hasScene(kLoadingScreenSceneName)) {
        engine->loadScene(kLoadingScreenSceneName);
        return;
    }
    // A build without a loading screen still gets where it is going.
    engine::log::warn("LoadingSceneManager: no loading screen; loading '{}' directly", s_sceneToLoad);
    std::string why;
    engine->loadScene(resolve(s_sceneToLoad, why));
}

// Returns the scene to load and puts in why the reason if the home scene had to replace it; an
// empty why means the remembered name was accepted. The level range is tested before hasScene(),
// so a level-shaped name gets the more exact message.
std::string LoadingSceneManager::resolve(std::string_view remembered, std::string& why) {
    why.clear();
    engine::Engine* engine = engine::Engine::tryCurrent();
    if (remembered.empty()) {
        why = "no scene to load was remembered";
    } else if (remembered == kLoadingScreenSceneName) {
        why = "the loading screen cannot load itself";
    } else if (isOutOfRangeLevelName(remembered)) {
        why = "'" + std::string(remembered) + "' is outside levels 1 to " + std::to_string(kLevelCount);
    } else if (!engine || !engine->hasScene(remembered)) {
        why = "no scene named '" + std::string(remembered) + "'";
    } else {
        return std::string(remembered);
    }
    return std::string(kHomeScene);
}

void LoadingSceneManager::awake() {
    // loading() overwrites the label with a translation, so the text it came with is kept here as
    // the key.
    if (loadingText) m_loadingText = loadingText->text;
}

void LoadingSceneManager::start() {
    std::string why;
    std::string scene = resolve(s_sceneToLoad, why);
    if (!why.empty()) engine::log::warn("LoadingSceneManager: {}; loading {}", why, scene);
    startRoutine(loading(std::move(scene)));
}

void LoadingSceneManager::update() {
    // Real time, clamped like every frame: the bar moves while the game is paused.
    if (m_fill >= m_fillTarget) return;
    // With a speed of 2 and a maximum of 0.1 s, a frame that took 0.5 s moves the bar by 0.2 and
    // not by 1.
    float step = progressBarSpeed * std::min(engine().time().unscaledDeltaTime(), engine().time().maximumDeltaTime());
    // A bar set to stand still would hold the loading screen for ever: it jumps instead.
    setFill(progressBarSpeed > 0.0f ? std::min(m_fill + step, m_fillTarget) : m_fillTarget);
}

void LoadingSceneManager::setFill(float value) {
    // Kept even when there is no image, because loading() waits for m_fill to reach its target.
    m_fill = value;
    if (progressFill) progressFill->fillAmount = value;
}

engine::Routine LoadingSceneManager::loading(std::string scene) {
    if (loadingCompleteAnimation) loadingCompleteAnimation->fadeTo(0.0f, 0.0f);
    m_fillTarget = 0.0f;
    setFill(0.0f);
    if (loadingText) loadingText->setText(translate(m_loadingText));

    std::shared_ptr<engine::SceneLoad> load = engine().loadSceneAsync(scene);
    if (!load && scene != kHomeScene) {
        scene = std::string(kHomeScene);
        load = engine().loadSceneAsync(scene);
    }
    if (!load) {
        engine::log::error("LoadingSceneManager: nothing to load, not even {}", kHomeScene);
        co_return;
    }
    load->allowSceneActivation = false;
    while (load->progress() < 0.9f) {
        if (load->failed()) {
            // The home scene is the last resort; giving up on it here keeps the loop from retrying
            // without end.
            if (scene == kHomeScene) {
                engine::log::error("LoadingSceneManager: {} failed to load too", kHomeScene);
                co_return;
            }
            engine::log::warn("LoadingSceneManager: {} failed to load; loading {}", scene, kHomeScene);
            scene = std::string(kHomeScene);
            load = engine().loadSceneAsync(scene);
            if (!load) co_return;
            load->allowSceneActivation = false;
            continue;
        }
        // After a fallback this can be below m_fill; update() then leaves the bar where it is
        // until the target passes it.
        m_fillTarget = load->progress();
        co_await engine::nextFrame();
    }
    // The loop ends at 0.9 with the scene loaded but held back, so the last stretch of the bar has
    // to be set by hand.
    m_fillTarget = 1.0f;
    co_await engine::waitUntil([this] { return m_fill >= m_fillTarget; });
    if (loadingCompleteAnimation) {
        loadingCompleteAnimation->gameObject().setActive(true);
        loadingCompleteAnimation->fadeTo(1.0f, kGroupFadeSeconds);
    }
    if (loadingProgressBar) loadingProgressBar->fadeTo(0.0f, kGroupFadeSeconds);
    if (loadingAnimation) loadingAnimation->fadeTo(0.0f, kGroupFadeSeconds);
    co_await engine::waitRealSeconds(loadCompleteDelay);
    // With delays of 0.5 and 0.3 the scene is let in 0.8 real seconds after the fades begin.
    co_await engine::waitRealSeconds(exitFadeDuration);
    load->allowSceneActivation = true;
}

void registerLoadingSceneManager(engine::ComponentRegistry& registry) {
    registry.add<LoadingSceneManager>("LoadingSceneManager")
        .field("ProgressBarSpeed", &LoadingSceneManager::progressBarSpeed)
        .field("ExitFadeDuration", &LoadingSceneManager::exitFadeDuration)
        .field("LoadCompleteDelay", &LoadingSceneManager::loadCompleteDelay)
        .field("LoadingText", &LoadingSceneManager::loadingText)
        .field("LoadingProgressBar", &LoadingSceneManager::loadingProgressBar)
        .field("LoadingAnimation", &LoadingSceneManager::loadingAnimation)
        .field("LoadingCompleteAnimation", &LoadingSceneManager::loadingCompleteAnimation)
        .field("progressFill", &LoadingSceneManager::progressFill);
}

}  // namespace game
