/*
 * Mirrors scene bodies and colliders into a Box2D world, advances it and copies the resulting
 * placements back to the transforms. A step applies changed settings, builds queued colliders and
 * teleports bodies whose transforms moved, then simulates, writes moved bodies back parents first,
 * carries their descendants along and hands out contact events. The m_applied and m_written fields
 * record what Box2D last received or gave; comparing against them tells a change made by a script
 * from one made by the world. Adding a body or collider only queues shape building, so fixtures
 * appear at the next sync.
 */
#include "world_impl.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/capsule_collider2d.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/edge_collider2d.hpp"
#include "engine/physics/polygon_collider2d.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {
namespace {

constexpr float kMinMass = 1e-4f;
// In world units, with the angle below in radians. A transform this close to its body counts as
// unmoved, so rounding on the way to a transform and back does not cause a teleport.
constexpr float kPositionTolerance = 1e-6f;
constexpr float kAngleTolerance = 1e-6f;
// Compared with plain differences between matrix entries of a collider's frame within its body,
// not with a fraction of their size.
constexpr float kRelativeTolerance = 1e-5f;
// Box2D clamps how far a body may travel in one step; a longer move is made as a placement.
constexpr float kMaxMoveDistance = 0.99f * b2_maxTranslation;
// The one percent margin leaves room for rounding before Box2D's own clamp would cut the move
// short.
constexpr float kMaxMoveAngle = 0.99f * b2_maxRotation;

b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }

b2BodyType toB2(RigidbodyType2D type) {
    switch (type) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    case RigidbodyType2D::Dynamic: break;
    }
    // Reached for Dynamic and also for a value outside the enum, so a bad cast still yields a
    // usable body type.
    return b2_dynamicBody;
}

struct Pose {
    b2Vec2 position;
    float angle;  // radians
};

// The rigid part of a transform's world placement (position and rotation); scale and
// mirroring stay in the collider shapes.
Pose poseOf(const Transform& transform) {
    Vec3 position = transform.position();
    return {{position.x, position.y}, transform.rotation() * kDegToRad};
}

bool finite(const Pose& pose) {
    return std::isfinite(pose.position.x) && std::isfinite(pose.position.y) && std::isfinite(pose.angle);
}

// The scale is fixed at one, so multiplying by the inverse of this frame leaves the transform's
// scale and mirroring in the collider's relative matrix. Affine2 takes degrees, hence the
// conversion back.
Affine2 frameOf(const Pose& pose) {
    return Affine2::compose({pose.position.x, pose.position.y}, pose.angle * kRadToDeg, {1.0f, 1.0f});
}

bool sameAngle(float a, float b) {
    // The remainder drops whole turns: 370 and 10 degrees, held in radians, differ by one full
    // turn and compare as equal. Box2D angles keep counting past a turn, so a plain difference
    // would not do.
    return std::fabs(std::remainder(a - b, 2.0f * kPi)) <= kAngleTolerance;
}

bool samePose(const b2Body& body, const Pose& pose) {
    b2Vec2 delta = body.GetPosition() - pose.position;
    return std::fabs(delta.x) <= kPositionTolerance && std::fabs(delta.y) <= kPositionTolerance &&
           sameAngle(body.GetAngle(), pose.angle);
}

// A NaN entry fails the comparison, so it counts as a difference.
bool nearlySame(const Affine2& x, const Affine2& y) {
    auto close = [](float p, float q) { return std::fabs(p - q) <= kRelativeTolerance; };
    return close(x.a, y.a) && close(x.b, y.b) && close(x.c, y.c) && close(x.d, y.d) && close(x.tx, y.tx) &&
           close(x.ty, y.ty);
}

// True when placing the collider with `next` instead of `built` gives the same shapes: the
// change, seen in the collider's own space, is a mirror or half turn that maps its shape
// onto itself. Boxes, circles and capsules are symmetric about both axes through their
// centre, which sits at the offset. A character turned around by a negative x scale keeps its
// fixtures this way instead of having them made anew on every turn.
bool mirrorsOntoItself(const Collider2D& collider, const Affine2& built, const Affine2& next) {
    const bool symmetric = dynamic_cast<const BoxCollider2D*>(&collider) ||
                           dynamic_cast<const CircleCollider2D*>(&collider) ||
                           dynamic_cast<const CapsuleCollider2D*>(&collider);
    // A flattened frame, for example one with a scale of 0 on one axis, has no inverse, so the
    // change below could not be computed.
    if (!symmetric || std::fabs(built.determinant()) <= kRelativeTolerance) return false;
    // Maps collider space to itself: the identity if nothing changed. Going from scale (1, 1) to
    // (-1, 1) gives a = -1 and d = 1, a mirror in x.
    const Affine2 change = built.inverse() * next;
    auto close = [](float p, float q) { return std::fabs(p - q) <= kRelativeTolerance; };
    // Off-diagonal entries mean a turn or a shear, which these shapes do not in general survive
    // unchanged.
    if (!close(change.b, 0.0f) || !close(change.c, 0.0f)) return false;
    const bool flipX = close(change.a, -1.0f);
    const bool flipY = close(change.d, -1.0f);
    // Each diagonal entry must be 1 or -1; another value is a change of size and needs new
    // fixtures.
    if ((!flipX && !close(change.a, 1.0f)) || (!flipY && !close(change.d, 1.0f))) return false;
    // The mirror line runs through the origin of collider space; the shape's centre must lie
    // on it (and the map must not shift anything else).
    const Vec2 centre = collider.offset;
    // With the x mirror, an offset of (0, 0.5) stays where it is and the fixtures are kept, while
    // (0.5, 0) lands on (-0.5, 0) and the collider is rebuilt.
    const Vec2 moved = change.apply(centre);
    return (flipX || flipY) && close(moved.x, centre.x) && close(moved.y, centre.y);
}

template <typename T>
void swapRemove(std::vector<T*>& list, T& item, std::size_t index) {
    // Guards against a stale index: nothing is removed unless the slot really holds this item.
    if (index >= list.size() || list[index] != &item) return;
    // Constant time, but the order is not kept. The former last entry now sits at `index`, and the
    // caller must correct the index stored in it.
    list[index] = list.back();
    list.pop_back();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The world

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    // The world is created on first use; later calls return the system already registered with the
    // engine.
    if (PhysicsWorld* existing = engine.system<PhysicsWorld>()) return *existing;
    return engine.addSystem<PhysicsWorld>(engine);
}

