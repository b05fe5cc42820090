#include "world_impl.hpp"

#include "engine/core/guarded_call.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/platform_effector2d.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

namespace engine {
namespace {

Vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }


bool keyLess(std::uint64_t a1, std::uint64_t b1, std::uint64_t a2, std::uint64_t b2) {
    return a1 < a2 || (a1 == a2 && b1 < b2);
}

// True when the platform's one-way effector switches off a contact whose normal (from the
// platform toward the other collider) is `normal`.
bool oneWayBlocks(const Collider2D& platform, Vec2 normal) {
    if (platform.isTrigger) return false;
    const auto* effector = platform.gameObject().getComponent<PlatformEffector2D>();
    if (!effector || !effector->enabled() || !effector->useOneWay) return false;
    float arc = std::clamp(effector->surfaceArc, 0.0f, 360.0f);
    if (arc >= 360.0f) return false;
    float angle = (platform.transform().rotation() + 90.0f + effector->rotationalOffset) * kDegToRad;
    Vec2 up{std::cos(angle), std::sin(angle)};
    // A contact straight along the arc's edge (a side touch of a flat platform) is off.
    constexpr float kEdgeTolerance = 1e-3f;
    return normal.dot(up) <= std::cos(arc * 0.5f * kDegToRad) + kEdgeTolerance;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Box2D callbacks

bool PhysicsWorld::Impl::Callbacks::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    const Collider2D* a = colliderOf(fixtureA);
    const Collider2D* b = colliderOf(fixtureB);
    if (!a || !b) return true;
    return m_impl->owner->layersCollide(a->m_appliedLayer, b->m_appliedLayer);
}

void PhysicsWorld::Impl::Callbacks::BeginContact(b2Contact* contact) {
    m_impl->pairsChanged = true;
    m_impl->begun.push_back(contact);
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    if (fixtureA->IsSensor() || fixtureB->IsSensor()) return;
    m_impl->begins.push_back(
        {contact, fixtureA->GetBody()->GetLinearVelocity(), fixtureB->GetBody()->GetLinearVelocity()});
    const Collider2D* a = colliderOf(fixtureA);
    const Collider2D* b = colliderOf(fixtureB);
    if (!a || !b || contact->GetManifold()->pointCount == 0) return;
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    Vec2 normal = fromB2(manifold.normal);  // from A toward B
    // The decision is taken once, when the contact begins, and holds while it lasts: a body
    // jumping up through a platform is not pushed out on top halfway through.
    if (oneWayBlocks(*a, normal) || oneWayBlocks(*b, -normal)) m_impl->switchedOff.push_back(contact);
}

void PhysicsWorld::Impl::Callbacks::EndContact(b2Contact* contact) {
    m_impl->pairsChanged = true;
    std::erase(m_impl->switchedOff, contact);
    // Box2D reuses the memory of ended contacts for new ones.
    std::erase_if(m_impl->begins, [contact](const BeginRecord& record) { return record.contact == contact; });
}

void PhysicsWorld::Impl::Callbacks::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/) {
    const auto& off = m_impl->switchedOff;
    if (!off.empty() && std::find(off.begin(), off.end(), contact) != off.end()) contact->SetEnabled(false);
}

// ---------------------------------------------------------------------------------------
// Sensors moved by scripts: Box2D only pairs shapes when one body is dynamic

bool PhysicsWorld::Impl::sensorEligible(const Collider2D& a, const Collider2D& b) const {
    if (!a.m_body || !b.m_body || a.m_body == b.m_body || a.m_fixtures.empty() || b.m_fixtures.empty()) return false;
    if (a.m_body->GetType() == b2_dynamicBody || b.m_body->GetType() == b2_dynamicBody) return false;
    if (!a.m_appliedTrigger && !b.m_appliedTrigger) return false;
    return owner->layersCollide(a.m_appliedLayer, b.m_appliedLayer);
}

bool PhysicsWorld::Impl::shapesOverlap(const Collider2D& a, const Collider2D& b) const {
    const b2Transform& xfA = a.m_body->GetTransform();
    const b2Transform& xfB = b.m_body->GetTransform();
    for (const b2Fixture* fa : a.m_fixtures) {
        for (int i = 0; i < fa->GetShape()->GetChildCount(); ++i) {
            for (const b2Fixture* fb : b.m_fixtures) {
                for (int j = 0; j < fb->GetShape()->GetChildCount(); ++j) {
                    if (!b2TestOverlap(fa->GetAABB(i), fb->GetAABB(j))) continue;
                    if (b2TestOverlap(fa->GetShape(), i, fb->GetShape(), j, xfA, xfB)) return true;
                }
            }
        }
    }
    return false;
}

