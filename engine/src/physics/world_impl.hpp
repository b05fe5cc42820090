#pragma once
// Internals of PhysicsWorld: the Box2D world, the lists of bodies and colliders mirrored in
// it, the contact pairs reported to components, and the query helpers. Split over
// physics_world.cpp (mirroring and stepping), world_contacts.cpp and world_queries.cpp.
#include "engine/physics/collider2d.hpp"
#include "engine/physics/collision2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "shape_sink.hpp"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

namespace engine {

struct PhysicsWorld::Impl final : detail::ContactPointSource {
    // Box2D calls these during Step (the world is locked): they only record.
    class Callbacks final : public b2ContactListener, public b2ContactFilter {
    public:
        explicit Callbacks(Impl& impl) : m_impl(&impl) {}
        bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
        void BeginContact(b2Contact* contact) override;
        void EndContact(b2Contact* contact) override;
        void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    private:
        Impl* m_impl;
    };

    /// Body velocities when a contact began, before the solver changed them.
    struct BeginRecord {
        const b2Contact* contact;
        b2Vec2 velocityA;
        b2Vec2 velocityB;
    };

    enum class EventKind : std::uint8_t { Enter, Stay, Exit };

    static GameObject* carrierObject(Rigidbody2D* body, GameObject* own) {
        GameObject* object = body ? &body->gameObject() : nullptr;
        return object == own ? nullptr : object;
    }

    /// A touching Box2D contact (or a sensor pair found here), before grouping by collider.
    struct TouchEntry {
        std::uint64_t idA;
        std::uint64_t idB;
        Collider2D* a;
        Collider2D* b;
        b2Contact* contact;  // null for a sensor pair
        std::uint32_t order;
    };

    /// One touching collider pair; `a` is the earlier-created collider.
    struct PairRecord {
        PairRecord() = default;
        PairRecord(const TouchEntry& head, std::uint32_t first, std::uint32_t count, bool isTrigger, bool isEnabled,
                   Vec2 speedA, Vec2 speedB)
            : a(head.a), b(head.b), bodyA(head.a->m_attached), bodyB(head.b->m_attached),
              objectA(&head.a->gameObject()), objectB(&head.b->gameObject()),
              carrierObjectA(carrierObject(bodyA, objectA)), carrierObjectB(carrierObject(bodyB, objectB)),
              ownOnObjectA(static_cast<std::uint8_t>(bodyA && !carrierObjectA ? 2 : 1)),
              ownOnObjectB(static_cast<std::uint8_t>(bodyB && !carrierObjectB ? 2 : 1)),
              nativeA(bodyA ? bodyA->m_body : nullptr), nativeB(bodyB ? bodyB->m_body : nullptr),
              idA(head.idA), idB(head.idB), velocityA(speedA), velocityB(speedB), firstTouch(first),
              touchCount(count), trigger(isTrigger), enabled(isEnabled) {}

        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        Rigidbody2D* bodyA = nullptr;
        Rigidbody2D* bodyB = nullptr;
        // The objects told of the contact, kept so that the calls need not look them up: each
        // collider's own, and its body's when that is another (null otherwise).
        GameObject* objectA = nullptr;
        GameObject* objectB = nullptr;
        GameObject* carrierObjectA = nullptr;
        GameObject* carrierObjectB = nullptr;
        // How many of the side's own collider and body are on its object. While the pair
        // lasts they are components there, so an object with no more components than that
        // has nothing else to call.
        std::uint8_t ownOnObjectA = 1;
        std::uint8_t ownOnObjectB = 1;
        // The bodies' Box2D bodies, read for the velocities on every step.
        const b2Body* nativeA = nullptr;
        const b2Body* nativeB = nullptr;
        std::uint64_t idA = 0;
        std::uint64_t idB = 0;
        Vec2 velocityA;
        Vec2 velocityB;
        std::uint32_t firstTouch = 0;  // its Box2D contacts: touches[firstTouch, + touchCount)
        std::uint32_t touchCount = 0;
        std::uint32_t firstPoint = kNoPoints;  // worked out when first read
        std::uint32_t pointCount = 0;
        bool trigger = false;
        bool enabled = true;
        bool alive = true;  // false once an exit has been sent for it out of turn
        /// Sides (bit 0: a, bit 1: b) that have been told the contact began; an exit only
        /// goes to these.
        mutable std::uint8_t told = 0;
    };

    struct Event {
        EventKind kind;
        std::uint32_t index;  // into `pairs` (enter, stay) or `ended` (exit)
    };

