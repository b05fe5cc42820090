/*
 * Plays a level at random: it moves, jumps, swaps characters, taps keys and clicks buttons, and
 * loads the level again after staying away from it too long. One update() is one frame of
 * decisions; the joystick is driven directly, while swaps, keys and clicks go through
 * LevelSolverWorld, which spreads them over later frames. All draws come from m_random, seeded in
 * the constructor, and the counters record what was requested.
 */
#include "game/session/monkey_player.hpp"

#include "packages/joystick/virtual_joystick.hpp"

#include "engine/core/engine.hpp"
#include "engine/ui/button.hpp"

#include <array>
#include <string_view>
#include <vector>

namespace game {

namespace {

// Keys a player reaches for in menus and play: pause, back, and the menu keys.
constexpr std::array<std::string_view, 8> kKeys{"P", "Escape", "Enter", "Space", "Up", "Down", "Left", "Right"};

}  // namespace

MonkeyPlayer::MonkeyPlayer(engine::Engine& engine, LevelSolverWorld& world, packages::VirtualJoystick& joystick,
                           std::uint64_t seed, std::string level)
    : m_engine(&engine), m_world(&world), m_joystick(&joystick), m_random(seed), m_level(std::move(level)) {}

bool MonkeyPlayer::chance(double probability) {
    return std::bernoulli_distribution(probability)(m_random);
}

void MonkeyPlayer::update() {
    // Frames away must be consecutive: a single frame back in the level resets the count. This
    // leaves time to wander through menus before the level is loaded again. A level the engine
    // does not have is never loaded.
    if (m_engine->activeScene().name() != m_level && m_engine->hasScene(m_level)) {
        if (++m_framesAway >= kFramesAwayBeforeReturn) {
            m_framesAway = 0;
            ++m_returns;
            m_engine->loadScene(m_level);
        }
    } else {
        m_framesAway = 0;
    }

    // Movement comes in stretches of held direction, as from a thumb on a stick.
    if (m_moveFramesLeft-- <= 0) {
        m_moveFramesLeft = std::uniform_int_distribution<int>(5, 90)(m_random);
        // Full left and full right are listed twice, so 4 of 7 draws are full tilt and 1 of 7
        // stands still.
        const float directions[] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 1.0f, -1.0f};
        m_joystick->setScriptedAxis(packages::Axis::Horizontal,
                                    directions[std::uniform_int_distribution<int>(0, 6)(m_random)]);
    }
    // No new jump is drawn while one is held; a draw of 1 is released on the very next update.
    if (m_jumpFramesLeft > 0) {
        if (--m_jumpFramesLeft == 0) m_joystick->setScriptedAxis(packages::Axis::Jump, 0.0f);
    } else if (chance(0.04)) {
        m_jumpFramesLeft = std::uniform_int_distribution<int>(1, 20)(m_random);
        m_joystick->setScriptedAxis(packages::Axis::Jump, 1.0f);
    }
    if (chance(0.01)) {
        m_world->pressSwap();
        ++m_swaps;
    }
    // The key is drawn only if the chance comes up, and counted only if the tap was accepted.
    if (chance(0.004) &&
        m_world->tapKey(kKeys[std::uniform_int_distribution<std::size_t>(0, kKeys.size() - 1)(m_random)])) {
        ++m_keyTaps;
    }
    if (chance(0.01)) clickSomeButton();
}

void MonkeyPlayer::clickSomeButton() {
    std::vector<std::string> names;
    for (engine::Button* button : m_engine->findObjectsOfType<engine::Button>()) {
        if (button->isActiveAndEnabled() && button->isInteractable()) names.push_back(button->gameObject().name());
    }
    if (names.empty()) return;
    // The draw is over names, so a name shared by three buttons is three times as likely, though
    // clickButton() then picks the first usable one.
    if (m_world->clickButton(names[std::uniform_int_distribution<std::size_t>(0, names.size() - 1)(m_random)])) {
        ++m_clicks;
    }
}

}  // namespace game