b2AABB PhysicsWorld::Impl::boundsOf(const Collider2D& collider) {
    b2AABB bounds;
    bounds.lowerBound.Set(b2_maxFloat, b2_maxFloat);
    bounds.upperBound.Set(-b2_maxFloat, -b2_maxFloat);
    for (const b2Fixture* fixture : collider.m_fixtures) {
        for (int child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
            bounds.Combine(fixture->GetAABB(child));
        }
    }
    return bounds;
}

void PhysicsWorld::Impl::refreshStillTriggers() {
    bool changed = false;
    if (stillTriggersStamp != shapeStamp) {
        stillTriggersStamp = shapeStamp;
        stillTriggers.clear();
        for (Collider2D* collider : colliders) {
            collider->m_triggerSlot = kNoSlot;
            if (!collider->m_appliedTrigger || !collider->m_body || collider->m_fixtures.empty() ||
                collider->m_body->GetType() == b2_dynamicBody) {
                continue;
            }
            collider->m_triggerSlot = static_cast<std::uint32_t>(stillTriggers.size());
            stillTriggers.push_back({collider, boundsOf(*collider)});
        }
        changed = true;
    } else {
        // Shapes stay where they are unless their body moved, and a moved one is on the list.
        for (Collider2D* collider : moved) {
            if (collider->m_triggerSlot == kNoSlot) continue;
            stillTriggers[collider->m_triggerSlot].bounds = boundsOf(*collider);
            changed = true;
        }
    }
    if (!changed) return;
    stillTriggersBounds.lowerBound.Set(b2_maxFloat, b2_maxFloat);
    stillTriggersBounds.upperBound.Set(-b2_maxFloat, -b2_maxFloat);
    for (const StillTrigger& trigger : stillTriggers) stillTriggersBounds.Combine(trigger.bounds);
}

void PhysicsWorld::Impl::findSensorPair(Collider2D& self, Collider2D& candidate) {
    if (&candidate == &self || !sensorEligible(self, candidate)) return;
    Collider2D* a = self.instanceId() < candidate.instanceId() ? &self : &candidate;
    Collider2D* b = a == &self ? &candidate : &self;
    for (const SensorPair& known : sensorNext) {
        if (known.a == a && known.b == b) return;
    }
    if (shapesOverlap(*a, *b)) sensorNext.push_back({a->instanceId(), b->instanceId(), a, b});
}

void PhysicsWorld::Impl::updateSensorPairs() {
    const std::int64_t step = owner->m_stepCount;
    sensorNext.clear();
    // Pairs where neither side moved still touch; the others are tested again.
    for (const SensorPair& pair : sensorPairs) {
        if (!pair.a->m_inWorld || !pair.b->m_inWorld || !sensorEligible(*pair.a, *pair.b)) continue;
        bool movedEither = pair.a->m_movedStep == step || pair.b->m_movedStep == step;
        if (movedEither && !shapesOverlap(*pair.a, *pair.b)) continue;
        sensorNext.push_back(pair);
    }
    if (!moved.empty()) refreshStillTriggers();
    struct Finder {
        bool QueryCallback(int proxyId) {
            auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            if (Collider2D* other = colliderOf(proxy->fixture)) impl->findSensorPair(*self, *other);
            return true;
        }
        Impl* impl;
        const b2BroadPhase* broadPhase;
        Collider2D* self;
    } finder{this, &world.GetContactManager().m_broadPhase, nullptr};
    for (Collider2D* collider : moved) {
        if (!collider->m_inWorld || !collider->m_body || collider->m_body->GetType() == b2_dynamicBody) continue;
        if (!collider->m_appliedTrigger && stillTriggers.size() <= kStillTriggerScan) {
            // A collider that is not a trigger only pairs with a trigger here; platforms
            // moving every step need not search the whole level for the few there are.
            if (stillTriggers.empty()) continue;
            const b2AABB bounds = boundsOf(*collider);
            if (!b2TestOverlap(bounds, stillTriggersBounds)) continue;
            for (const StillTrigger& trigger : stillTriggers) {
                if (b2TestOverlap(bounds, trigger.bounds)) findSensorPair(*collider, *trigger.collider);
            }
            continue;
        }
        finder.self = collider;
        for (b2Fixture* fixture : collider->m_fixtures) {
            for (int child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
                finder.broadPhase->Query(&finder, fixture->GetAABB(child));
            }
        }
    }
    moved.clear();
    std::sort(sensorNext.begin(), sensorNext.end(),
              [](const SensorPair& x, const SensorPair& y) { return keyLess(x.idA, x.idB, y.idA, y.idB); });
    auto samePair = [](const SensorPair& x, const SensorPair& y) { return x.a == y.a && x.b == y.b; };
    if (!std::equal(sensorNext.begin(), sensorNext.end(), sensorPairs.begin(), sensorPairs.end(), samePair)) {
        pairsChanged = true;
    }
    sensorPairs.swap(sensorNext);
}

