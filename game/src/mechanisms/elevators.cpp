#include "game/mechanisms/elevators.hpp"

#include "game/core/tags.hpp"
#include "game/mechanisms/mechanism_tags.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/collision2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"

#include <algorithm>

namespace game {

// --- the wheel ----------------------------------------------------------------------------

void FixedWheel::MovementEvent::addListener(FixedWheel* owner, void (FixedWheel::*handler)(engine::Vec2)) {
    m_listeners.push_back(engine::WeakCallback<engine::Vec2>::bind(owner, handler));
}

void FixedWheel::MovementEvent::removeListeners(const engine::Object* owner) {
    std::erase_if(m_listeners, [owner](const auto& listener) { return listener.ownedBy(owner); });
}

void FixedWheel::MovementEvent::invoke(engine::Vec2 direction) const {
    // By index: a handler may subscribe more (the list grows, nothing is lost).
    for (std::size_t i = 0; i < m_listeners.size(); ++i) m_listeners[i](direction);
}

void FixedWheel::onEnable() {
    onElevatorMovement.addListener(this, &FixedWheel::handleMovement);
    updateLinks();
}

void FixedWheel::onDisable() {
    onElevatorMovement.removeListeners(this);
}

void FixedWheel::handleMovement(engine::Vec2 direction) {
    if (!isLeft) return;
    const float dx = direction.y > 0.0f ? movingSpeed : -movingSpeed;
    for (const auto& link : chains) {
        if (engine::GameObject* object = link.get()) object->transform().translate({dx, 0.0f, 0.0f});
    }
    updateLinks();
}

void FixedWheel::updateLinks() {
    engine::GameObject* right = rightWheel.get();
    if (!right) return;  // no span to clip to
    const float from = transform().position().x;
    const float to = right->transform().position().x;
    for (const auto& link : chains) {
        engine::GameObject* object = link.get();
        if (!object) continue;
        const float x = object->transform().position().x;
        object->setActive(x >= from && x <= to);
    }
}

// --- the platform -------------------------------------------------------------------------

namespace {
// A rising platform may lift the characters and stones it meets.
bool liftable(const engine::Collider2D& collider) {
    const std::string& tag = collider.gameObject().tag();
    return tag == tags::kFireCharacter || tag == tags::kIceCharacter || tag == tags::kStone;
}
}  // namespace

void CounterweightElevator::start() {
    m_parent = gameObject().parent();
    m_collider = getComponent<engine::BoxCollider2D>();
    m_body = getComponent<engine::Rigidbody2D>();
    m_wheel = wheel ? wheel->getComponent<FixedWheel>() : nullptr;
    m_contacts.reserve(8);
    m_overlaps.reserve(16);
    if (!m_collider) engine::log::warn("RopeElevator '{}': no box collider, so it never moves", gameObject().name());
    if (!sibling || sibling.get() == this) {
        engine::log::warn("RopeElevator '{}': no sibling platform, so it never moves", gameObject().name());
    }
    updateLinks();
}

engine::Transform& CounterweightElevator::mover() {
    engine::GameObject* parent = m_parent.get();
    return parent ? parent->transform() : transform();
}

void CounterweightElevator::update() {
    CounterweightElevator* other = sibling.get();
    if (!other || other == this) return;
    // In this order, each test only when the one before it passed: the rays cost the most.
    if (sumWeight > other->sumWeight && canMoveDown() && other->canMoveUp()) {
        move({0.0f, -1.0f});
        other->move({0.0f, 1.0f});
    }
}

void CounterweightElevator::lateUpdate() {
    updateLinks();
}

void CounterweightElevator::move(engine::Vec2 direction) {
    // The platform sits at its parent's origin: the parent goes to where the platform should be.
    engine::Vec3 at = transform().position();
    engine::Transform& moving = mover();
    engine::Vec2 to = at.xy() + direction * speed;
    moving.setPosition({to.x, to.y, moving.position().z});
    if (FixedWheel* turning = m_wheel.get()) turning->onElevatorMovement.invoke(direction);
}

bool CounterweightElevator::canMoveDown() {
    engine::BoxCollider2D* box = m_collider.get();
    if (!box) return false;
    return !blocked({0.0f, -1.0f}, box->bounds().y - skinWidth);
}

bool CounterweightElevator::canMoveUp() {
    engine::BoxCollider2D* box = m_collider.get();
    if (!box) return false;
    engine::Rect bounds = box->bounds();
    return !blocked({0.0f, 1.0f}, bounds.y + bounds.height + skinWidth);
}

bool CounterweightElevator::blocked(engine::Vec2 direction, float fromY) {
    engine::Rect bounds = m_collider->bounds();
    const float left = bounds.x + 2.0f * skinWidth;
    const float right = bounds.x + bounds.width - 2.0f * skinWidth;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::of(engine());
    // Triggers (pickups, zones, water) are no barrier; a ray starting inside something is.
    const engine::QueryFilter filter{collisionMask, false, true};
    const bool upwards = direction.y > 0.0f;
    // Whatever a ray hits lies in the strip the rays sweep: with nothing there, or (rising)
    // only what a platform may lift, no ray can find a barrier.
    engine::Vec2 centre{(left + right) * 0.5f, fromY + direction.y * skinWidth * 0.5f};
    engine::Vec2 size{std::max(right - left, 0.0f), skinWidth};
    physics.overlapBoxAll(centre, size, 0.0f, filter, m_overlaps);
    if (std::none_of(m_overlaps.begin(), m_overlaps.end(),
                     [upwards](const engine::Collider2D* found) { return !(upwards && liftable(*found)); })) {
        return false;
    }
    const float spacing = (right - left) / static_cast<float>(kBarrierRays - 1);
    // The first barrier settles it: the rays after it could not change the answer.
    for (int i = 0; i < kBarrierRays; ++i) {
        engine::Vec2 origin{left + static_cast<float>(i) * spacing, fromY};
        engine::RaycastHit2D hit = physics.raycast(origin, direction, skinWidth, filter);
        if (!hit) continue;
        if (upwards && liftable(*hit.collider)) continue;
        return true;
    }
    return false;
}

void CounterweightElevator::updateLinks() {
    engine::GameObject* hub = wheel.get();
    if (!hub) return;
    const float top = hub->transform().position().y;
    const float at = transform().position().y;
    // The links ride the platform: while neither it nor the wheel has moved, they stay as shown.
    if (m_linksShown && top == m_linksWheelY && at == m_linksPlatformY) return;
    m_linksShown = true;
    m_linksWheelY = top;
    m_linksPlatformY = at;
    for (const auto& link : chains) {
        if (engine::GameObject* object = link.get()) object->setActive(object->transform().position().y < top);
    }
}

void CounterweightElevator::onCollisionEnter(const engine::Collision2D& collision) {
    engine::Rigidbody2D* body = collision.rigidbody();
    engine::Collider2D* other = collision.collider();
    if (!body || !other) return;
    m_contacts.push_back({other->instanceId(), body->mass});
    sumWeight += body->mass;
    // The rider is the object with the body (a compound body moves as one).
    body->gameObject().transform().setParent(&transform(), true);
}

void CounterweightElevator::onCollisionExit(const engine::Collision2D& collision) {
    engine::Collider2D* other = collision.collider();
    if (other) {
        const std::uint64_t id = other->instanceId();
        auto found = std::find_if(m_contacts.begin(), m_contacts.end(), [id](const Contact& c) { return c.collider == id; });
        if (found != m_contacts.end()) {
            // The mass added at the start, not the body's mass now (it may have changed since).
            sumWeight -= found->mass;
            *found = m_contacts.back();
            m_contacts.pop_back();
        }
    }
    if (m_contacts.empty()) sumWeight = 0.0f;  // no rounding left over once nothing touches
    engine::Rigidbody2D* body = collision.rigidbody();
    engine::GameObject* rider = body ? &body->gameObject() : collision.gameObject();
    // Only what still rides this platform: a rider that has moved on keeps its new ride.
    if (rider && rider->transform().parent() == &transform()) rider->transform().setParent(nullptr, true);
}

void registerElevatorComponents(engine::ComponentRegistry& registry) {
    registry.add<CounterweightElevator>("RopeElevator")
        .field("fixedWheel", &CounterweightElevator::wheel)
        .field("siblingRopeElevator", &CounterweightElevator::sibling)
        .field("speed", &CounterweightElevator::speed)
        .field("skinWidth", &CounterweightElevator::skinWidth)
        .field("collisionMask", &CounterweightElevator::collisionMask)
        .field("chains", &CounterweightElevator::chains)
        .field("sumWeight", &CounterweightElevator::sumWeight);
    registry.add<FixedWheel>("FixedWheelController")
        .field("chains", &FixedWheel::chains)
        .field("fixedWheelRight", &FixedWheel::rightWheel)
        .field("isLeft", &FixedWheel::isLeft)
        .field("movingSpeed", &FixedWheel::movingSpeed);
}

}  // namespace game
