#pragma once
// Stars of a level from its star-worth pickups (keys and coins): a third of them earns one
// star, two thirds two, all three. Each pickup counts once, however often it is enabled or
// taken; a level without star-worth pickups stays at 0 stars.
#include <set>

namespace game {

class StarCounter {
public:
    /// A star-worth pickup exists (it calls this when it becomes active); `pickup` identifies it.
    void addPickup(const void* pickup);
    /// A pickup was taken. Returns true when it counted (a known pickup, taken for the first time).
    bool take(const void* pickup);

    int stars() const { return m_stars; }
    int pickups() const { return static_cast<int>(m_pickups.size()); }
    int taken() const { return static_cast<int>(m_taken.size()); }
    /// taken / pickups, 0 with no pickups.
    float fraction() const;

private:
    std::set<const void*> m_pickups;
    std::set<const void*> m_taken;
    int m_stars = 0;
};

}  // namespace game