// ---------------------------------------------------------------------------------------
// Pairs and their calls

bool PhysicsWorld::Impl::orderFromLastStep() {
    // Contacts that go on keep their order: Box2D keeps its list stable, so walking it next
    // to the last step's list pairs them up, and their last ranks place them. A contact that
    // began since is put in by search; one of the last list that is not met has ended. (The
    // result is only a guess, checked by the caller: a contact made where an ended one was
    // may take the old one's rank.)
    constexpr std::size_t kMostNew = 16;
    if (begun.size() > kMostNew) return false;
    const std::size_t count = touches.size();
    rankOf.resize(count);
    std::size_t last = 0;
    std::size_t fresh = 0;
    for (std::size_t j = 0; j < count; ++j) {
        const b2Contact* contact = touches[j].contact;
        rankOf[j] = kNoRank;
        if (!contact) {
            ++fresh;
            continue;
        }
        if (last < lastContacts.size() && lastContacts[last] == contact) {
            rankOf[j] = lastRanks[last++];
            continue;
        }
        if (std::find(begun.begin(), begun.end(), contact) != begun.end()) {
            ++fresh;
            continue;
        }
        while (last < lastContacts.size() && lastContacts[last] != contact) ++last;
        if (last == lastContacts.size()) return false;
        rankOf[j] = lastRanks[last++];
    }
    if (fresh > kMostNew) return false;
    slots.assign(lastTouchCount, kNoRank);
    for (std::size_t j = 0; j < count; ++j) {
        if (rankOf[j] != kNoRank) slots[rankOf[j]] = static_cast<std::uint32_t>(j);
    }
    touchOrder.clear();
    for (std::uint32_t j : slots) {
        if (j != kNoRank) touchOrder.push_back(j);
    }
    for (std::size_t j = 0; j < count; ++j) {
        if (rankOf[j] != kNoRank) continue;
        const auto entry = static_cast<std::uint32_t>(j);
        touchOrder.insert(std::lower_bound(touchOrder.begin(), touchOrder.end(), entry,
                                           [this](std::uint32_t x, std::uint32_t y) { return touchLess(x, y); }),
                          entry);
    }
    return true;
}

bool PhysicsWorld::Impl::touchLess(std::uint32_t x, std::uint32_t y) const {
    const TouchEntry& p = touches[x];
    const TouchEntry& q = touches[y];
    if (p.idA != q.idA || p.idB != q.idB) return keyLess(p.idA, p.idB, q.idA, q.idB);
    return p.order < q.order;
}

void PhysicsWorld::Impl::sortTouches() {
    auto sorted = [this] {
        if (touchOrder.size() != touches.size()) return false;
        for (std::size_t i = 1; i < touchOrder.size(); ++i) {
            if (!touchLess(touchOrder[i - 1], touchOrder[i])) return false;
        }
        return true;
    };
    // The order that sorted the last step usually sorts this one too; failing that, it
    // mostly does with the new contacts put in. Either is checked, as cheaper than sorting.
    if (!sorted() && !(orderFromLastStep() && sorted())) {
        // Sorted as compact keys: comparing them in place beats reaching into the entries.
        sortKeys.clear();
        for (const TouchEntry& entry : touches) sortKeys.push_back({entry.idA, entry.idB, entry.order});
        std::sort(sortKeys.begin(), sortKeys.end(), [](const SortKey& x, const SortKey& y) {
            if (x.idA != y.idA) return x.idA < y.idA;
            if (x.idB != y.idB) return x.idB < y.idB;
            return x.order < y.order;
        });
        touchOrder.resize(touches.size());
        for (std::size_t i = 0; i < touchOrder.size(); ++i) touchOrder[i] = sortKeys[i].order;
    }
    // Each contact's rank, for the next step that has to sort.
    lastTouchCount = touches.size();
    lastRanks.resize(touches.size());
    for (std::size_t i = 0; i < touchOrder.size(); ++i) lastRanks[touchOrder[i]] = static_cast<std::uint32_t>(i);
    lastContacts.clear();
    std::size_t kept = 0;
    for (std::size_t j = 0; j < touches.size(); ++j) {
        if (!touches[j].contact) continue;
        lastContacts.push_back(touches[j].contact);
        lastRanks[kept++] = lastRanks[j];
    }
    lastRanks.resize(kept);
    sortedTouches.clear();
    for (std::uint32_t index : touchOrder) sortedTouches.push_back(touches[index]);
    touches.swap(sortedTouches);
}

