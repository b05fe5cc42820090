/*
 * Builds a page for trying out ad requests by hand, and a timed tour that operates the same page
 * by itself. Each button calls a method of AdsDemo, which passes the request to adRequests(); the
 * answers come back through callbacks that raise counters and add lines to a short event list, and
 * update() turns both into text. AdsTour runs a list of timed steps that call those same methods
 * or fake key presses. Both scenes come from buildAdsDemo(), which adds the tour only when asked.
 */
#include "game/services/ads_demo.hpp"

#include "game/services/ad_requests.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_image.hpp"

#include <fmt/format.h>

namespace game {
namespace {

using engine::GameObject;
using engine::Vec2;

// When an eighth line arrives, note() drops the oldest.
constexpr std::size_t kEventLines = 7;

// The scene owns the new object; the returned reference is only for setting it up further.
GameObject& placed(engine::Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject& object = scene.createObject(std::move(name), &parent);
    object.addComponent<engine::RectTransform>().pin(anchor, position, size);
    return object;
}

engine::Text& label(engine::Scene& scene, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size, std::string text,
                    int fontSize, engine::Color color, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    auto& widget = placed(scene, parent, "Label", anchor, position, size).addComponent<engine::Text>();
    widget.text = std::move(text);
    widget.fontSize = fontSize;
    widget.color = color;
    widget.alignment = alignment;
    // A label lies on top of its button, so it must not take part in hit tests or it would catch
    // the click.
    widget.raycastTarget = false;
    widget.outlineWidth = 1.5f;
    widget.outlineColor = {0.04f, 0.06f, 0.14f, 0.8f};
    return widget;
}

}  // namespace

// --- the demo --------------------------------------------------------------------------------

void AdsDemo::note(std::string line) {
    // Logged before the move below, which leaves the string without a dependable value.
    engine::log::info("AdsDemo: {}", line);
    m_events.push_back(std::move(line));
    if (m_events.size() > kEventLines) m_events.erase(m_events.begin());
}

void AdsDemo::update() {
    // Both texts are wired late by buildAdsDemo() and held as references, so each is tested before
    // it is written.
    if (auto* text = status.get()) {
        text->text = fmt::format("激励视频 rewarded video: {}\n已获得奖励 rewards: {}\n插屏关闭 interstitials closed: {}",
                                 adRequests().rewardVideoAvailable() ? "可以请求 available" : "暂不可用 unavailable", m_rewards,
                                 m_closes);
    }
    if (auto* text = events.get()) {
        std::string lines;
        for (const std::string& line : m_events) lines += line + "\n";
        text->text = lines.empty() ? "（还没有回调 no callbacks yet）" : lines;
    }
}

void AdsDemo::watchVideo() {
    // Checked first so that a refusal shows up in the list; a provider may otherwise drop the
    // request without running the callback.
    if (!adRequests().rewardVideoAvailable()) {
        note("视频暂不可用 no video now");
        return;
    }
    note("请求激励视频 asked for a video");
    // The answer can arrive long after the request, so the callback holds a Ref instead of a bare
    // pointer. If the page has gone by then, get() gives null and nothing is counted.
    adRequests().requestRewardVideoAd([self = engine::Ref<AdsDemo>(this)] {
        if (AdsDemo* demo = self.get()) {
            ++demo->m_rewards;
            demo->note(fmt::format("奖励 +1 reward granted ({} in all)", demo->m_rewards));
        }
    });
}

void AdsDemo::showInterstitial() {
    // Noted before the request because a provider may answer inside the call, as
    // ImmediateAdRequests does; the other order would list the closing above the asking.
    note("请求插屏 asked for an interstitial");
    adRequests().requestNativeInterstitialAd([self = engine::Ref<AdsDemo>(this)] {
        if (AdsDemo* demo = self.get()) {
            ++demo->m_closes;
            demo->note("插屏已关闭 interstitial closed");
        }
    });
}

void AdsDemo::toggleBanner() {
    // The flag records what was last asked for, not whether the host really shows a banner.
    m_banner = !m_banner;
    if (m_banner) adRequests().showBanner(ad_positions::kBanner1);
    else adRequests().closeBanner(ad_positions::kBanner1);
    note(m_banner ? "横幅 banner on" : "横幅 banner off");
}

void AdsDemo::togglePatch() {
    m_patch = !m_patch;
    // No callback is passed, so the page is not told when the patch closes.
    if (m_patch) adRequests().requestWaterFallPatchAd(ad_positions::kPatch1, nullptr);
    else adRequests().closePatchAd(ad_positions::kPatch1);
    note(m_patch ? "贴片 patch on" : "贴片 patch off");
}

void AdsDemo::toggleFloatIcon() {
    m_icon = !m_icon;
    if (m_icon) adRequests().showFloatIcon();
    else adRequests().closeFloatIcon();
    note(m_icon ? "浮标 icon on" : "浮标 icon off");
}

// Both notices use the same request: type 0 is the privacy agreement and type 1 the age notice.
void AdsDemo::showPrivacy() { adRequests().showPrivacyDialog(0); }
void AdsDemo::showAgeNotice() { adRequests().showPrivacyDialog(1); }
void AdsDemo::showToast() { adRequests().showToast("这是宿主的提示 · a host toast"); }
void AdsDemo::quit() {
    note("退出 quit");
    adRequests().quit();
}

// --- the tour --------------------------------------------------------------------------------

void AdsTour::start() {
    // Step times count from here in unscaled time, so scaling or pausing game time does not shift
    // the tour.
    m_startedAt = engine().time().unscaledTime();
    // The demo is looked up at each press instead of being stored, and a step without a demo does
    // nothing.
    auto demo = [](AdsTour& tour) { return tour.engine().findObjectOfType<AdsDemo>(); };
    // Turns a button method into a step. The captures are copies because the steps run long after
    // start() has returned.
    auto press = [demo](void (AdsDemo::*button)()) {
        return [demo, button](AdsTour& tour) {
            if (AdsDemo* d = demo(tour)) (d->*button)();
        };
    };
    auto key = [](engine::Key k) { return [k](AdsTour& tour) { tour.pressKey(k); }; };
    // With the host's default delays: an ad fills 0.6 s after it is asked for, a video runs 5 s.
    m_steps = {
        {0.5, "banner, patch and icon", [press](AdsTour& t) {
             // press() only builds a callable; the trailing (t) runs it, so all three toggles
             // happen within this one step.
             press(&AdsDemo::toggleBanner)(t);
             press(&AdsDemo::togglePatch)(t);
             press(&AdsDemo::toggleFloatIcon)(t);
         }},
        {1.5, "a video", press(&AdsDemo::watchVideo)},
        {8.0, "Enter closes the watched video", key(engine::Key::Enter)},
        {9.0, "another video", press(&AdsDemo::watchVideo)},
        {10.0, "Esc closes it early", key(engine::Key::Escape)},
        {11.5, "an interstitial", press(&AdsDemo::showInterstitial)},
        {13.0, "Enter closes it", key(engine::Key::Enter)},
        {14.0, "a host toast", press(&AdsDemo::showToast)},
        {15.0, "the privacy agreement", press(&AdsDemo::showPrivacy)},
        {16.0, "Enter closes it", key(engine::Key::Enter)},
        {17.0, "quit", press(&AdsDemo::quit)},
        {18.0, "Esc stays in the game", key(engine::Key::Escape)},
        {19.0, "quit again", press(&AdsDemo::quit)},
        {20.0, "left picks leave", key(engine::Key::LeftArrow)},
        {20.5, "Enter leaves", key(engine::Key::Enter)},
    };
}

// Puts the key down and remembers it for update() to release. Only one key is remembered, so key
// steps must be at least a frame apart.
void AdsTour::pressKey(engine::Key key) {
    auto* input = engine().system<engine::Input>();
    if (!input) return;
    input->setKey(key, true);
    m_heldKey = key;
}

void AdsTour::update() {
    // A key is held for one frame, as a quick tap.
    if (m_heldKey != engine::Key::Unknown) {
        // The release comes before the steps below, so a key pressed by a step in this update
        // stays down until the next one.
        if (auto* input = engine().system<engine::Input>()) input->setKey(m_heldKey, false);
        m_heldKey = engine::Key::Unknown;
    }
    const double elapsed = engine().time().unscaledTime() - m_startedAt;
    // A loop, so that a long frame catches up: if elapsed jumps from 8.9 to 10.2, the steps at 9.0
    // and 10.0 both run, in that order. The list has to be sorted by time, since a step that is
    // not due holds back those after it.
    while (m_next < m_steps.size() && m_steps[m_next].at <= elapsed) {
        const Step& step = m_steps[m_next++];
        engine::log::info("AdsTour: {:.1f} s: {}", step.at, step.what);
        step.run(*this);
        if (m_next == m_steps.size()) engine::log::info("AdsTour: done");
    }
}

// --- the scene -------------------------------------------------------------------------------

void buildAdsDemo(engine::Scene& scene, bool tour) {
    const engine::Color white{1, 1, 1, 1};
    const engine::Color warm{1.0f, 0.85f, 0.66f, 1.0f};
    const engine::Color soft{0.73f, 0.78f, 1.0f, 1.0f};

    GameObject& view = scene.createObject("Main Camera");
    view.setTag(std::string(engine::kMainCameraTag));
    view.transform().setPosition({0.0f, 0.0f, -10.0f});
    view.addComponent<engine::Camera>().backgroundColor = {0.08f, 0.11f, 0.23f, 1.0f};

    GameObject& canvasObject = scene.createObject("Canvas");
    canvasObject.addComponent<engine::Canvas>();
    GameObject& backdrop = scene.createObject("Backdrop", &canvasObject);
    backdrop.addComponent<engine::RectTransform>().stretch();
    auto& backdropImage = backdrop.addComponent<engine::UiImage>();
    backdropImage.sprite = "ui_backdrop";
    // The backdrop fills the canvas, so it is kept out of hit tests and cannot take clicks meant
    // for the buttons.
    backdropImage.raycastTarget = false;

    label(scene, canvasObject, {0.5f, 1.0f}, {0, -160}, {900, 56}, "冰与火 · 广告演示", 40, white);
    label(scene, canvasObject, {0.5f, 1.0f}, {0, -204}, {900, 30}, "每个按钮向宿主要一种广告 · each button asks the host for one kind of ad",
          20, soft);

    GameObject& demoObject = scene.createObject("Ads demo", &canvasObject);
    AdsDemo& demo = demoObject.addComponent<AdsDemo>();
    if (tour) demoObject.addComponent<AdsTour>();

    auto card = [&](std::string name, float x, std::string heading) -> GameObject& {
        GameObject& panel = placed(scene, canvasObject, std::move(name), {0.0f, 0.0f}, {x, 104}, {540, 380});
        // With the pivot in the lower left corner, x is the card's left edge. The first card
        // covers 90 to 630 and the second starts at 650, which leaves a gap of 20.
        panel.getComponent<engine::RectTransform>()->pivot = {0.0f, 0.0f};
        auto& image = panel.addComponent<engine::UiImage>();
        image.sprite = "ui_panel";
        image.raycastTarget = false;
        // The heading's pivot is moved to its upper left corner, so that the offset 24, -16 is the
        // margin from the card's own upper left corner.
        label(scene, panel, {0.0f, 1.0f}, {24, -16}, {492, 40}, std::move(heading), 24, warm, engine::TextAnchor::UpperLeft)
            .gameObject()
            .getComponent<engine::RectTransform>()
            ->pivot = {0.0f, 1.0f};
        return panel;
    };
    GameObject& requests = card("Requests", 90, "请求 Requests");
    GameObject& answers = card("Answers", 650, "回调 Callbacks");

    struct ButtonRow {
        const char* text;
        const char* sprite;
        void (AdsDemo::*press)();
    };
    const ButtonRow buttons[] = {
        {"看视频 Video", "ui_button_ember", &AdsDemo::watchVideo},
        {"插屏 Interstitial", "ui_button_ember", &AdsDemo::showInterstitial},
        {"横幅 Banner", "ui_button_frost", &AdsDemo::toggleBanner},
        {"贴片 Patch", "ui_button_frost", &AdsDemo::togglePatch},
        {"浮标 Icon", "ui_button_frost", &AdsDemo::toggleFloatIcon},
        {"提示 Toast", "ui_button_stone", &AdsDemo::showToast},
        {"隐私协议 Privacy", "ui_button_stone", &AdsDemo::showPrivacy},
        {"适龄提示 Age", "ui_button_stone", &AdsDemo::showAgeNotice},
        {"退出 Quit", "ui_button_stone", &AdsDemo::quit},
        };
    // Fills two columns row by row, measured from the card's lower left corner. Button 3 gets
    // column 1 and row 1, so x = 24 + 252 = 276 and y = 262 - 62 = 200; button 8, the last, lands
    // at 24, 14.
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        const ButtonRow& row = buttons[i];
        float x = 24.0f + static_cast<float>(i % 2) * 252.0f;
        float y = 262.0f - static_cast<float>(i / 2) * 62.0f;
        GameObject& face = placed(scene, requests, row.text, {0.0f, 0.0f}, {x, y}, {240, 52});
        face.getComponent<engine::RectTransform>()->pivot = {0.0f, 0.0f};
        face.addComponent<engine::UiImage>().sprite = row.sprite;
        auto& button = face.addComponent<engine::Button>();
        // The button calls the method on this demo object, which sits under the same canvas.
        button.onClick.addListener(&demo, row.press);
        label(scene, face, {0.5f, 0.5f}, {0, 0}, {236, 48}, row.text, 21, white);
    }

