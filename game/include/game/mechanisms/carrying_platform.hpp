#pragma once
// A platform that carries whatever lands on it: a body that touches it becomes its child and
// moves with it, and is let go to the top of the scene when the contact ends. The platform's
// own motion comes from elsewhere (an animation, a shuttle).
//
// Static colliders are never taken (they are the level, not riders), and a rider that has
// meanwhile been taken by another platform is left there.
#include "engine/core/component.hpp"

namespace engine {
class GameObject;
}

namespace game {

class CarryingPlatform final : public engine::Component {
public:
    void onCollisionEnter(const engine::Collision2D& collision) override;
    void onCollisionExit(const engine::Collision2D& collision) override;

private:
    static engine::GameObject* riderOf(const engine::Collision2D& collision);
};

}  // namespace game
