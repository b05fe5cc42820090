/*
 * Lengthens or shortens a hanging chain and scrolls the image of its links while one shared flag
 * says that chains run. The head clears the flag when it touches a light sensor and sets it when
 * it leaves. All chains share this flag, so the first one to reach its limit stops the others too.
 */
#include "game/mechanisms/chains.hpp"

#include "game/mechanisms/mechanism_tags.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/physics/capsule_collider2d.hpp"
#include "engine/physics/collision2d.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <cmath>

namespace game {

void Chain::start() {
    m_picture = gameObject().getComponentInChildren<engine::SpriteRenderer>(true);
    m_collider = getComponent<engine::CapsuleCollider2D>();
    // The flag is static and would otherwise carry over from an earlier scene.
    s_running = false;
    if (!m_picture) engine::log::warn("xich '{}': no picture to size, so it never changes", gameObject().name());
}

void Chain::setColliderHeight(float height) {
    engine::CapsuleCollider2D* capsule = m_collider.get();
    if (!capsule) return;
    // Within its range whatever the picture did, so a long run never leaves a negative size.
    height = engine::mathf::clamp(height, kShortestCollider, kLongestCollider);
    if (capsule->size.y == height) return;
    // The offset keeps the top in place: a height of 4 gets the offset -2, so the capsule spans
    // from 0 down to -4.
    capsule->setSize({capsule->size.x, height});
    capsule->setOffset({capsule->offset.x, -0.5f * height});  // hangs from the chain's anchor
}

// Moves by a fixed step per call, not scaled by elapsed time. The picture alone decides when the
// run ends; the collider has its own step, so it is set straight to its matching limit at that
// moment.
void Chain::update() {
    if (!s_running) return;
    engine::SpriteRenderer* picture = m_picture.get();
    if (!picture) return;
    float height = picture->size.y;
    float collider = m_collider ? m_collider->size.y : kShortestCollider;
    if (shrinks) {
        height -= kPictureStep;
        if (height <= kShortestPicture) {
            height = kShortestPicture;
            collider = kShortestCollider;
            s_running = false;
        } else {
            collider -= kColliderStep;
        }
    } else {
        height += kPictureStep;
        if (height >= kLongestPicture) {
            height = kLongestPicture;
            collider = kLongestCollider;
            s_running = false;
        } else {
            collider += kColliderStep;
        }
    }
    picture->size.y = height;
    setColliderHeight(collider);
}

void ChainLinks::start() {
    m_renderer = gameObject().getComponentInChildren<engine::SpriteRenderer>(true);
}

void ChainLinks::update() {
    if (!Chain::running()) return;
    if (engine::SpriteRenderer* renderer = m_renderer.get()) {
        // The image repeats every texture unit: wrapped, the offset keeps its precision.
        const double offset = engine().time().time() * static_cast<double>(scrollSpeed);
        // Only the fraction is kept: 14.5 seconds at speed 0.5 give 7.25, stored as 0.25. With
        // floor a negative speed works too, -0.25 becoming 0.75.
        renderer->textureOffset = {0.0f, static_cast<float>(offset - std::floor(offset))};
    }
}

void ChainHead::onCollisionEnter(const engine::Collision2D& collision) {
    engine::GameObject* other = collision.gameObject();
    if (other && other->tag() == tags::kLightSensor) Chain::setRunning(false);
}

void ChainHead::onCollisionExit(const engine::Collision2D& collision) {
    engine::GameObject* other = collision.gameObject();
    if (other && other->tag() == tags::kLightSensor) Chain::setRunning(true);
}

void registerChainComponents(engine::ComponentRegistry& registry) {
    registry.add<Chain>("xich").field("xichlen", &Chain::shrinks);
    registry.add<ChainLinks>("movexich").field("scrollSpeed", &ChainLinks::scrollSpeed);
    registry.add<ChainHead>("dauxich");
}

}  // namespace game