PhysicsWorld::Impl::Impl(PhysicsWorld& worldOwner)
    : owner(&worldOwner), world(b2Vec2(0.0f, -9.81f)), callbacks(*this) {
    // Box2D stores only the pointer, so the callbacks object has to live as long as the world can
    // step. One object serves as both listener and filter.
    world.SetContactListener(&callbacks);
    world.SetContactFilter(&callbacks);
    world.SetAllowSleeping(true);
    constexpr std::size_t kExpectedPairs = 256;
    touches.reserve(kExpectedPairs);
    pairs.reserve(kExpectedPairs);
    building.reserve(kExpectedPairs);
    // A Box2D manifold holds up to two points, so 512 entries go with 256 contacts.
    pointsA.reserve(2 * kExpectedPairs);
    pointsB.reserve(2 * kExpectedPairs);
    events.reserve(kExpectedPairs);
    begins.reserve(64);
    // The bookkeeping of sorting contacts grows with them; room up front keeps steps free of
    // allocations in the usual level.
    sortedTouches.reserve(kExpectedPairs);
    touchOrder.reserve(kExpectedPairs);
    sortKeys.reserve(kExpectedPairs);
    lastContacts.reserve(kExpectedPairs);
    lastRanks.reserve(kExpectedPairs);
    rankOf.reserve(kExpectedPairs);
    slots.reserve(kExpectedPairs);
    begun.reserve(64);
}

PhysicsWorld::PhysicsWorld(Engine& engine) : m_engine(&engine), m_impl(std::make_unique<Impl>(*this)) {
    // One row per layer and one bit per partner layer. With all bits set every layer collides with
    // every layer, itself included, until setLayerCollision clears a pair.
    m_matrix.fill(0xFFFFFFFFu);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the world; any still here must not reach it later.
    for (Rigidbody2D* body : m_impl->bodies) {
        // The Box2D objects are freed together with the world, so the components just drop their
        // pointers instead of destroying bodies one at a time.
        body->m_body = nullptr;
        body->m_world = nullptr;
        body->m_attached.clear();
    }
    for (Collider2D* collider : m_impl->colliders) {
        collider->m_fixtures.clear();
        collider->m_body = nullptr;
        collider->m_ownBody = nullptr;
        collider->m_attached = nullptr;
        collider->m_inWorld = false;
        collider->m_world = nullptr;
    }
}

Vec2 PhysicsWorld::gravity() const {
    b2Vec2 g = m_impl->world.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    // A refused value leaves the previous gravity in force. NaN or infinity here would spread into
    // the velocity of each body that gravity acts on.
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
        log::warn("Physics: refusing gravity ({}, {})", gravity.x, gravity.y);
        return;
    }
    m_impl->world.SetGravity(toB2(gravity));
    // Resting bodies would otherwise ignore the new pull until something woke them.
    for (b2Body* body = m_impl->world.GetBodyList(); body; body = body->GetNext()) body->SetAwake(true);
}

b2World& PhysicsWorld::nativeWorld() {
    return m_impl->world;
}

void PhysicsWorld::setLayerCollision(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA >= LayerTable::kCount || layerB < 0 || layerB >= LayerTable::kCount) {
        log::warn("Physics: layer collision {} / {}: layers are 0..31", layerA, layerB);
        return;
    }
    // Also spares the refiltering of all colliders below when a script sets the same value
    // repeatedly.
    if (layersCollide(layerA, layerB) == collide) return;
    // Called twice so that the matrix stays symmetric: for layers 3 and 8 it changes bit 8 of row
    // 3 and bit 3 of row 8. For a layer paired with itself both calls touch the same bit.
    auto set = [collide](std::uint32_t& row, int bit) {
        if (collide) row |= 1u << bit;
        else row &= ~(1u << bit);
    };
    set(m_matrix[static_cast<std::size_t>(layerA)], layerB);
    set(m_matrix[static_cast<std::size_t>(layerB)], layerA);
    // Box2D remembers earlier filter decisions in its contacts, so the fixtures have to be
    // refiltered before the new matrix affects pairs that are already close.
    for (Collider2D* collider : m_impl->colliders) {
        m_impl->refilter(*collider);
        m_impl->markMoved(*collider);
    }
}

bool PhysicsWorld::layersCollide(int layerA, int layerB) const {
    // Layers outside the table collide with nothing here, whereas a collider on such a layer is
    // treated as layer 0 by layerOf.
    if (layerA < 0 || layerA >= LayerTable::kCount || layerB < 0 || layerB >= LayerTable::kCount) return false;
    return (m_matrix[static_cast<std::size_t>(layerA)] >> layerB) & 1u;
}

LayerMask PhysicsWorld::collisionMask(int layer) const {
    if (layer < 0 || layer >= LayerTable::kCount) return {};
    return {m_matrix[static_cast<std::size_t>(layer)]};
}

void PhysicsWorld::syncTransforms() {
    m_impl->syncForQuery();
}

bool PhysicsWorld::isTouching(const Collider2D& a, const Collider2D& b) const {
    return m_impl->findPair(a, b) != nullptr;
}

void PhysicsWorld::fixedStep(Engine& engine) {
    step(engine.time().fixedDeltaTime());
}

void PhysicsWorld::step(float seconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative times.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
    Impl& impl = *m_impl;
    // Box2D is locked while its callbacks run, and `dispatching` covers the delivery of events
    // afterwards. A nested step would change lists that the outer one is still using.
    if (impl.world.IsLocked() || impl.dispatching) {
        log::error("Physics: step requested from inside a step; ignored");
        return;
    }
    impl.sync(true);
    // After sync, because the travel is measured from where the body stands once script teleports
    // have been applied.
    impl.prepareMoves(seconds);
    impl.begins.clear();
    // Iteration counts below one are raised to one, so the solver runs at least one pass of each
    // kind.
    impl.world.Step(seconds, std::max(1, velocityIterations), std::max(1, positionIterations));
    // Before dispatch, so that code called from there reads the body's own velocity and not the
    // one borrowed for the move.
    impl.finishMoves();
    impl.writeBack();
    // Needs the writtenParents list that writeBack has just filled, and the changed flags its
    // transform writes left on the children.
    impl.carryDescendants();
    impl.updateSensorPairs();
    impl.collectPairs();
    // Opens a new round for markMoved, which records a collider at most once per step count. Marks
    // made earlier in this step carry the old count.
    ++m_stepCount;
    impl.dispatch();
}

// ---------------------------------------------------------------------------------------
// Bodies

