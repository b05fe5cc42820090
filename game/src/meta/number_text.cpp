/*
 * Shortens numbers for display, as millions, billions or "99+".
 */
#include "game/meta/number_text.hpp"

#include "engine/core/text_format.hpp"

namespace game {

// Both limits are exclusive: 999999 stays plain, and exactly 1000000000 still uses the millions
// format.
std::string toKMB(float number) {
    if (number > 1000000000.0f || number < -1000000000.0f) return engine::formatNumber(number, "0,,,.###B");
    if (number > 999999.0f || number < -999999.0f) return engine::formatNumber(number, "0,,.##M");
    return engine::generalText(number);
}

std::string toPlus(int number) {
    return number >= 100 ? std::string("99+") : std::to_string(number);
}

}  // namespace game
