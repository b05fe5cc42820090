/*
 * Puts a world map on a headless screen so that a test can drive it and read back the result. The
 * constructor resets the shared level, page and read-panel state and builds the three pages. A
 * test then calls `buildMap`, may still change fields through the returned pointers while the tree
 * is inactive, and calls `open` to activate it and run a frame. From there it steps frames and
 * looks at positions, shown parts, page panels and the recorded ad calls. `root` holds the latest
 * map built, so `open` acts on that one.
 */
#pragma once
// A headless UI with a save store in memory, a page switcher with the home, ready and refill
// pages, an ad system that records what it was asked, and a builder for world maps of any
// shape: a full-screen scroll view whose content holds biomes of 1280x720 with their buttons
// in a row.
#include "engine/ui/ui_fixture.hpp"

#include "game/core/ui_manager.hpp"
#include "game/game_components.hpp"
#include "game/meta/map_controller.hpp"
#include "game/services/ad_requests.hpp"
#include "game/session/game_config.hpp"

#include "engine/store/key_value_store.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/text.hpp"
#include "packages/mapmaker/map_maker.hpp"
#include "packages/package_components.hpp"

#include <memory>
#include <string>
#include <vector>

namespace game::testing {

// Callbacks run inside the request, right after it is logged, so a test sees their effect without
// stepping a frame. A reward request therefore counts as watched at once.
class RecordingAds final : public AdRequests {
public:
    // One text per logged request, in call order, such as "interstitial 2" or "close patch 10001".
    std::vector<std::string> calls;

    void requestRewardVideoAd(Callback onComplete) override {
        calls.push_back("reward");
        if (onComplete) onComplete();
    }
    void requestNativeInterstitialAd(Callback onClose, int variant) override {
        calls.push_back("interstitial " + std::to_string(variant));
        if (onClose) onClose();
    }
    void requestWaterFallPatchAd(int position, Callback onClose) override {
        calls.push_back("patch " + std::to_string(position));
        if (onClose) onClose();
    }
    void closePatchAd(int position) override { calls.push_back("close patch " + std::to_string(position)); }
    void showBanner(int position) override { calls.push_back("banner " + std::to_string(position)); }
    void closeBanner(int position) override { calls.push_back("close banner " + std::to_string(position)); }
    // Float icon requests leave no entry, so they do not disturb a comparison of `calls`.
    void showFloatIcon() override {}
    void closeFloatIcon() override {}
    bool rewardVideoAvailable() const override { return true; }
};

// Plain pointers into objects the engine owns: they are valid only while the map exists. `view`
// stays null for a map built without a scroll view.
struct MapParts {
    MapController* map = nullptr;
    packages::MapMaker* maker = nullptr;
    engine::ScrollRect* view = nullptr;
    engine::RectTransform* content = nullptr;
    std::vector<packages::LevelButton*> buttons;  // in play order
};

class WorldMapFixture : public engine::testing::UiFixture {
protected:
    static constexpr float kBiomeWidth = 1280.0f;
    static constexpr float kBiomeHeight = 720.0f;

    WorldMapFixture() {
        packages::registerPackageComponents(engine.registry());
        registerGameComponents(engine.registry());
        engine.setStore(store.get());
        installAdRequests(&ads);
        // These are statics and would otherwise carry over from the test that ran before.
        MapController::currentLevel = 1;
        MapController::topPassedLevel = 0;
        setReadPanel(true);
        UIManager::pageOpen.clear();

        // The parent stays inactive until the page list is filled in, so the manager is complete
        // when the last line of the constructor activates it.
        engine::GameObject& pagesObject = engine.createObject("Pages");
        pagesObject.setActive(false);
        for (const char* name : {"Home", "Ready", "Refill"}) {
            panels.push_back(&engine.createObject(name, &pagesObject).addComponent<UIPanel>());
        }
        pages = &pagesObject.addComponent<UIManager>();
        pages->pages = {{"HomePage", {panels[0]}, {}, true, "-"},
                        {"ReadyPage", {panels[1]}, {}, false, "-"},
                        {"RefillPage", {panels[2]}, {}, false, "-"}};
        pagesObject.setActive(true);
    }
    // `ads` is a member of this fixture, so the global pointer to it has to be cleared before it
    // dies.
    ~WorldMapFixture() override { installAdRequests(nullptr); }

