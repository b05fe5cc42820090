#pragma once
// A section of a world map with its own art, holding its level buttons in play order.
#include "packages/mapmaker/level_button.hpp"

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <vector>

namespace packages {

class Biome : public engine::Component {
public:
    /// In the order the levels are played; an entry may be empty (a button removed).
    std::vector<engine::Ref<LevelButton>> levelButtons;
};

}  // namespace packages