bool PhysicsWorld::Impl::anyContactEnabled(std::size_t first, std::size_t last) const {
    for (std::size_t k = first; k < last; ++k) {
        const b2Contact* contact = touches[k].contact;
        if (!contact || contact->IsEnabled()) return true;
    }
    return false;
}

void PhysicsWorld::Impl::repeatPairs() {
    pointsA.clear();
    pointsB.clear();
    events.clear();
    ended.clear();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        PairRecord& record = pairs[i];
        if (!record.alive) continue;
        record.enabled = record.trigger || anyContactEnabled(record.firstTouch, record.firstTouch + record.touchCount);
        if (!record.trigger) {
            record.velocityA = velocityOf(record.nativeA);
            record.velocityB = velocityOf(record.nativeB);
        }
        record.firstPoint = kNoPoints;
        record.pointCount = 0;
        events.push_back({EventKind::Stay, static_cast<std::uint32_t>(i)});
    }
}

void PhysicsWorld::Impl::collectPairs() {
    if (!pairsChanged && pairsStamp == shapeStamp) {
        // No contact began or ended, no sensor pair changed and no shape was made or taken
        // away since the last step: the same pairs touch, over the same Box2D contacts.
        repeatPairs();
        begun.clear();
        return;
    }
    // With the same shapes, a pair that goes on is between the same colliders on the same
    // bodies: what its record knows of them is kept.
    const bool sameShapes = pairsStamp == shapeStamp;
    pairsChanged = false;
    pairsStamp = shapeStamp;
    touches.clear();
    std::uint32_t order = 0;
    for (b2Contact* contact = world.GetContactList(); contact; contact = contact->GetNext()) {
        if (!contact->IsTouching()) continue;
        Collider2D* a = colliderOf(contact->GetFixtureA());
        Collider2D* b = colliderOf(contact->GetFixtureB());
        if (!a || !b || a == b) continue;
        if (b->instanceId() < a->instanceId()) std::swap(a, b);
        touches.push_back({a->instanceId(), b->instanceId(), a, b, contact, order++});
    }
    for (const SensorPair& pair : sensorPairs) touches.push_back({pair.idA, pair.idB, pair.a, pair.b, nullptr, order++});
    sortTouches();
    auto byContact = [](const BeginRecord& x, const BeginRecord& y) { return x.contact < y.contact; };
    std::sort(begins.begin(), begins.end(), byContact);
    // Asked for every contact of every pair: a plain look through the usual few beats a search.
    auto findBegin = [this, &byContact](const b2Contact* contact) -> const BeginRecord* {
        constexpr std::size_t kFew = 8;
        if (begins.size() <= kFew) {
            for (const BeginRecord& record : begins) {
                if (record.contact == contact) return &record;
            }
            return nullptr;
        }
        auto found = std::lower_bound(begins.begin(), begins.end(), BeginRecord{contact, {}, {}}, byContact);
        return found != begins.end() && found->contact == contact ? &*found : nullptr;
    };

    building.clear();
    pointsA.clear();
    pointsB.clear();
    // Room for every point up front: spans handed to callbacks must not move.
    pointsA.reserve(b2_maxManifoldPoints * touches.size());
    pointsB.reserve(b2_maxManifoldPoints * touches.size());
    events.clear();
    ended.clear();
    auto exitOld = [this](const PairRecord& old) {
        ended.push_back(old);
        events.push_back({EventKind::Exit, static_cast<std::uint32_t>(ended.size() - 1)});
    };
    // The new pairs are made in order and compared with the last step's on the way: both
    // lists are sorted by collider pair.
    std::size_t i = 0;
    for (std::size_t first = 0; first < touches.size();) {
        std::size_t last = first;
        while (last < touches.size() && touches[last].idA == touches[first].idA &&
               touches[last].idB == touches[first].idB) {
            ++last;
        }
        const TouchEntry& head = touches[first];
        while (i < pairs.size() && (!pairs[i].alive || keyLess(pairs[i].idA, pairs[i].idB, head.idA, head.idB))) {
            if (pairs[i].alive) exitOld(pairs[i]);
            ++i;
        }
        const PairRecord* old = nullptr;
        if (i < pairs.size() && pairs[i].idA == head.idA && pairs[i].idB == head.idB) old = &pairs[i++];

        const bool trigger = old && sameShapes ? old->trigger : head.a->m_appliedTrigger || head.b->m_appliedTrigger;
        const bool enabled = trigger || anyContactEnabled(first, last);
        Vec2 velocityA;
        Vec2 velocityB;
        if (!trigger) {
            auto nativeOf = [](const Rigidbody2D* body) -> const b2Body* { return body ? body->m_body : nullptr; };
            velocityA = velocityOf(old && sameShapes ? old->nativeA : nativeOf(head.a->m_attached));
            velocityB = velocityOf(old && sameShapes ? old->nativeB : nativeOf(head.b->m_attached));
            // A contact that began in this step reports the velocities from before the solver.
            for (std::size_t k = first; k < last && !begins.empty(); ++k) {
                const b2Contact* contact = touches[k].contact;
                if (!contact) continue;
                const BeginRecord* found = findBegin(contact);
                if (!found) continue;
                const bool aIsFixtureA = colliderOf(contact->GetFixtureA()) == head.a;
                velocityA = fromB2(aIsFixtureA ? found->velocityA : found->velocityB);
                velocityB = fromB2(aIsFixtureA ? found->velocityB : found->velocityA);
                break;
            }
        }
        const auto firstTouch = static_cast<std::uint32_t>(first);
        const auto touchCount = static_cast<std::uint32_t>(last - first);
        if (old && sameShapes) {
            PairRecord& record = building.emplace_back(*old);
            record.firstTouch = firstTouch;
            record.touchCount = touchCount;
            record.firstPoint = kNoPoints;
            record.pointCount = 0;
            record.enabled = enabled;
            record.velocityA = velocityA;
            record.velocityB = velocityB;
        } else {
            // Built in place from finished values: assembling a record on the stack and
            // copying it in stalls on the partial writes.
            building.emplace_back(head, firstTouch, touchCount, trigger, enabled, velocityA, velocityB);
        }
        const auto index = static_cast<std::uint32_t>(building.size() - 1);
        if (!old) {
            events.push_back({EventKind::Enter, index});
        } else if (old->trigger != trigger) {
            // A collider turned into a trigger (or back): the old kind of contact ends.
            exitOld(*old);
            events.push_back({EventKind::Enter, index});
        } else {
            building.back().told = old->told;
            events.push_back({EventKind::Stay, index});
        }
        first = last;
    }
    for (; i < pairs.size(); ++i) {
        if (pairs[i].alive) exitOld(pairs[i]);
    }
    pairs.swap(building);
    begun.clear();
}