    /// A map of biomes holding `sizes[i]` buttons each, listed as a map maker lists them (a
    /// vertical map top first). Built inactive; `open()` activates it and runs its start.
    MapParts buildMap(const std::vector<int>& sizes, packages::MapType type, bool withScrollView = true) {
        MapParts parts;
        const int n = static_cast<int>(sizes.size());
        const bool horizontal = type == packages::MapType::Horizontal;
        root = &element("Map view", {0, 0, 1280, 720});
        root->setActive(false);
        if (withScrollView) {
            parts.view = &root->addComponent<engine::ScrollRect>();
            parts.view->horizontal = horizontal;
            parts.view->vertical = !horizontal;
            root->addComponent<engine::RectMask>();
        }
        // The content spans the biomes end to end along the scroll axis: three biomes give
        // 3840x720 on a horizontal map and 1280x2160 on a vertical one.
        engine::GameObject& content = element("Map", {0, 0, horizontal ? kBiomeWidth * n : kBiomeWidth,
                                                      horizontal ? kBiomeHeight : kBiomeHeight * n},
                                              root);
        parts.content = content.getComponent<engine::RectTransform>();
        if (parts.view) parts.view->content = parts.content;
        parts.maker = &content.addComponent<packages::MapMaker>();
        parts.maker->mapType = type;
        std::vector<std::vector<packages::LevelButton*>> byBiome;
        for (int b = 0; b < n; ++b) {
            const float x = horizontal ? kBiomeWidth * b : 0.0f;
            // The first biome listed gets the highest y. With three biomes, b = 0, 1, 2 lie at y =
            // 1440, 720, 0.
            const float y = horizontal ? 0.0f : kBiomeHeight * (n - 1 - b);
            engine::GameObject& biomeObject = element("Biome " + std::to_string(b), {x, y, kBiomeWidth, kBiomeHeight}, &content);
            auto& biome = biomeObject.addComponent<packages::Biome>();
            byBiome.emplace_back();
            const int size = sizes[static_cast<std::size_t>(b)];
            for (int k = 0; k < size; ++k) {
                // Spreads the buttons over the biome's width: five give a step of 236 and left
                // edges at 60, 296, 532, 768 and 1004. From 20 buttons on, the step is smaller
                // than the 60 pixel face and neighbours overlap.
                const float step = (kBiomeWidth - 100.0f) / static_cast<float>(std::max(size, 1));
                byBiome.back().push_back(&levelButton(biomeObject, {60.0f + step * k, 330.0f}));
                biome.levelButtons.push_back(byBiome.back().back());
            }
            parts.maker->biomes.push_back(&biome);
        }
        // Play starts at the bottom of a vertical map, so its biomes are joined in reverse.
        // Vertical sizes {2, 3, 4} put the four buttons of the last biome first.
        for (int b = 0; b < n; ++b) {
            const auto& biome = byBiome[static_cast<std::size_t>(horizontal ? b : n - 1 - b)];
            parts.buttons.insert(parts.buttons.end(), biome.begin(), biome.end());
        }
        // Added last, when the map maker beside it already lists its biomes and buttons.
        parts.map = &content.addComponent<MapController>();
        return parts;
    }

    packages::LevelButton& levelButton(engine::GameObject& biome, engine::Vec2 at) {
        engine::Button& face = button("Level", {at.x, at.y, 60, 60}, &biome);
        auto& level = face.gameObject().addComponent<packages::LevelButton>();
        auto part = [&](const char* name) { return &element(name, {0, 0, 20, 20}, &face.gameObject()); };
        level.leftStar = part("Left star");
        level.middleStar = part("Middle star");
        level.rightStar = part("Right star");
        level.lockObject = part("Lock");
        level.activeMark = part("Active");
        level.numberText = &part("Number")->addComponent<engine::Text>();
        return level;
    }

    /// Activates the map and runs its first frame (its start).
    void open() {
        root->setActive(true);
        frame();
    }
    // Runs whole frames, so a part of a frame counts as a full one: 0.01 seconds still steps once.
    void runSeconds(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) frame();
    }

    // Looks at the part's own flag, not at its parents: a part switched on under an inactive map
    // still counts as shown. An empty reference counts as hidden.
    bool shown(const engine::Ref<engine::GameObject>& part) const { return part && part->activeSelf(); }
    bool panelShown(int index) const { return panels[static_cast<std::size_t>(index)]->gameObject().activeSelf(); }

    /// The button's centre in screen pixels.
    static engine::Vec2 centreOf(const engine::GameObject& object) {
        engine::Rect rect = engine::placementOf(object).screenRect();
        return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    }
    // Judges by the centre alone, with the screen edges included, so a button that is almost half
    // cut off still counts as on screen.
    static bool onScreen(const engine::GameObject& object) {
        engine::Vec2 c = centreOf(object);
        return c.x >= 0.0f && c.x <= 1280.0f && c.y >= 0.0f && c.y <= 720.0f;
    }

    // Declared before `config`, which is built from the store and refers to it. Reversing the two
    // would read a null pointer.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    GameConfig config{*store};
    RecordingAds ads;
    UIManager* pages = nullptr;
    std::vector<UIPanel*> panels;  // home, ready, refill
    engine::GameObject* root = nullptr;
};

}  // namespace game::testing