void PhysicsWorld::addBody(Rigidbody2D& body) {
    Impl& impl = *m_impl;
    // A second call for a body that already exists in the world does nothing, so the body is never
    // created or listed twice.
    if (body.m_body) return;
    Pose pose = poseOf(body.transform());
    if (!finite(pose)) {
        log::warn("Rigidbody2D on '{}': its placement is not a finite number; placed at the origin",
                  body.gameObject().name());
        pose = {{0.0f, 0.0f}, 0.0f};
    }
    b2BodyDef def;
    def.type = toB2(body.bodyType);
    def.position = pose.position;
    def.angle = pose.angle;
    // removeBody stored these velocities, so a body that is switched off and on again continues at
    // its former speed.
    def.linearVelocity = toB2(body.m_storedVelocity);
    def.angularVelocity = body.m_storedAngularVelocity * kDegToRad;
    def.linearDamping = std::max(0.0f, body.linearDrag);
    def.angularDamping = std::max(0.0f, body.angularDrag);
    def.gravityScale = body.gravityScale;
    def.fixedRotation = body.fixedRotation;
    def.allowSleep = body.sleepMode != RigidbodySleepMode2D::NeverSleep;
    def.awake = body.sleepMode != RigidbodySleepMode2D::StartAsleep;
    // Leads from the native body back to its component; build does the same for fixtures and
    // colliders.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&body);
    body.m_body = impl.world.CreateBody(&def);
    // The raw settings are remembered, not the clamped ones handed to Box2D. applyBodySettings
    // compares the fields with these copies to find what a script has written since.
    body.m_appliedType = body.bodyType;
    body.m_appliedMass = body.mass;
    body.m_appliedGravityScale = body.gravityScale;
    body.m_appliedFixedRotation = body.fixedRotation;
    body.m_appliedLinearDrag = body.linearDrag;
    body.m_appliedAngularDrag = body.angularDrag;
    body.m_appliedSleepMode = body.sleepMode;
    // The baseline for writeBack: until the body leaves this pose its transform is not written.
    body.m_writtenPosition = {pose.position.x, pose.position.y};
    body.m_writtenAngle = pose.angle;
    // Lets removeBody find the entry without a search. It must always match the body's slot in the
    // list.
    body.m_worldIndex = impl.bodies.size();
    impl.bodies.push_back(&body);
    // Colliders here and below now belong to this body (unless a nearer body carries them).
    for (Collider2D* collider : body.gameObject().getComponentsInChildren<Collider2D>(true)) {
        // Colliders that are not in the world yet are queued by addCollider, and the flag keeps
        // one from entering the queue twice.
        if (collider->m_inWorld && !collider->m_pending) {
            collider->m_pending = true;
            impl.pending.push_back(collider);
        }
    }
    // The negation makes a NaN mass warn as well.
    if (!(body.mass >= kMinMass)) {
        log::warn("Rigidbody2D on '{}': mass {} is below {}; using {}", body.gameObject().name(), body.mass,
                  kMinMass, kMinMass);
    }
    // The colliders are only queued at this point. Each build calls applyMass again, so centre and
    // inertia follow as the shapes arrive.
    impl.applyMass(body);
}

void PhysicsWorld::removeBody(Rigidbody2D& body) {
    Impl& impl = *m_impl;
    if (!body.m_body) return;
    // Must be read before DestroyBody below frees the native body. The angular speed is stored in
    // degrees, and addBody converts it back.
    body.m_storedVelocity = {body.m_body->GetLinearVelocity().x, body.m_body->GetLinearVelocity().y};
    body.m_storedAngularVelocity = body.m_body->GetAngularVelocity() * kRadToDeg;
    impl.materializePoints();
    std::vector<Impl::PairRecord> ended;
    const std::vector<Collider2D*> attached = body.m_attached;
    for (Collider2D* collider : attached) {
        // The pairs are only collected here and reported at the very end, after the native body is
        // gone.
        impl.endPairs(*collider, ended);
        // The fixtures go with the body; the collider waits for the body to come back.
        collider->m_fixtures.clear();
        collider->m_body = nullptr;
        // Set while m_body is null, this marks a dormant collider that still belongs to a
        // switched-off body. syncTransforms leaves such a collider alone, and bodyDestroyed finds
        // it by this pointer.
        collider->m_attached = &body;
        if (!collider->m_pending) {
            collider->m_pending = true;
            impl.pending.push_back(collider);
        }
    }
    body.m_attached.clear();
    ++impl.shapeStamp;
    impl.world.DestroyBody(body.m_body);
    body.m_body = nullptr;
    // Keeps finishMoves from following a pointer to a body that has left the world.
    std::erase(impl.moving, &body);
    swapRemove(impl.bodies, body, body.m_worldIndex);
    // The last body may have taken the freed slot: removing index 1 of 4 moves entry 3 to slot 1,
    // so its index becomes 1. If the removed body was last, the index equals the new size and
    // nothing needs correcting.
    if (body.m_worldIndex < impl.bodies.size()) impl.bodies[body.m_worldIndex]->m_worldIndex = body.m_worldIndex;
    // Last, when lists and pointers agree again, so whatever runs from here finds the body already
    // out of the world.
    impl.deliverExits(ended);
}

void PhysicsWorld::bodyDestroyed(Rigidbody2D& body) {
    // Colliders waiting for this body fall back to the next body up, or become static.
    for (Collider2D* collider : m_impl->colliders) {
        // The whole list is scanned because removeBody has emptied the body's own m_attached; the
        // pointer in the collider is the remaining link. Left in place it would dangle.
        if (collider->m_attached != &body) continue;
        collider->m_attached = nullptr;
        if (!collider->m_pending) {
            collider->m_pending = true;
            m_impl->pending.push_back(collider);
        }
    }
}

void PhysicsWorld::applyBodySettings(Rigidbody2D& body) {
    m_impl->applyBodySettings(body);
}

void PhysicsWorld::teleportBody(Rigidbody2D& body, Vec2 position, float angleRadians) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(angleRadians)) {
        log::warn("Rigidbody2D on '{}': refusing a placement that is not a finite number", body.gameObject().name());
        return;
    }
    Transform& transform = body.transform();
    // The simulation is flat, so the object's depth is carried over unchanged.
    transform.setPosition({position.x, position.y, transform.position().z});
    transform.setRotation(angleRadians * kRadToDeg);
    // Without a native body the transform alone holds the placement, and addBody reads it from
    // there when the body comes back.
    if (!body.m_body) return;
    m_impl->teleport(*body.m_body, toB2(position), angleRadians);
    // Recording the pose and clearing the changed flag marks this placement as already known.
    // Otherwise writeBack would write it out again and the next sync would examine it as a
    // script's move.
    body.m_writtenPosition = position;
    body.m_writtenAngle = angleRadians;
    transform.clearChanged();
    if (body.m_body->GetType() != b2_dynamicBody) m_impl->markMoved(body);
}

