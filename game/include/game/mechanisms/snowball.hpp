#pragma once
// A snowball. In the hand it neither moves nor touches anything (its own component and its
// circle collider are off until the snowman throws it); thrown, it flies straight at `index`
// units per second and is removed by the first trigger contact with anything not tagged
// "Ground". What it does to a character is that character's own contact rule.
#include "engine/core/component.hpp"

#include <vector>

namespace game {

class Snowball final : public engine::Component {
public:
    /// Horizontal speed in world units per second; the sign gives the direction.
    float index = 3.0f;
    /// Seconds of flight after which a ball that hit nothing is removed (walls tagged
    /// "Ground" do not stop it, so it would fly on for ever); 0 or less keeps it flying.
    float lifetime = 10.0f;

    /// Seconds flown since the throw.
    float flightTime() const { return m_flightTime; }

    void awake() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider2D& other) override;

private:
    void remove();

    std::vector<engine::Collider2D*> m_touching;  // kept between steps: no allocation per step
    float m_flightTime = 0.0f;
    bool m_removed = false;
};

}  // namespace game