void PhysicsWorld::Impl::dispatch() {
    dispatching = true;
    materialized = false;
    for (std::size_t e = 0; e < events.size(); ++e) {
        const Event event = events[e];
        if (event.kind == EventKind::Exit) {
            deliverAs<EventKind::Exit>(ended[event.index], nullptr, kNoRecord);
            continue;
        }
        // Records are only marked (never moved) while calls run, so this stays valid.
        const PairRecord& record = pairs[event.index];
        if (!record.alive) continue;
        if (event.kind == EventKind::Stay) {
            deliverAs<EventKind::Stay>(record, &record.alive, event.index);
        } else {
            deliverAs<EventKind::Enter>(record, &record.alive, event.index);
        }
    }
    dispatching = false;
}

void PhysicsWorld::Impl::computePoints(PairRecord& record) {
    record.firstPoint = static_cast<std::uint32_t>(pointsA.size());
    for (std::uint32_t k = record.firstTouch; k < record.firstTouch + record.touchCount; ++k) {
        b2Contact* contact = touches[k].contact;
        if (!contact) continue;
        const bool aIsFixtureA = colliderOf(contact->GetFixtureA()) == record.a;
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        Vec2 towardA = aIsFixtureA ? -fromB2(manifold.normal) : fromB2(manifold.normal);
        for (int p = 0; p < contact->GetManifold()->pointCount; ++p) {
            Vec2 point = fromB2(manifold.points[p]);
            pointsA.push_back({point, towardA, manifold.separations[p]});
            pointsB.push_back({point, -towardA, manifold.separations[p]});
        }
    }
    record.pointCount = static_cast<std::uint32_t>(pointsA.size()) - record.firstPoint;
}