// Settings are plain fields that scripts write directly, so each is compared with its applied copy
// and only real differences reach Box2D. The copy takes the raw value, even where Box2D gets a
// clamped one.
void PhysicsWorld::Impl::applyBodySettings(Rigidbody2D& body) {
    if (!body.m_body) return;
    b2Body& native = *body.m_body;
    if (body.bodyType != body.m_appliedType) {
        // Changing the type destroys the body's contacts, so this has to come first.
        materializePoints();
        body.m_appliedType = body.bodyType;
        native.SetType(toB2(body.bodyType));
        // Fresh fixtures make Box2D look for their contacts at the start of the next step, so
        // a contact that goes on across the switch is not reported as ended and begun again.
        rebuildAttached(body);
        // The rebuild applies the mass once per collider, but a body without colliders gets none
        // of those calls and still needs its mass after the switch.
        body.m_massDirty = true;
    }
    if (!physics::sameSetting(body.gravityScale, body.m_appliedGravityScale)) {
        body.m_appliedGravityScale = body.gravityScale;
        native.SetGravityScale(std::isfinite(body.gravityScale) ? body.gravityScale : 1.0f);
        // A sleeping body is not integrated, so it would hang still under its new gravity.
        native.SetAwake(true);
    }
    if (body.fixedRotation != body.m_appliedFixedRotation) {
        body.m_appliedFixedRotation = body.fixedRotation;
        native.SetFixedRotation(body.fixedRotation);
        // Box2D recomputes the mass from the fixtures when this flag changes. They have zero
        // density here, so the configured mass must be set again.
        body.m_massDirty = true;
    }
    if (!physics::sameSetting(body.linearDrag, body.m_appliedLinearDrag)) {
        body.m_appliedLinearDrag = body.linearDrag;
        native.SetLinearDamping(std::isfinite(body.linearDrag) ? std::max(0.0f, body.linearDrag) : 0.0f);
    }
    if (!physics::sameSetting(body.angularDrag, body.m_appliedAngularDrag)) {
        body.m_appliedAngularDrag = body.angularDrag;
        native.SetAngularDamping(std::isfinite(body.angularDrag) ? std::max(0.0f, body.angularDrag) : 0.0f);
    }
    if (body.sleepMode != body.m_appliedSleepMode) {
        body.m_appliedSleepMode = body.sleepMode;
        // StartAsleep matters only when the body is created; applied later it merely allows sleep,
        // like any mode other than NeverSleep.
        native.SetSleepingAllowed(body.sleepMode != RigidbodySleepMode2D::NeverSleep);
    }
    if (!physics::sameSetting(body.mass, body.m_appliedMass)) {
        body.m_appliedMass = body.mass;
        if (!(body.mass >= kMinMass)) {
            log::warn("Rigidbody2D on '{}': mass {} is below {}; using {}", body.gameObject().name(), body.mass,
                      kMinMass, kMinMass);
        }
        body.m_massDirty = true;
    }
    if (body.m_massDirty) applyMass(body);
}

void PhysicsWorld::Impl::applyMass(Rigidbody2D& body) {
    body.m_massDirty = false;
    // Static and kinematic bodies carry no mass data. Nothing is lost by clearing the dirty flag
    // for them, since a change of type sets it again.
    if (!body.m_body || body.m_body->GetType() != b2_dynamicBody) return;
    // Shapes give the centre and the spread of the mass; its amount is the configured one.
    double area = 0.0, cx = 0.0, cy = 0.0, inertia = 0.0;
    for (const Collider2D* collider : body.m_attached) {
        // Triggers do not shift the centre of mass. The applied flag is read because it matches
        // the fixtures that exist now, while the public field may be ahead of them.
        if (collider->m_appliedTrigger) continue;
        for (const b2Fixture* fixture : collider->m_fixtures) {
            b2MassData data;
            // With density 1 the mass equals the area. Centre and inertia are relative to the body
            // origin, so the sums over several shapes can simply be added; overlapping shapes
            // count twice.
            fixture->GetShape()->ComputeMass(&data, 1.0f);
            area += data.mass;
            cx += static_cast<double>(data.mass) * data.center.x;
            cy += static_cast<double>(data.mass) * data.center.y;
            inertia += data.I;
        }
    }
    float mass = body.mass >= kMinMass ? body.mass : kMinMass;
    // Infinity passes the minimum check above, so it is caught here and replaced by 1.
    if (!std::isfinite(mass)) mass = 1.0f;
    b2MassData result;
    result.mass = mass;
    result.center.SetZero();
    result.I = 0.0f;
    // Without solid area, as with only edges or triggers, the centre stays at the body origin and
    // the inertia at zero, and contacts then do not make the body spin.
    if (area > 1e-12) {
        double centerX = cx / area;
        double centerY = cy / area;
        // Parallel axis theorem, then scaling from area to mass. A 1x1 box centred at (2, 0) has
        // area 1 and inertia 4.1667 about the origin; taking off 1 * 4 leaves 0.1667. For mass 3
        // that gives 0.5, and the line storing result.I adds 3 * 4 to reach 12.5, since Box2D
        // expects inertia about the origin.
        double aboutCenter = (inertia - area * (centerX * centerX + centerY * centerY)) * (mass / area);
        result.center.Set(static_cast<float>(centerX), static_cast<float>(centerY));
        result.I = static_cast<float>(aboutCenter) + mass * b2Dot(result.center, result.center);
        // Box2D takes the inertia about the body origin back to the centre in float and
        // asserts that something is left; far-off centres can lose it to rounding.
        if (!(aboutCenter > 0.0) || !(result.I - mass * b2Dot(result.center, result.center) > 0.0f)) result.I = 0.0f;
    }
    body.m_body->SetMassData(&result);
}

void PhysicsWorld::Impl::rebuildAttached(Rigidbody2D& body) {
    // A copy, because build takes the collider out of m_attached and appends it again, which would
    // upset a loop over the list itself.
    const std::vector<Collider2D*> attached = body.m_attached;
    for (Collider2D* collider : attached) build(*collider, &body);
}

// Places the body at once, without sweeping through what lies between and without touching its
// velocity. Box2D does not allow this while the world is locked, so it must run outside Step.
void PhysicsWorld::Impl::teleport(b2Body& body, b2Vec2 position, float angle) {
    materializePoints();
    if (body.GetType() == b2_staticBody) ++stillChanges;
    body.SetTransform(position, angle);
    body.SetAwake(true);
    // Box2D leaves bodies resting on a moved body asleep; they must notice it has gone.
    for (b2ContactEdge* edge = body.GetContactList(); edge; edge = edge->next) edge->other->SetAwake(true);
}

void PhysicsWorld::Impl::markMoved(Collider2D& collider) {
    // Records only colliders on static and kinematic bodies; dynamic ones and those without a body
    // are ignored, so callers need not check.
    if (!collider.m_body || collider.m_body->GetType() == b2_dynamicBody) return;
    // Keeps the list free of duplicates when a collider is marked several times in one step.
    if (collider.m_movedStep == owner->m_stepCount) return;
    collider.m_movedStep = owner->m_stepCount;
    moved.push_back(&collider);
}

void PhysicsWorld::Impl::markMoved(Rigidbody2D& body) {
    for (Collider2D* collider : body.m_attached) markMoved(*collider);
}

