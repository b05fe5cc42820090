/*
 * Awards up to three stars by the share of registered pickups that have been taken, so pickups
 * must be registered before they can count.
 */
#include "game/session/star_counter.hpp"

namespace game {

void StarCounter::addPickup(const void* pickup) {
    m_pickups.insert(pickup);
}

float StarCounter::fraction() const {
    return m_pickups.empty() ? 0.0f : static_cast<float>(m_taken.size()) / static_cast<float>(m_pickups.size());
}

bool StarCounter::take(const void* pickup) {
    // An unregistered pickup or a repeat take returns false and leaves the rating unchanged.
    if (!m_pickups.contains(pickup) || !m_taken.insert(pickup).second) return false;
    // The thresholds compare in double precision: 1 of 3 reaches 0.3333, 2 of 3 reaches 0.6666.
    double percent = static_cast<double>(fraction());
    if (percent >= 1.0) m_stars = 3;
    else if (percent >= 0.6666) m_stars = 2;
    else if (percent >= 0.3333) m_stars = 1;
    return true;
}

}  // namespace game
