#pragma once
// The sign-in calendar's own objects, on the calendar panel's root (registered as
// "SignInPanel"): its day groups, claimed marks and double-claim button, for the home screen
// to lay out; and its buttons' handlers, which go to the live home screen. The calendar can
// so be one template instanced in the home scene, with the home screen pointing only at its
// root.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <vector>

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace game {

class SignInPanel : public engine::Component {
public:
    /// Per day, the claim group: child 0 the plain claim, child 1 the claim doubled by a video.
    std::vector<engine::Ref<engine::GameObject>> dayAwardButtons;
    /// Per day, the claimed mark.
    std::vector<engine::Ref<engine::GameObject>> dayGetAwardButtons;
    engine::Ref<engine::GameObject> doubleAwardButton;

    // Bound to the calendar's buttons; each does nothing without a home screen.
    void getAward(int day);
    void onDoubleAwardVideo();
    void hideDayAward();
};

void registerSignInPanel(engine::ComponentRegistry& registry);

}  // namespace game
