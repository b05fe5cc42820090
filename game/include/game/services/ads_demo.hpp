#pragma once
// A small scene that asks for every kind of ad through adRequests(), one button each, and
// shows what came back: living documentation of the ad system, and what to look at the host's
// placeholders with. "AdsTour" is the same scene playing itself, as a player would (button
// presses, Enter and Esc on a timeline of real seconds), for headless runs and screenshots.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/input/types.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class ComponentRegistry;
class Engine;
class Scene;
class Text;
}  // namespace engine

namespace game {

class AdsDemo : public engine::Component {
public:
    engine::Ref<engine::Text> status;
    engine::Ref<engine::Text> events;

    void update() override;

    // The buttons.
    void watchVideo();
    void showInterstitial();
    void toggleBanner();
    void togglePatch();
    void toggleFloatIcon();
    void showPrivacy();
    void showAgeNotice();
    void showToast();
    void quit();

    int rewards() const { return m_rewards; }
    int closes() const { return m_closes; }

private:
    void note(std::string line);

    int m_rewards = 0;
    int m_closes = 0;
    bool m_banner = false;
    bool m_patch = false;
    bool m_icon = false;
    std::vector<std::string> m_events;
};

/// Plays the demo on a timeline of real seconds: presses its buttons and the keys a player
/// would press to close what the host shows, then leaves through the exit dialog.
class AdsTour : public engine::Component {
public:
    void start() override;
    void update() override;

private:
    struct Step {
        double at;
        const char* what;
        std::function<void(AdsTour&)> run;
    };
    void pressKey(engine::Key key);

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    double m_startedAt = 0.0;
    engine::Key m_heldKey = engine::Key::Unknown;
};

/// Builds the demo; with `tour` the scene plays itself.
void buildAdsDemo(engine::Scene& scene, bool tour);
/// Adds the scenes "AdsDemo" and "AdsTour".
void addAdsDemoScenes(engine::Engine& engine);
void registerAdsDemo(engine::ComponentRegistry& registry);

}  // namespace game
