#pragma once
// Fills one page of the level grid with copies of the grid button for its levels, named "lv<N>", laid out in rows of `columns` centred on the page.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace game {

class CreateLevel : public engine::Component {
public:
    // Scene settings.
    /// The grid button to copy (usually kept inactive); it carries a selectLevel.
    engine::Ref<engine::GameObject> levelButton;
    /// The first and last level of the page ("start" and "end" in scene files).
    int startLevel = 1;
    int endLevel = 10;
    int columns = 5;
    /// Canvas units from one button's centre to the next.
    engine::Vec2 spacing{150.0f, 150.0f};
    /// Builds the page when the object is created, unless it was built already.
    bool createOnAwake = true;

    void awake() override;
    /// Adds the copies for startLevel..endLevel; a range reaching outside the levels is cut
    /// to the levels there are, with a warning.
    void create();
    int createdCount() const { return m_created; }

private:
    int m_created = 0;
};

void registerCreateLevel(engine::ComponentRegistry& registry);

}  // namespace game