    // The status text is 96 high from -66, so it ends at -162, and the event list starts just
    // below at -172. Changing one height means moving the other.
    engine::Text& status = label(scene, answers, {0.0f, 1.0f}, {24, -66}, {492, 96}, "", 20, white, engine::TextAnchor::UpperLeft);
    status.gameObject().getComponent<engine::RectTransform>()->pivot = {0.0f, 1.0f};
    status.lineSpacing = 1.15f;
    engine::Text& events = label(scene, answers, {0.0f, 1.0f}, {24, -172}, {492, 196}, "", 18, soft, engine::TextAnchor::UpperLeft);
    events.gameObject().getComponent<engine::RectTransform>()->pivot = {0.0f, 1.0f};
    // From here on update() has somewhere to write; before that it skips both texts.
    demo.status = &status;
    demo.events = &events;
}

// The two scenes differ only in whether AdsTour is added to the page.
void addAdsDemoScenes(engine::Engine& engine) {
    engine.addScene("AdsDemo", [](engine::Scene& scene, std::string&) {
        buildAdsDemo(scene, false);
        return true;
    });
    engine.addScene("AdsTour", [](engine::Scene& scene, std::string&) {
        buildAdsDemo(scene, true);
        return true;
    });
}

void registerAdsDemo(engine::ComponentRegistry& registry) {
    registry.add<AdsDemo>("AdsDemo")
        .operation("WatchVideo", &AdsDemo::watchVideo)
        .operation("ShowInterstitial", &AdsDemo::showInterstitial)
        .operation("ToggleBanner", &AdsDemo::toggleBanner)
        .operation("TogglePatch", &AdsDemo::togglePatch)
        .operation("ToggleFloatIcon", &AdsDemo::toggleFloatIcon)
        .operation("ShowPrivacy", &AdsDemo::showPrivacy)
        .operation("ShowAgeNotice", &AdsDemo::showAgeNotice)
        .operation("ShowToast", &AdsDemo::showToast)
        .operation("Quit", &AdsDemo::quit);
    // Before every other component, so that its key presses reach them in the same frame.
    registry.add<AdsTour>("AdsTour").order(-200);
}

}  // namespace game