    struct RayHit {
        b2Fixture* fixture = nullptr;
        int child = 0;
        float fraction = 0.0f;
        b2Vec2 normal{0.0f, 0.0f};
    };

    struct SensorPair {
        std::uint64_t idA;
        std::uint64_t idB;
        Collider2D* a;
        Collider2D* b;
    };

    /// A trigger on a body that is not dynamic, with the bounds of its shapes as of the
    /// last step: what a moved collider that is not a trigger itself can pair with.
    struct StillTrigger {
        Collider2D* collider;
        b2AABB bounds;
    };

    static constexpr std::uint32_t kNoPoints = ~std::uint32_t{0};
    static constexpr std::uint32_t kNoRecord = ~std::uint32_t{0};
    static constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};
    /// Up to this many still triggers a moved collider is tested against each of them; with
    /// more, the broad phase tree is cheaper.
    static constexpr std::size_t kStillTriggerScan = 64;

    explicit Impl(PhysicsWorld& owner);

    // --- mirroring (physics_world.cpp) ---------------------------------------------------
    void sync(bool settings);
    /// sync(false), inline for queries: it has nothing to do unless some transform changed
    /// or a collider waits to be built.
    void syncForQuery() {
        if (!pending.empty() || Transform::changeStamp() != seenStamp) sync(false);
    }
    /// `moved`: some transform may have changed; `layers`: some layer may have changed.
    void syncTransforms(bool settings, bool moved, bool layers);
    void syncLayer(Collider2D& collider);
    void applyBodySettings(Rigidbody2D& body);
    void applyColliderSettings(Collider2D& collider);
    void applyMass(Rigidbody2D& body);
    /// Attaches the collider to its body (or a static body of its own) and builds its shapes.
    void resolve(Collider2D& collider);
    void build(Collider2D& collider, Rigidbody2D* carrier);
    /// Removes the collider's fixtures (and its own static body); pairs are left alone.
    void destroyFixtures(Collider2D& collider);
    void rebuildAttached(Rigidbody2D& body);
    void teleport(b2Body& body, b2Vec2 position, float angle);
    void markMoved(Collider2D& collider);
    void markMoved(Rigidbody2D& body);
    void refilter(Collider2D& collider);
    void prepareMoves(float seconds);
    void finishMoves();
    void writeBack();
    void carryDescendants();
    Rigidbody2D* carrierOf(const Collider2D& collider) const;
    /// False when every setting of the collider is bit for bit what its shapes were built
    /// from (the cheap test); settingsChanged then tells real changes.
    static bool settingsMayHaveChanged(const Collider2D& collider);
    static bool settingsChanged(const Collider2D& collider);
    /// As settingsMayHaveChanged, for a body's settings (and a mass waiting to be applied).
    static bool bodySettingsMayHaveChanged(const Rigidbody2D& body);
    int layerOf(Collider2D& collider);

    // --- contacts (world_contacts.cpp) ---------------------------------------------------
    void updateSensorPairs();
    void refreshStillTriggers();
    /// Adds the pairs of the moved `self` with the shapes in `candidate`, when they overlap.
    void findSensorPair(Collider2D& self, Collider2D& candidate);
    static b2AABB boundsOf(const Collider2D& collider);
    bool sensorEligible(const Collider2D& a, const Collider2D& b) const;
    bool shapesOverlap(const Collider2D& a, const Collider2D& b) const;
    void collectPairs();
    /// collectPairs when nothing changed: the last step's pairs again, all staying, with
    /// this step's velocities and enabled states.
    void repeatPairs();
    bool anyContactEnabled(std::size_t firstTouch, std::size_t lastTouch) const;
    static Vec2 velocityOf(const b2Body* body) {
        if (!body) return {};
        const b2Vec2 velocity = body->GetLinearVelocity();
        return {velocity.x, velocity.y};
    }
    void sortTouches();
    /// Orders `touchOrder` from the last step's ranks and `begun`; false when that does not
    /// apply (many new contacts, or lists that do not match up).
    bool orderFromLastStep();
    bool touchLess(std::uint32_t x, std::uint32_t y) const;
    void dispatch();
    /// `index`: the record's place in `pairs` (its points can be read), or kNoRecord.
    void deliver(const PairRecord& record, EventKind kind, const bool* alive, std::uint32_t index);
    template <EventKind kKind>
    void deliverAs(const PairRecord& record, const bool* alive, std::uint32_t index);
    /// `own`: how many of the side's own collider and body are components of `object`.
    template <EventKind kKind>
    void deliverTo(GameObject& object, std::size_t own, const PairRecord& record, int side, const bool* alive,
                   std::uint32_t index);
    /// The calls to `object`'s components from its `first` one that takes the call on.
    template <EventKind kKind>
    void callFrom(GameObject& object, std::size_t first, const PairRecord& record, int side, const bool* alive,
                  std::uint32_t index);
    template <EventKind kKind>
    static bool takesCall(const Component& receiver, const PairRecord& record);
    std::span<const ContactPoint2D> contactPoints(std::uint64_t token, int side) const override;
    void computePoints(PairRecord& record);
    /// Before anything that destroys or moves Box2D contacts while calls are running: the
    /// points of the records not read yet are taken now, from the contacts as they were.
    void materializePoints();
    /// Ends every reported pair of the collider: marks them, and returns them in `out`.
    void endPairs(const Collider2D& collider, std::vector<PairRecord>& out);
    void deliverExits(const std::vector<PairRecord>& records);
    const PairRecord* findPair(const Collider2D& a, const Collider2D& b) const;