// Turns requested moves into velocities that cover the distance in exactly one step, so that Box2D
// meets contacts on the way. finishMoves puts the old velocities back.
void PhysicsWorld::Impl::prepareMoves(float seconds) {
    moving.clear();
    const b2Vec2 gravity = world.GetGravity();
    for (Rigidbody2D* body : bodies) {
        if (!body->m_hasMovePosition && !body->m_hasMoveRotation) continue;
        bool movePosition = body->m_hasMovePosition;
        bool moveRotation = body->m_hasMoveRotation;
        // A request is used up even if the body is switched off or static, so it cannot fire later
        // when the body returns.
        body->m_hasMovePosition = false;
        body->m_hasMoveRotation = false;
        if (!body->m_body || body->m_body->GetType() == b2_staticBody) continue;
        b2Body& native = *body->m_body;
        const bool dynamic = native.GetType() == b2_dynamicBody;
        // Both velocities are saved even if only one kind of move was asked for, because
        // finishMoves restores both.
        body->m_velocityBeforeMove = {native.GetLinearVelocity().x, native.GetLinearVelocity().y};
        body->m_angularVelocityBeforeMove = native.GetAngularVelocity();
        b2Vec2 velocity = native.GetLinearVelocity();
        float angular = native.GetAngularVelocity();
        if (movePosition) {
            b2Vec2 delta = toB2(body->m_movePosition) - native.GetPosition();
            if (delta.Length() > kMaxMoveDistance) {
                teleport(native, toB2(body->m_movePosition), native.GetAngle());
                velocity.SetZero();
            } else {
                // A distance of 0.1 in a step of 0.02 seconds asks for 5 units per second.
                velocity = (1.0f / seconds) * delta;
            }
            // With a drag of 0.5, the 5 units per second become 1.01 * 5 = 5.05. Gravity of -9.81
            // at scale 1 then adds 0.02 * 9.81 = 0.1962 upwards. After a teleport only the gravity
            // part remains, which holds the body in place for the step.
            if (dynamic) {
                // Undo what the step itself adds (gravity, then damping), so the body lands
                // where it was sent.
                velocity = (1.0f + seconds * native.GetLinearDamping()) * velocity -
                           (seconds * native.GetGravityScale()) * gravity;
            }
        }
        if (moveRotation) {
            float delta = body->m_moveRotation * kDegToRad - native.GetAngle();
            if (std::fabs(delta) > kMaxMoveAngle) {
                // The position is read from the body again, so a placement made just above for the
                // position is kept.
                teleport(native, native.GetPosition(), body->m_moveRotation * kDegToRad);
                angular = 0.0f;
            } else {
                // Turning by 10 degrees, 0.1745 radians, in 0.02 seconds needs about 8.73 radians
                // per second.
                angular = delta / seconds;
            }
            if (dynamic) angular *= 1.0f + seconds * native.GetAngularDamping();
        }
        native.SetLinearVelocity(velocity);
        native.SetAngularVelocity(angular);
        native.SetAwake(true);
        body->m_moveActive = true;
        moving.push_back(body);
    }
}

void PhysicsWorld::Impl::finishMoves() {
    for (Rigidbody2D* body : moving) {
        body->m_moveActive = false;
        if (!body->m_body) continue;
        // The travel speed belonged to this one step; left in place, the body would go on gliding
        // after reaching its target.
        body->m_body->SetLinearVelocity(toB2(body->m_velocityBeforeMove));
        body->m_body->SetAngularVelocity(body->m_angularVelocityBeforeMove);
    }
    moving.clear();
}

// Copies the poses of awake, non-static bodies to their transforms, and lists those with children
// for carryDescendants.
void PhysicsWorld::Impl::writeBack() {
    writeOrder.clear();
    bool nested = false;
    for (Rigidbody2D* body : bodies) {
        const b2Body* native = body->m_body;
        if (!native || native->GetType() == b2_staticBody || !native->IsAwake()) continue;
        b2Vec2 position = native->GetPosition();
        // Exact comparison works because the written values are copies of the body's own floats. A
        // body that is awake but still then costs no transform write and raises no changed flag.
        if (position.x == body->m_writtenPosition.x && position.y == body->m_writtenPosition.y &&
            native->GetAngle() == body->m_writtenAngle) {
            continue;
        }
        // Counts all ancestors, with or without a body, so a parent always sorts before its
        // children.
        int depth = 0;
        for (const Transform* up = body->gameObject().transform().parent(); up; up = up->parent()) ++depth;
        nested = nested || depth > 0;
        writeOrder.emplace_back(depth, body);
    }
    // Parents first, so that a body's object ends where its body is: a rider under a platform
    // moved by the simulation was already taken along by the contact (friction), and must not
    // be carried a second time by the hierarchy. (A parent moved by a script carries its
    // children through the transforms before the step.)
    if (nested) {
        // Stable and in place: std::stable_sort takes a buffer from the heap on every step.
        // Nested bodies are few, so each insertion shifts a short run.
        for (auto next = writeOrder.begin(); next != writeOrder.end(); ++next) {
            // upper_bound finds the place behind entries of equal depth, which keeps their order.
            // Depths 2, 0, 1 become 0, 2, 1 and then 0, 1, 2.
            auto place = std::upper_bound(writeOrder.begin(), next, next->first,
                                          [](int depth, const auto& entry) { return depth < entry.first; });
            std::rotate(place, next, next + 1);
        }
    }
    writtenParents.clear();
    for (const auto& [depth, body] : writeOrder) {
        const b2Body& native = *body->m_body;
        Transform& transform = body->gameObject().transform();
        if (transform.childCount() > 0) writtenParents.push_back(body);
        b2Vec2 position = native.GetPosition();
        // A root's depth is its own: asking for its world position would recompute the whole
        // placement (sine and cosine) only to read it.
        const float z = transform.parent() ? transform.position().z : transform.localPosition().z;
        transform.setPosition({position.x, position.y, z});
        if (native.GetAngle() != body->m_writtenAngle) transform.setRotation(native.GetAngle() * kRadToDeg);
        body->m_writtenPosition = {position.x, position.y};
        body->m_writtenAngle = native.GetAngle();
        // The world made this change itself. With the flag left up, the next sync would take it
        // for a move by a script.
        transform.clearChanged();
        if (native.GetType() == b2_kinematicBody) markMoved(*body);
    }
}

// ---------------------------------------------------------------------------------------
// Colliders

void PhysicsWorld::addCollider(Collider2D& collider) {
    Impl& impl = *m_impl;
    if (collider.m_inWorld) return;
    collider.m_inWorld = true;
    collider.m_worldIndex = impl.colliders.size();
    impl.colliders.push_back(&collider);
    if (!collider.m_pending) {
        collider.m_pending = true;
        impl.pending.push_back(&collider);
    }
}

