/*
 * Walks a first-time player through a row of hints, moving on as each expected action is seen.
 * Setup finds the swap and jump controls, start hides them while the tutorial is running, and
 * update polls the joystick, the two characters' keys and the swap button to advance. The endstep
 * flags latch each step so that it fires once, and the hidden swap and jump controls come back
 * along the way.
 */
#include "game/session/tutorial.hpp"

#include "game/characters/character_controller.hpp"
#include "game/meta/home_keys.hpp"
#include "game/session/game_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/store/key_value_store.hpp"
#include "packages/joystick/virtual_joystick.hpp"

namespace game {

namespace {

constexpr int kRunning = 1;

engine::GameObject* findAnywhere(engine::Engine& engine, std::string_view name) {
    engine::GameObject* found = engine.activeScene().find(name, true);
    if (!found) engine::log::warn("Tutorial01: no object '{}' in the level", name);
    return found;
}

}  // namespace

void Tutorial::awake() {
    // The hints come with the first level's map; the controls they reveal belong to the
    // level template and are found there.
    if (!buttonSwap) {
        // A reference that is already set is kept; otherwise the manager's button is tried before
        // a search by type.
        if (GameManager* manager = GameManager::tryInstance()) buttonSwap = manager->btnSwap;
        if (!buttonSwap) buttonSwap = engine().findObjectOfType<SwapButton>(true);
    }
    if (!buttonSwapView) buttonSwapView = findAnywhere(engine(), "Swap button");
    if (!buttonW) buttonW = findAnywhere(engine(), "Jump button");
    // A wrong count only warns, since showStep skips an index outside the list.
    if (step.size() != kSteps) engine::log::warn("Tutorial01: {} hints instead of {}", step.size(), kSteps);
}

bool Tutorial::running() {
    // A store without this key reads as running, so a new player gets the tutorial.
    return engine().store().getInt(home_keys::kTutorial, kRunning) == kRunning;
}

void Tutorial::show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->setActive(shown);
}

void Tutorial::showStep(int index, bool shown) {
    if (index >= 0 && static_cast<std::size_t>(index) < step.size()) show(step[static_cast<std::size_t>(index)], shown);
}

void Tutorial::showSwap(bool shown) {
    if (buttonSwap) buttonSwap->gameObject().setActive(shown);
    show(buttonSwapView, shown);
}

void Tutorial::start() {
    endstep1 = endstep2 = endstep3 = endstep4 = endstep5 = false;
    const bool first = running();
    // Hints after the first start hidden in either case, while the first depends on the stored
    // state. Once the tutorial is over, no hint shows and the controls are visible from the start.
    for (int i = 1; i < kSteps; ++i) showStep(i, false);
    showStep(0, first);
    showSwap(!first);
    show(buttonW, !first);
    for (const engine::Ref<engine::GameObject>& object : hideObjs) show(object, !first);
}

void Tutorial::update() {
    if (!running()) return;
    packages::VirtualJoystick& joystick = packages::VirtualJoystick::of(engine());
    const FireController* fire = FireController::tryInstance();
    const IceController* ice = IceController::tryInstance();
    const bool fireKey = fire && fire->hasKey;
    const bool iceKey = ice && ice->hasKey;

    if (joystick.axis(packages::Axis::Horizontal) != 0.0f && !endstep1) {
        showStep(0, false);
        showStep(1, true);
        endstep1 = true;
    }
    // A key held by either character is enough here, while the last step needs both.
    if ((fireKey || iceKey) && !endstep2) {
        showStep(1, false);
        showStep(2, true);
        endstep2 = true;
        showSwap(true);
    }
    const ButtonState swap = buttonSwap ? buttonSwap->currentState() : ButtonState::None;
    // Held counts as well as pressed down, so a press that began before this step opened is still
    // accepted. endstep2 may have been set just above, so both steps can pass in one frame.
    if ((swap == ButtonState::Held || swap == ButtonState::PressedDown) && !endstep3 && endstep2) {
        showStep(2, false);
        showStep(3, true);
        endstep3 = true;
        show(buttonW, true);
    }
    if (joystick.axis(packages::Axis::Jump) >= 1.0f && !endstep4 && endstep3) {
        showStep(3, false);
        showStep(4, true);
        endstep4 = true;
    }
    if (fireKey && iceKey && !endstep5) {
        showStep(4, false);
        showStep(5, true);
        endstep5 = true;
    }
}

void registerTutorial(engine::ComponentRegistry& registry) {
    registry.add<Tutorial>("Tutorial01")
        .field("step", &Tutorial::step)
        .field("buttonSwap", &Tutorial::buttonSwap)
        .field("buttonSwapView", &Tutorial::buttonSwapView)
        .field("buttonW", &Tutorial::buttonW)
        .field("hideObjs", &Tutorial::hideObjs)
        .field("endstep1", &Tutorial::endstep1)
        .field("endstep2", &Tutorial::endstep2)
        .field("endstep3", &Tutorial::endstep3)
        .field("endstep4", &Tutorial::endstep4)
        .field("endstep5", &Tutorial::endstep5);
}

}  // namespace game
