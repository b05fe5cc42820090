// The level template's user interface as shipped: every button reaches an operation that
// exists, play buttons stay out of keyboard focus while page buttons take it, and the pages
// open and close with their clips.
#include "game/core/ui_manager.hpp"
#include "game/game_components.hpp"
#include "game/session/game_manager.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/engine_components.hpp"
#include "engine/io/resources.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "packages/package_components.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

// Loads the level template through the scene file loader with the engine, package and game
// components registered. The first test inspects the loaded template itself; the second
// instantiates a copy and works the pages through GameManager.
class LevelTemplate : public ::testing::Test {
protected:
    LevelTemplate() : resources(*engine::Resources::locateRoot(std::nullopt, "/nonexistent")) {
        engine.setStore(store.get());
        engine.setResources(&resources);
        // The component types are registered before the loader runs, because the template's
        // components are looked up by type while it loads.
        engine::registerEngineComponents(engine.registry());
        packages::registerPackageComponents(engine.registry());
        registerGameComponents(engine.registry());
        engine.addSystem<engine::AnimationSystem>(resources);
        engine::SceneFileLoader loader(engine, resources);
        std::string error;
        // A fatal assertion cannot be used in a constructor, so a failed load is only recorded
        // here and each test checks the pointer again before using it.
        level = loader.prefab("Level", error);
        EXPECT_NE(level, nullptr) << error;
    }

    // Depth first, root excluded: a match inside an earlier child wins over a later direct child
    // of the same name. Returns null when nothing matches.
    static engine::GameObject* find(const engine::GameObject& root, std::string_view name) {
        for (engine::Transform* child : root.transform().children()) {
            if (child->gameObject().name() == name) return &child->gameObject();
            if (engine::GameObject* below = find(child->gameObject(), name)) return below;
        }
        return nullptr;
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    engine::Resources resources;
    const engine::GameObject* level = nullptr;
};

TEST_F(LevelTemplate, EveryButtonReachesAnOperationAndOnlyPageButtonsTakeFocus) {
    ASSERT_NE(level, nullptr);
    engine::GameObject* hud = find(*level, "HUD");
    ASSERT_NE(hud, nullptr);
    int buttons = 0;
    for (engine::Button* button : level->getComponentsInChildren<engine::Button>(true)) {
        SCOPED_TRACE(button->gameObject().name());
        ++buttons;
        // A button counts as part of the HUD when the panel found up its parents is the HUD's own.
        bool onHud = button->gameObject().getComponentInParent<UIPanel>() == hud->getComponent<UIPanel>();
        EXPECT_EQ(button->navigation, onHud ? engine::NavigationMode::None : engine::NavigationMode::Automatic);
        for (const auto* event : {&button->onClick.bindings, &button->onPress.bindings, &button->onRelease.bindings}) {
            for (const engine::UiBinding& binding : *event) {
                SCOPED_TRACE(binding.operation);
                ASSERT_TRUE(binding.target);
                bool found = false;
                // One component on the target that knows the operation is enough; components
                // without type information are passed over.
                for (const auto& component : binding.target->components()) {
                    found = found || (component->type() && component->type()->findOperation(binding.operation));
                }
                EXPECT_TRUE(found);
            }
        }
    }
    // A loop over no buttons would pass every check above, so a template that loads with too few
    // must fail here.
    EXPECT_GE(buttons, 17);
}

TEST_F(LevelTemplate, PagesOpenAndCloseWithTheirClipsWhilePaused) {
    ASSERT_NE(level, nullptr);
    // The open page's name is static and outlives an engine, so a page left by an earlier test is
    // cleared before the copy starts.
    UIManager::pageOpen.clear();
    engine::GameObject* copy = engine.instantiate(*level);
    ASSERT_NE(copy, nullptr);
    engine.step();
    engine::GameObject* hud = find(*copy, "HUD");
    engine::GameObject* paused = find(*copy, "Paused");
    ASSERT_TRUE(hud && paused);
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_FALSE(paused->activeSelf());  // hidden at once at the start, clip and all

    GameManager* manager = GameManager::tryInstance();
    ASSERT_NE(manager, nullptr);
    manager->btnPause();
    engine.runFrames(30);  // the show clip runs although the time scale is 0
    EXPECT_TRUE(paused->activeSelf());
    engine::GameObject* card = find(*paused, "Card");
    ASSERT_NE(card, nullptr);
    // Half a second of frames must be enough for the clip to bring the card to full size.
    EXPECT_NEAR(card->transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_TRUE(hud->activeSelf());  // the pause page leaves the HUD under it

    manager->btnResume();
    // The page must stay active while its hide clip plays; switching it off at once would cut the
    // clip.
    EXPECT_TRUE(paused->activeSelf());  // hiding
    engine.runFrames(30);
    EXPECT_FALSE(paused->activeSelf());
    manager->btnPause();  // and it opens again
    engine.runFrames(30);
    EXPECT_TRUE(paused->activeSelf());
}

}  // namespace
}  // namespace game
