#include "game/session/level_solver.hpp"

#include "game/characters/character_controller.hpp"
#include "game/session/game_manager.hpp"

#include "engine/core/engine.hpp"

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
    GameManager* manager = GameManager::tryInstance();
    SwapButton* button = manager ? manager->btnSwap.get() : nullptr;
    if (!button) return;
    if (m_swapFramesLeft > 0) {
        button->press();
        --m_swapFramesLeft;
    } else {
        button->release();
    }
}

Character LevelSolverWorld::controlled() const {
    GameManager* manager = GameManager::tryInstance();
    return !manager || manager->fire ? Character::Fire : Character::Ice;
}

void LevelSolverWorld::pressSwap() {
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

}  // namespace game