std::span<const ContactPoint2D> PhysicsWorld::Impl::contactPoints(std::uint64_t token, int side) const {
    const auto step = static_cast<std::uint32_t>(token >> 32);
    const auto index = static_cast<std::uint32_t>(token);
    if (!dispatching || step != static_cast<std::uint32_t>(owner->m_stepCount) || index >= pairs.size()) return {};
    // Reading points is a const view for the caller; working them out fills the buffers.
    auto& self = const_cast<Impl&>(*this);
    PairRecord& record = self.pairs[index];
    if (record.trigger) return {};
    if (record.firstPoint == kNoPoints) self.computePoints(record);
    const auto& buffer = side == 0 ? pointsA : pointsB;
    return std::span<const ContactPoint2D>(buffer).subspan(record.firstPoint, record.pointCount);
}

void PhysicsWorld::Impl::materializePoints() {
    if (!dispatching || materialized) return;
    materialized = true;
    for (PairRecord& record : pairs) {
        if (!record.trigger && record.firstPoint == kNoPoints) computePoints(record);
    }
}

void PhysicsWorld::Impl::deliver(const PairRecord& record, EventKind kind, const bool* alive, std::uint32_t index) {
    switch (kind) {
    case EventKind::Enter: deliverAs<EventKind::Enter>(record, alive, index); break;
    case EventKind::Stay: deliverAs<EventKind::Stay>(record, alive, index); break;
    case EventKind::Exit: deliverAs<EventKind::Exit>(record, alive, index); break;
    }
}

template <PhysicsWorld::Impl::EventKind kKind>
void PhysicsWorld::Impl::deliverAs(const PairRecord& record, const bool* alive, std::uint32_t index) {
    for (int side = 0; side < 2; ++side) {
        // A call on the first side may have ended the pair (its exit has then been sent).
        if (alive && !*alive) return;
        const auto bit = static_cast<std::uint8_t>(1u << side);
        if (kKind == EventKind::Exit && !(record.told & bit)) continue;
        if (kKind == EventKind::Enter) record.told |= bit;
        GameObject& own = side == 0 ? *record.objectA : *record.objectB;
        deliverTo<kKind>(own, side == 0 ? record.ownOnObjectA : record.ownOnObjectB, record, side, alive, index);
        // A collider on a child object: the body's object hears of its contacts too.
        GameObject* carrier = side == 0 ? record.carrierObjectA : record.carrierObjectB;
        if (carrier && (!alive || *alive)) deliverTo<kKind>(*carrier, 1, record, side, alive, index);
    }
}

template <PhysicsWorld::Impl::EventKind kKind>
bool PhysicsWorld::Impl::takesCall(const Component& receiver, const PairRecord& record) {
    if (!receiver.enabled()) return false;
    if (kKind != EventKind::Exit && receiver.destroyRequested()) return false;
    if (kKind == EventKind::Stay) {
        return !(record.trigger ? receiver.skipsTriggerStay() : receiver.skipsCollisionStay());
    }
    return true;
}

template <PhysicsWorld::Impl::EventKind kKind>
void PhysicsWorld::Impl::deliverTo(GameObject& object, std::size_t own, const PairRecord& record, int side,
                                   const bool* alive, std::uint32_t index) {
    // Most objects in a contact (ground) have no component that takes the call: finding
    // that out is kept to a plain scan, or to the count of components when the object holds
    // only the side's own collider and body. These have no contact calls and are passed
    // over without reading them.
    const auto& components = object.components();
    if (components.size() <= own) return;
    const Component* ownCollider = side == 0 ? record.a : record.b;
    const Component* ownBody = side == 0 ? record.bodyA : record.bodyB;
    for (std::size_t c = 0; c < components.size(); ++c) {
        const Component* candidate = components[c].get();
        if (candidate == ownCollider || candidate == ownBody || !takesCall<kKind>(*candidate, record)) continue;
        if (kKind != EventKind::Exit && !object.activeInHierarchy()) return;
        callFrom<kKind>(object, c, record, side, alive, index);
        return;
    }
}

