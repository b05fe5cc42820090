#pragma once
// Chains that grow or shrink while their head is away from its rest. A chain hangs from its
// object's position: its picture's pivot sits there and its capsule collider reaches down from
// there. All chains of a scene share one run flag: the head leaving a "pos" object starts them,
// touching one stops them, and the first chain to reach its limit stops them all. Steps are per
// frame, not scaled by time.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class CapsuleCollider2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Chain final : public engine::Component {
public:
    static constexpr float kPictureStep = 0.01f;   // picture height per frame
    static constexpr float kColliderStep = 0.02f;  // collider height per frame
    static constexpr float kShortestPicture = 0.35f;
    static constexpr float kLongestPicture = 5.0f;
    static constexpr float kShortestCollider = 1.0f;
    static constexpr float kLongestCollider = 8.2f;

    bool shrinks = false;  // "xichlen": true for a chain that shrinks, false for one that grows

    /// The run flag of every chain in the scene ("len").
    static bool running() { return s_running; }
    static void setRunning(bool run) { s_running = run; }

    void start() override;
    void update() override;

private:
    void setColliderHeight(float height);
    engine::Ref<engine::SpriteRenderer> m_picture;
    engine::Ref<engine::CapsuleCollider2D> m_collider;
    static inline bool s_running = false;
};

/// Scrolls the chain's picture while the chains run, so that the links appear to move.
class ChainLinks final : public engine::Component {
public:
    float scrollSpeed = 1.0f;  // texture units per second

    void start() override;
    void update() override;

private:
    engine::Ref<engine::SpriteRenderer> m_renderer;
};

/// The chain's head: leaving a "pos" object starts the chains, touching one stops them.
class ChainHead final : public engine::Component {
public:
    void onCollisionEnter(const engine::Collision2D& collision) override;
    void onCollisionExit(const engine::Collision2D& collision) override;
};

void registerChainComponents(engine::ComponentRegistry& registry);

}  // namespace game
