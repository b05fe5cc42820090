#pragma once
// The home screen's settings popup: opened and closed with the click sound.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace game {

class SettingStartGame : public engine::Component {
public:
    engine::Ref<engine::GameObject> popSetting;

    void setting();
    void btnXSetting();

private:
    void show(bool visible);
};

void registerSettingStartGame(engine::ComponentRegistry& registry);

}  // namespace game