    // --- queries (world_queries.cpp) -----------------------------------------------------
    bool accepts(const b2Fixture& fixture, const QueryFilter& filter) const;
    void pointQuery(b2Vec2 point, const QueryFilter& filter, std::vector<Collider2D*>& out);
    void shapeQuery(const b2Shape& shape, const b2Transform& transform, const QueryFilter& filter,
                    std::vector<Collider2D*>& out);
    static Rect exactBounds(const Collider2D& collider);

    static Collider2D* colliderOf(const b2Fixture* fixture) {
        // Box2D 2.4 has no const accessor for user data.
        return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
    }

    PhysicsWorld* owner;
    b2World world;
    Callbacks callbacks;
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;
    std::vector<Collider2D*> pending;  // waiting to be attached and built
    detail::ShapeSink sink;
    std::uint64_t seenStamp = ~std::uint64_t{0};
    std::uint64_t seenLayerStamp = ~std::uint64_t{0};

    // Contacts.
    std::vector<BeginRecord> begins;
    std::vector<b2Contact*> switchedOff;  // one-way contacts kept off while they last
    std::vector<TouchEntry> touches;
    std::vector<TouchEntry> sortedTouches;
    std::vector<std::uint32_t> touchOrder;  // the permutation that sorted the last step's touches
    struct SortKey {
        std::uint64_t idA;
        std::uint64_t idB;
        std::uint32_t order;  // the entry's place in `touches` before sorting
    };
    std::vector<SortKey> sortKeys;
    static constexpr std::uint32_t kNoRank = ~std::uint32_t{0};
    std::vector<const b2Contact*> begun;  // contacts that began touching since the last collection
    std::vector<const b2Contact*> lastContacts;  // the last collection's contacts in list order
    std::vector<std::uint32_t> lastRanks;        // and their places once sorted
    std::size_t lastTouchCount = 0;
    std::vector<std::uint32_t> rankOf;  // scratch of orderFromLastStep
    std::vector<std::uint32_t> slots;
    std::vector<PairRecord> pairs;     // reported at the last step, sorted by (idA, idB)
    std::vector<PairRecord> building;  // the step being collected
    std::vector<PairRecord> ended;
    std::vector<ContactPoint2D> pointsA;  // normals toward `a`
    std::vector<ContactPoint2D> pointsB;  // normals toward `b`
    std::vector<Event> events;
    /// Set when contacts begin or end, sensor pairs change or pairs are ended out of turn:
    /// the next step collects its pairs afresh.
    bool pairsChanged = true;
    std::uint64_t pairsStamp = ~std::uint64_t{0};  // shapeStamp at the last collection
    bool dispatching = false;
    bool materialized = false;
    std::vector<SensorPair> sensorPairs;
    std::vector<SensorPair> sensorNext;
    std::vector<StillTrigger> stillTriggers;
    b2AABB stillTriggersBounds{};  // around all of them
    std::uint64_t shapeStamp = 0;  // bumped whenever fixtures are made or taken away
    std::uint64_t stillChanges = 0;  // static bodies moved, filters changed
    std::uint64_t stillTriggersStamp = ~std::uint64_t{0};
    std::vector<Collider2D*> moved;  // not dynamic, moved or rebuilt since the last step
    std::vector<std::pair<int, Rigidbody2D*>> writeOrder;
    std::vector<Rigidbody2D*> moving;  // bodies with a movePosition/moveRotation this step
    std::vector<Rigidbody2D*> writtenParents;  // written back this step, with children
    std::vector<Transform*> changedTransforms;

    // Queries.
    std::vector<Collider2D*> queryScratch;
    std::vector<RayHit> rayHits;
};

}  // namespace engine
