/*
 * Connects a scripted or random player to the running game. The queries read the character
 * controllers, the game manager, the UI manager and the engine, and fall back to a neutral value
 * while one of the game's instances is absent. pressSwap(), clickButton() and tapKey() only record
 * a request and a frame count; frame() turns these into input step by step, so it has to run once
 * per frame for a press to begin and end.
 */
#include "game/session/level_solver.hpp"

#include "game/characters/character_controller.hpp"
#include "game/core/event_bus.hpp"
#include "game/core/ui_manager.hpp"
#include "game/session/game_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

namespace {

CharacterController* characterOf(Character who) {
    if (who == Character::Fire) return FireController::tryInstance();
    return IceController::tryInstance();
}

// A press must last into a second frame to read Held, which is what swaps.
constexpr int kSwapPressFrames = 2;

}  // namespace

void LevelSolverWorld::frame() {
    // A click takes two calls: the button goes down while the count is 2 and up when it is 1. The
    // position is set both times so that press and release land on the same spot.
    if (m_clickFramesLeft > 0) {
        engine::Input& input = engine::Input::of(*m_engine);
        input.setMousePosition(m_clickAt);
        input.setMouseButton(engine::MouseButton::Left, m_clickFramesLeft == 2);
        --m_clickFramesLeft;
    }
    // Keys follow the same pattern: down on the first call, up on the second.
    if (m_keyFramesLeft > 0) {
        engine::Input::of(*m_engine).setKey(static_cast<engine::Key>(m_key), m_keyFramesLeft == 2);
        --m_keyFramesLeft;
    }
    GameManager* manager = GameManager::tryInstance();
    SwapButton* button = manager ? manager->btnSwap.get() : nullptr;
    if (!button) return;
    if (m_swapFramesLeft > 0) {
        button->press();
        --m_swapFramesLeft;
    } else {
        // Runs on each frame without a pending swap, which ends the press once its frames are used
        // up.
        button->release();
    }
}

Character LevelSolverWorld::controlled() const {
    GameManager* manager = GameManager::tryInstance();
    // Without a manager the answer is Fire, so callers always have a character to ask about.
    return !manager || manager->fire ? Character::Fire : Character::Ice;
}

void LevelSolverWorld::pressSwap() {
    // Sets the count rather than adding to it, so a second request during a press extends that
    // press and does not queue another.
    m_swapFramesLeft = kSwapPressFrames;
}

float LevelSolverWorld::x(Character character) const {
    CharacterController* controller = characterOf(character);
    return controller ? controller->transform().position().x : 0.0f;
}

float LevelSolverWorld::y(Character character) const {
    CharacterController* controller = characterOf(character);
    return controller ? controller->transform().position().y : 0.0f;
}

// An absent character counts as not grounded, so a wait for the ground goes on until the character
// exists.
bool LevelSolverWorld::grounded(Character character) const {
    CharacterController* controller = characterOf(character);
    return controller && controller->grounded;
}

bool LevelSolverWorld::won() const {
    GameManager* manager = GameManager::tryInstance();
    return manager && manager->win();
}

int LevelSolverWorld::stars() const {
    GameManager* manager = GameManager::tryInstance();
    return manager ? manager->stars() : 0;
}

double LevelSolverWorld::time() const {
    return m_engine->time().time();
}

// True means that the click was accepted, not that it has happened; frame() performs it. False
// covers both a click still in progress and no usable button of that name, so a caller can simply
// try again next frame. Where several buttons share the name, the first usable one is taken.
bool LevelSolverWorld::clickButton(std::string_view name) {
    if (m_clickFramesLeft > 0) return false;
    for (engine::Button* button : m_engine->findObjectsOfType<engine::Button>()) {
        if (button->gameObject().name() != name || !button->isActiveAndEnabled() || !button->isInteractable()) continue;
        auto* rect = button->getComponent<engine::RectTransform>();
        if (!rect) continue;
        // The front end hands the UI mouse positions on the logical screen (y up), as here.
        m_clickAt = rect->screenPoint({0.5f, 0.5f});
        m_clickFramesLeft = 2;
        return true;
    }
    return false;
}

// Returns false for an unknown name as well as while an earlier tap is still running; only the
// second is worth retrying.
bool LevelSolverWorld::tapKey(std::string_view name) {
    if (m_keyFramesLeft > 0) return false;
    using engine::Key;
    static constexpr std::pair<std::string_view, Key> kKeys[] = {
        {"Up", Key::UpArrow}, {"Down", Key::DownArrow}, {"Left", Key::LeftArrow}, {"Right", Key::RightArrow},
        {"Enter", Key::Enter}, {"Space", Key::Space}, {"P", Key::P}, {"Escape", Key::Escape}};
    for (const auto& [keyName, key] : kKeys) {
        if (keyName != name) continue;
        m_key = static_cast<int>(key);
        m_keyFramesLeft = 2;
        return true;
    }
    return false;
}

std::string LevelSolverWorld::page() const {
    UIManager* ui = UIManager::tryInstance();
    return ui ? ui->currentPage() : std::string();
}

std::string LevelSolverWorld::scene() const {
    return m_engine->activeScene().name();
}

double LevelSolverWorld::realTime() const {
    return m_engine->time().unscaledTime();
}

// Returns false when the engine has no store. The event goes out after the write, so listeners
// that read the store on UpdateCoin find the new value.
bool LevelSolverWorld::setSaved(std::string_view key, int value) {
    if (!m_engine->hasStore()) return false;
    m_engine->store().setInt(key, value);
    m_engine->store().flush();
    EventBus::instance().post(EventId::UpdateCoin, nullptr);
    return true;
}

}  // namespace game