void PhysicsWorld::removeCollider(Collider2D& collider) {
    Impl& impl = *m_impl;
    if (!collider.m_inWorld) return;
    std::vector<Impl::PairRecord> ended;
    // Before the fixtures go, while the collider is still fully connected to its pairs.
    impl.endPairs(collider, ended);
    impl.destroyFixtures(collider);
    swapRemove(impl.colliders, collider, collider.m_worldIndex);
    if (collider.m_worldIndex < impl.colliders.size()) {
        impl.colliders[collider.m_worldIndex]->m_worldIndex = collider.m_worldIndex;
    }
    // The queues hold plain pointers, so the collider must be taken out of both before it can be
    // destroyed.
    if (collider.m_pending) std::erase(impl.pending, &collider);
    std::erase(impl.moved, &collider);
    collider.m_pending = false;
    collider.m_inWorld = false;
    // The collider was just erased from `moved`; resetting the step lets it be recorded again if
    // it returns within the same step count.
    collider.m_movedStep = -1;
    ++collider.m_generation;
    impl.deliverExits(ended);
}

void PhysicsWorld::colliderChanged(Collider2D& collider) {
    if (!collider.m_inWorld) return;
    m_impl->applyColliderSettings(collider);
}

void PhysicsWorld::Impl::applyColliderSettings(Collider2D& collider) {
    // A pending collider is built with its current settings at the next sync anyway, so rebuilding
    // it now would be wasted work.
    if (collider.m_pending || !settingsChanged(collider)) return;
    resolve(collider);
}

namespace {

std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }
// Zero only if both floats have identical bits. Results can be joined with a bitwise or, so many
// fields are tested with a single comparison at the end.
std::uint32_t differentBits(float a, float b) { return bitsOf(a) ^ bitsOf(b); }
std::uint32_t differentBits(Vec2 a, Vec2 b) { return differentBits(a.x, b.x) | differentBits(a.y, b.y); }

}  // namespace

inline bool PhysicsWorld::Impl::settingsMayHaveChanged(const Collider2D& collider) {
    // Runs for every collider on every step, so it is kept small and free of branches (the
    // loads of many colliders then overlap): settings nobody wrote keep their exact bits.
    std::uint32_t different = static_cast<std::uint32_t>(collider.isTrigger != collider.m_appliedTrigger) |
                              differentBits(collider.offset, collider.m_appliedOffset) |
                              differentBits(collider.friction, collider.m_appliedFriction) |
                              differentBits(collider.bounciness, collider.m_appliedBounciness);
    // The tag replaces a dynamic_cast, so m_shape must match the real class of the collider or the
    // static_cast below reads the wrong object.
    switch (collider.m_shape) {
    case Collider2D::Shape::Box: {
        const auto& box = static_cast<const BoxCollider2D&>(collider);
        return (different | differentBits(box.size, box.m_appliedSize)) != 0;
    }
    case Collider2D::Shape::Circle: {
        const auto& circle = static_cast<const CircleCollider2D&>(collider);
        return (different | differentBits(circle.radius, circle.m_appliedRadius)) != 0;
    }
    case Collider2D::Shape::Capsule: {
        const auto& capsule = static_cast<const CapsuleCollider2D&>(collider);
        different |= differentBits(capsule.size, capsule.m_appliedSize) |
                     static_cast<std::uint32_t>(capsule.direction != capsule.m_appliedDirection);
        return different != 0;
    }
    case Collider2D::Shape::Polygon:
    case Collider2D::Shape::Edge: break;  // point lists: compared in full
    }
    return true;
}

// A quick test that may report a change too many but must not miss one. A setting handled in
// applyBodySettings has to be listed here too, or sync would not notice it being written.
inline bool PhysicsWorld::Impl::bodySettingsMayHaveChanged(const Rigidbody2D& body) {
    const std::uint32_t different = static_cast<std::uint32_t>(body.bodyType != body.m_appliedType) |
                                    differentBits(body.mass, body.m_appliedMass) |
                                    differentBits(body.gravityScale, body.m_appliedGravityScale) |
                                    static_cast<std::uint32_t>(body.fixedRotation != body.m_appliedFixedRotation) |
                                    differentBits(body.linearDrag, body.m_appliedLinearDrag) |
                                    differentBits(body.angularDrag, body.m_appliedAngularDrag) |
                                    static_cast<std::uint32_t>(body.sleepMode != body.m_appliedSleepMode) |
                                    static_cast<std::uint32_t>(body.m_massDirty);
    return different != 0;
}

bool PhysicsWorld::Impl::settingsChanged(const Collider2D& collider) {
    // Different bits may still be the same setting (0 and -0, two NaNs).
    return settingsMayHaveChanged(collider) &&
           (collider.isTrigger != collider.m_appliedTrigger ||
            !physics::sameSetting(collider.offset, collider.m_appliedOffset) ||
            !physics::sameSetting(collider.friction, collider.m_appliedFriction) ||
            !physics::sameSetting(collider.bounciness, collider.m_appliedBounciness) ||
            collider.shapeSettingsChanged());
}

// Finds the nearest body on the collider's own object or above it. A switched-off body still
// counts and is returned; one about to be destroyed is passed over, so its colliders go to the
// next body up.
Rigidbody2D* PhysicsWorld::Impl::carrierOf(const Collider2D& collider) const {
    for (const GameObject* object = &collider.gameObject(); object; object = object->parent()) {
        for (const auto& component : object->components()) {
            auto* body = dynamic_cast<Rigidbody2D*>(component.get());
            if (body && !body->destroyRequested()) return body;
        }
    }
    return nullptr;
}

int PhysicsWorld::Impl::layerOf(Collider2D& collider) {
    int layer = collider.gameObject().layer();
    if (layer >= 0 && layer < LayerTable::kCount) return layer;
    // Warns once per collider, since this is reached again with each rebuild.
    if (!collider.m_layerWarned) {
        collider.m_layerWarned = true;
        log::warn("{} on '{}': layer {} is outside 0..31; it collides as layer 0", collider.typeName(),
                  collider.gameObject().name(), layer);
    }
    return 0;
}

void PhysicsWorld::Impl::syncLayer(Collider2D& collider) {
    if (collider.gameObject().layer() == collider.m_appliedLayer) return;
    int layer = layerOf(collider);
    // Layer 40 is applied as 0, so the raw comparison above keeps differing; comparing the mapped
    // layer stops it from being refiltered for nothing.
    if (layer == collider.m_appliedLayer) return;
    collider.m_appliedLayer = layer;
    // The layer only affects filtering, so the existing fixtures can stay.
    refilter(collider);
    markMoved(collider);
}

