/*
 * Holds the object at the position it had when awake ran.
 */
#include "game/mechanisms/fan_pin.hpp"

#include "engine/core/game_object.hpp"

namespace game {

void FanPin::awake() { temp = transform().position(); }

void FanPin::update() { transform().setPosition(temp); }

}  // namespace game