template <PhysicsWorld::Impl::EventKind kKind>
void PhysicsWorld::Impl::callFrom(GameObject& object, std::size_t first, const PairRecord& record, int side,
                                  const bool* alive, std::uint32_t index) {
    static constexpr const char* kTriggerSteps[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    static constexpr const char* kCollisionSteps[] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
    constexpr auto kKindIndex = static_cast<std::size_t>(kKind);
    constexpr bool kExit = kKind == EventKind::Exit;
    Collider2D* other = side == 0 ? record.b : record.a;
    Collider2D* self = side == 0 ? record.a : record.b;
    Rigidbody2D* selfBody = side == 0 ? record.bodyA : record.bodyB;
    Rigidbody2D* otherBody = side == 0 ? record.bodyB : record.bodyA;
    Vec2 relative = side == 0 ? record.velocityB - record.velocityA : record.velocityA - record.velocityB;
    const std::uint64_t token =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(owner->m_stepCount)) << 32) | index;
    const Collision2D collision = kExit || index == kNoRecord
                                      ? Collision2D(other, self, otherBody, selfBody, {}, relative, record.enabled)
                                      : Collision2D(other, self, otherBody, selfBody, this, token, side, relative,
                                                    record.enabled);
    const Component* ownCollider = side == 0 ? record.a : record.b;
    const Component* ownBody = side == 0 ? record.bodyA : record.bodyB;
    // By index, up to the components present now: a receiver may add components.
    const auto& components = object.components();
    const std::size_t count = components.size();
    for (std::size_t c = first; c < count && c < components.size(); ++c) {
        Component* candidate = components[c].get();
        if (candidate == ownCollider || candidate == ownBody || !takesCall<kKind>(*candidate, record)) continue;
        Component& receiver = *candidate;
        if (record.trigger) {
            callGuarded(receiver, kTriggerSteps[kKindIndex], [&] {
                if constexpr (kKind == EventKind::Enter) receiver.onTriggerEnter(*other);
                if constexpr (kKind == EventKind::Stay) receiver.onTriggerStay(*other);
                if constexpr (kKind == EventKind::Exit) receiver.onTriggerExit(*other);
            });
        } else {
            callGuarded(receiver, kCollisionSteps[kKindIndex], [&] {
                if constexpr (kKind == EventKind::Enter) receiver.onCollisionEnter(collision);
                if constexpr (kKind == EventKind::Stay) receiver.onCollisionStay(collision);
                if constexpr (kKind == EventKind::Exit) receiver.onCollisionExit(collision);
            });
        }
        if (!kExit && alive && !*alive) return;
    }
}

void PhysicsWorld::Impl::endPairs(const Collider2D& collider, std::vector<PairRecord>& out) {
    for (PairRecord& record : pairs) {
        if (!record.alive || (record.a != &collider && record.b != &collider)) continue;
        record.alive = false;
        out.push_back(record);
        pairsChanged = true;
    }
    auto involved = [&collider](const SensorPair& pair) { return pair.a == &collider || pair.b == &collider; };
    if (std::erase_if(sensorPairs, involved) > 0) pairsChanged = true;
}

void PhysicsWorld::Impl::deliverExits(const std::vector<PairRecord>& records) {
    for (const PairRecord& record : records) deliver(record, EventKind::Exit, nullptr, kNoRecord);
}

const PhysicsWorld::Impl::PairRecord* PhysicsWorld::Impl::findPair(const Collider2D& a, const Collider2D& b) const {
    std::uint64_t idA = std::min(a.instanceId(), b.instanceId());
    std::uint64_t idB = std::max(a.instanceId(), b.instanceId());
    auto found = std::lower_bound(pairs.begin(), pairs.end(), std::pair(idA, idB),
                                  [](const PairRecord& record, const std::pair<std::uint64_t, std::uint64_t>& key) {
                                      return keyLess(record.idA, record.idB, key.first, key.second);
                                  });
    if (found == pairs.end() || found->idA != idA || found->idB != idB || !found->alive) return nullptr;
    return &*found;
}

}  // namespace engine