void PhysicsWorld::Impl::refilter(Collider2D& collider) {
    ++stillChanges;
    for (b2Fixture* fixture : collider.m_fixtures) fixture->Refilter();
}

void PhysicsWorld::Impl::resolve(Collider2D& collider) {
    Rigidbody2D* carrier = carrierOf(collider);
    if (carrier && !carrier->m_body) {
        // Its body is switched off: no shapes until the body comes back. Contacts it had end
        // at the next step.
        destroyFixtures(collider);
        // After destroyFixtures, which sets it to null. The collider does not enter the carrier's
        // m_attached, which lists only colliders that have been built.
        collider.m_attached = carrier;
        return;
    }
    build(collider, carrier);
}

void PhysicsWorld::Impl::destroyFixtures(Collider2D& collider) {
    materializePoints();
    // A collider without a carrier has a static body to itself, and destroying that body frees its
    // fixtures too. On a shared body only this collider's fixtures may go.
    if (collider.m_ownBody) {
        world.DestroyBody(collider.m_ownBody);
        collider.m_ownBody = nullptr;
    } else if (collider.m_body) {
        for (b2Fixture* fixture : collider.m_fixtures) collider.m_body->DestroyFixture(fixture);
    }
    collider.m_fixtures.clear();
    collider.m_body = nullptr;
    ++shapeStamp;
    if (Rigidbody2D* carrier = collider.m_attached) {
        // Taken off the list before applyMass, so the remaining mass is spread without this
        // collider.
        std::erase(carrier->m_attached, &collider);
        if (carrier->m_body) applyMass(*carrier);
    }
    collider.m_attached = nullptr;
}

// Makes the collider's fixtures from scratch on the carrier's body, or on a static body of its own
// if `carrier` is null. A carrier must have a native body; resolve checks this first.
void PhysicsWorld::Impl::build(Collider2D& collider, Rigidbody2D* carrier) {
    destroyFixtures(collider);
    Transform& transform = collider.transform();
    b2Body* target = nullptr;
    Affine2 frame;
    if (carrier) {
        target = carrier->m_body;
        frame = frameOf(poseOf(carrier->transform()));
    } else {
        Pose pose = poseOf(transform);
        if (!finite(pose)) {
            log::warn("{} on '{}': its placement is not a finite number; placed at the origin", collider.typeName(),
                      collider.gameObject().name());
            pose = {{0.0f, 0.0f}, 0.0f};
        }
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = pose.position;
        def.angle = pose.angle;
        collider.m_ownBody = world.CreateBody(&def);
        target = collider.m_ownBody;
        frame = frameOf(pose);
    }
    collider.m_attached = carrier;
    collider.m_body = target;
    // Everything about the collider's placement that the body cannot express. A child 2 units to
    // the right of an unturned body with scale 3 gives scale 3 and translation (2, 0).
    // syncTransforms compares against it later to decide on a rebuild.
    collider.m_relative = frame.inverse() * transform.localToWorld();
    // The raw values are stored, not the clamped ones used below; otherwise a friction of -1 would
    // look changed on each step and cause a rebuild each time.
    collider.m_appliedTrigger = collider.isTrigger;
    collider.m_appliedOffset = collider.offset;
    collider.m_appliedFriction = collider.friction;
    collider.m_appliedBounciness = collider.bounciness;
    collider.rememberShapeSettings();
    collider.m_appliedLayer = layerOf(collider);

    sink.begin(collider.m_relative, collider.offset);
    collider.buildShapes(sink);
    if (sink.unusable()) {
        log::warn("{} on '{}': {}; it has no shape", collider.typeName(), collider.gameObject().name(), sink.problem());
    } else if (*sink.problem() != '\0') {
        log::warn("{} on '{}': {}", collider.typeName(), collider.gameObject().name(), sink.problem());
    }

    b2FixtureDef def;
    // Mass comes from Rigidbody2D::mass (see applyMass); zero density keeps Box2D from
    // computing its own on every fixture change.
    def.density = 0.0f;
    // Negative or non-finite values become 0, and bounciness is held to 0..1, so a bounce cannot
    // add energy through this setting.
    def.friction = std::isfinite(collider.friction) ? std::max(0.0f, collider.friction) : 0.0f;
    def.restitution = std::isfinite(collider.bounciness) ? std::clamp(collider.bounciness, 0.0f, 1.0f) : 0.0f;
    def.isSensor = collider.isTrigger;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
    for (const detail::ShapeSink::Shape& shape : sink.shapes()) {
        if (const auto* circle = std::get_if<b2CircleShape>(&shape)) {
            def.shape = circle;
            // CreateFixture clones the shape, so neither the sink's storage nor the local chains
            // further down need to outlive this loop.
            collider.m_fixtures.push_back(target->CreateFixture(&def));
        } else if (const auto* polygon = std::get_if<b2PolygonShape>(&shape)) {
            def.shape = polygon;
            collider.m_fixtures.push_back(target->CreateFixture(&def));
        } else if (const auto* chain = std::get_if<detail::ShapeSink::Chain>(&shape)) {
            // Box2D chains collide on one side only: one per direction makes a two-sided edge
            // that is still smooth across its inner corners.
            const int count = static_cast<int>(chain->vertices.size());
            b2ChainShape forward;
            // `previous` and `next` are the neighbours just beyond both ends; Box2D uses them to
            // smooth collisions at the end points.
            forward.CreateChain(chain->vertices.data(), count, chain->previous, chain->next);
            def.shape = &forward;
            collider.m_fixtures.push_back(target->CreateFixture(&def));
            std::vector<b2Vec2> reversed(chain->vertices.rbegin(), chain->vertices.rend());
            b2ChainShape backward;
            // With the order reversed the neighbours swap too: A, B, C between P and N becomes C,
            // B, A between N and P.
            backward.CreateChain(reversed.data(), count, chain->next, chain->previous);
            def.shape = &backward;
            collider.m_fixtures.push_back(target->CreateFixture(&def));
        }
    }
    ++shapeStamp;
    if (carrier) {
        // Listed before applyMass, so the new shapes count towards centre and inertia.
        carrier->m_attached.push_back(&collider);
        applyMass(*carrier);
    }
    if (target->GetType() == b2_staticBody || target->GetType() == b2_kinematicBody) {
        markMoved(collider);
        // Sleeping bodies do not notice a shape appearing under or around them.
        struct Waker {
            bool QueryCallback(int proxyId) {
                auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
                // The query compares bounding boxes, so it may also wake a body that is close by
                // but not touching. That costs a little time and does no harm to the result.
                proxy->fixture->GetBody()->SetAwake(true);
                return true;
            }
            const b2BroadPhase* broadPhase;
        } waker{&world.GetContactManager().m_broadPhase};
        for (b2Fixture* fixture : collider.m_fixtures) {
            // A chain has one child per segment, each with its own box, so checking only the first
            // would miss bodies along the rest.
            for (int child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
                waker.broadPhase->Query(&waker, fixture->GetAABB(child));
            }
        }
    }
    target->SetAwake(true);
}

