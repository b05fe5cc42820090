/*
 * Puts the object back at point on every update.
 */
#include "game/mechanisms/fixed_pin.hpp"

#include "engine/core/game_object.hpp"

namespace game {

void FixedPin::update() { transform().setPosition(point); }

}  // namespace game