// ---------------------------------------------------------------------------------------
// Mirroring the scene

void PhysicsWorld::Impl::sync(bool settings) {
    // Every change of placement (or layer) anywhere bumps a stamp: when neither moved since
    // the last look, no transform flag (or layer) needs reading.
    const bool moved = Transform::changeStamp() != seenStamp;
    const bool layers = settings && GameObject::layerStamp() != seenLayerStamp;
    // Without `settings` nothing compares the plain fields, so with an empty queue and still
    // transforms there is no work.
    if (!settings && pending.empty() && !moved) return;
    if (settings) {
        for (Rigidbody2D* body : bodies) {
            // Bodies come before the queued colliders, so a changed body type is in place when
            // shapes are attached to it.
            if (bodySettingsMayHaveChanged(*body)) applyBodySettings(*body);
        }
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Collider2D* collider = pending[i];
        // Cleared before resolving, because applyColliderSettings and the queueing code both treat
        // a set flag as a build still to come.
        collider->m_pending = false;
        if (collider->m_inWorld) resolve(*collider);
    }
    pending.clear();
    if (settings || moved) syncTransforms(settings, moved, layers);
    seenStamp = Transform::changeStamp();
    // Only after a pass that looked at layers; a pass without settings must leave the old stamp,
    // or a layer change would be lost.
    if (settings) seenLayerStamp = GameObject::layerStamp();
}

void PhysicsWorld::Impl::syncTransforms(bool settings, bool moved, bool layers) {
    changedTransforms.clear();
    if (!moved) {
        // Settings only: field writes to colliders.
        // The colliders are all over the heap; asking for the line of one a few places ahead
        // lets its load overlap with the checks before it.
        constexpr std::size_t kAhead = 8;
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            if (i + kAhead < colliders.size()) __builtin_prefetch(&colliders[i + kAhead]->isTrigger);
            Collider2D* collider = colliders[i];
            // The cheap test here; settingsChanged repeats it for the few that fail it.
            if (settingsMayHaveChanged(*collider) && settingsChanged(*collider)) resolve(*collider);
        }
        if (layers) {
            for (Collider2D* collider : colliders) syncLayer(*collider);
        }
        return;
    }
    for (Rigidbody2D* body : bodies) {
        Transform& transform = body->gameObject().transform();
        if (!transform.hasChanged()) continue;
        changedTransforms.push_back(&transform);
        if (!body->m_body) continue;
        Pose pose = poseOf(transform);
        // A non-finite transform leaves the body at its last good place.
        if (!finite(pose) || samePose(*body->m_body, pose)) continue;
        teleport(*body->m_body, pose.position, pose.angle);
        body->m_writtenPosition = {pose.position.x, pose.position.y};
        body->m_writtenAngle = pose.angle;
        if (body->m_body->GetType() != b2_dynamicBody) markMoved(*body);
    }
    for (Collider2D* collider : colliders) {
        GameObject& object = collider->gameObject();
        Transform& transform = object.transform();
        const bool changed = transform.hasChanged();
        if (changed) changedTransforms.push_back(&transform);
        if (settings) {
            if (settingsChanged(*collider)) {
                resolve(*collider);
                // The rebuild has already read the current carrier, placement and layer, so the
                // checks below have nothing left to find.
                continue;
            }
            if (layers) syncLayer(*collider);
        }
        if (!changed) continue;
        // Looked up again because a changed transform can also mean a new parent, and with it
        // another body.
        Rigidbody2D* carrier = carrierOf(*collider);
        const bool dormant = carrier && !carrier->m_body;  // its body is switched off
        if (carrier != collider->m_attached || (!dormant && !collider->m_body)) {
            resolve(*collider);  // moved under another body (or out from under one)
            continue;
        }
        if (dormant) continue;
        Affine2 frame;
        if (carrier) {
            frame = frameOf(poseOf(carrier->gameObject().transform()));
        } else {
            Pose pose = poseOf(transform);
            if (!finite(pose)) continue;
            if (!samePose(*collider->m_ownBody, pose)) {
                teleport(*collider->m_ownBody, pose.position, pose.angle);
                markMoved(*collider);
            }
            frame = frameOf(pose);
        }
        // Scale, mirroring or placement within the body changed: the shape must be rebuilt.
        const Affine2 relative = frame.inverse() * transform.localToWorld();
        // The usual outcome: when body and collider move together the relative frame stays the
        // same, and the fixtures are kept.
        if (nearlySame(relative, collider->m_relative)) continue;
        if (mirrorsOntoItself(*collider, collider->m_relative, relative)) {
            // The fixtures stay, but the new frame becomes the one to compare with; otherwise the
            // mirror would be examined again whenever the transform changes.
            collider->m_relative = relative;
        } else {
            build(*collider, carrier);
        }
    }
    // Cleared only now: bodies and colliders on one object share its transform.
    for (Transform* transform : changedTransforms) transform->clearChanged();
}

void PhysicsWorld::Impl::carryDescendants() {
    // Only the subtrees of bodies just written back can have moved (the step runs no
    // script). Their colliders keep their place in their bodies; a body below that did not
    // move itself (asleep) is carried along.
    auto visit = [this](Transform& node, auto& self) -> void {
        // Goes down the whole subtree, even below a child without the flag. A nested parent that
        // is itself in the list is visited twice, but its flags are already cleared the second
        // time.
        for (Transform* child : node.children()) {
            GameObject& object = child->gameObject();
            if (child->hasChanged()) {
                for (const auto& component : object.components()) {
                    auto* body = dynamic_cast<Rigidbody2D*>(component.get());
                    if (!body || !body->m_body || body->destroyRequested()) continue;
                    Pose pose = poseOf(*child);
                    // A body that already stands where its transform says needs no teleport, and
                    // so is not woken for nothing.
                    if (!finite(pose) || samePose(*body->m_body, pose)) continue;
                    teleport(*body->m_body, pose.position, pose.angle);
                    body->m_writtenPosition = {pose.position.x, pose.position.y};
                    body->m_writtenAngle = pose.angle;
                    if (body->m_body->GetType() != b2_dynamicBody) markMoved(*body);
                }
                child->clearChanged();
            }
            // A lambda cannot name itself, so it is handed along as an argument in order to
            // recurse.
            self(*child, self);
        }
    };
    for (Rigidbody2D* parent : writtenParents) visit(parent->gameObject().transform(), visit);
    writtenParents.clear();
    // The transform writes of this step have all been dealt with, so they must not make the next
    // sync scan everything. Changes made by scripts after this point raise the stamp again.
    seenStamp = Transform::changeStamp();
}

}  // namespace engine
