/*
 * Casts light through the physics world, bends it at mirrors, draws it and acts on what it
 * strikes: water freezes, snow melts, sensors open gates. Every beam goes through light::cast,
 * which ignores triggers that light does not affect. A ReflectedRay replays its stored path while
 * nothing near it has changed, traces a new one otherwise, and then passes the ending to
 * onPathEnd. The two-segment and straight beams cast again on each update, aiming from one marker
 * object at another.
 */
#include "game/mechanisms/light_rays.hpp"

#include "game/core/tags.hpp"
#include "game/mechanisms/gate_motion.hpp"
#include "game/mechanisms/mechanism_tags.hpp"
#include "game/mechanisms/plates_and_gates.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/line_renderer.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace game {

namespace light {

namespace {

constexpr float kPassThroughStep = 1e-4f;
constexpr float kNearReach = 8.0f;

// Triggers that light acts on stop it; every other trigger lets it through.
bool stopsLight(const engine::Collider2D& collider) {
    if (!collider.isTrigger) return true;
    const std::string& tag = collider.gameObject().tag();
    return tag == tags::kWater || tag == tags::kSnow || tag == tags::kLightSensor || tag == tags::kMirror ||
           tag == tags::kChain;
}

// Field reads need a context; a flag has no references to resolve.
class NoReferences final : public engine::FieldContext {
public:
    engine::GameObject* resolveObject(const nlohmann::json&) override { return nullptr; }
    int layerFromName(std::string_view) const override { return -1; }
};

// Calls the operation with 1 on the first enabled component that has it and returns whether there
// was one. Disabled components are passed over, so a later enabled one can still answer.
bool callWithTrue(engine::GameObject& target, std::string_view operation) {
    for (const auto& component : target.components()) {
        const engine::ComponentType* type = component->type();
        const engine::Operation* found = type ? type->findOperation(operation) : nullptr;
        if (!found || !component->enabled()) continue;
        engine::callOperation(*component, *found, engine::OperationArgument(1));
        return true;
    }
    return false;
}

}  // namespace

// On false, unit is left as it was, so check the result before using it. Vectors that are not
// finite, or that samePosition takes for zero, have no direction.
bool direction(engine::Vec2 v, engine::Vec2& unit) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || engine::samePosition(v, engine::Vec2{})) return false;
    unit = v.normalized();
    return true;
}

// normal must have unit length. With incoming (1, -1) and normal (0, 1) the dot product is -1, and
// the result is (1, 1).
engine::Vec2 reflect(engine::Vec2 incoming, engine::Vec2 normal) {
    return incoming - normal * (2.0f * incoming.dot(normal));
}

// Finds the nearest collider that stops light within distance, or returns an empty hit. way needs
// no particular length. The distance and fraction of the hit refer to the whole ray from origin,
// not to the last stretch.
engine::RaycastHit2D cast(engine::PhysicsWorld& physics, engine::Vec2 origin, engine::Vec2 way, float distance) {
    engine::Vec2 unit;
    // Written as a negation so that a NaN distance is refused too.
    if (!direction(way, unit) || !(distance > 0.0f)) return {};
    const engine::QueryFilter filter{engine::physics::kDefaultRaycastLayers, true, false};
    engine::Vec2 at = origin;
    float travelled = 0.0f;
    float reach = kNearReach;
    int passes = 0;
    while (travelled < distance) {
        // Most light meets something within a few units: a short cast first walks far less
        // of the broad phase, and the nearest hit within it is the nearest of the whole ray.
        // Each further stretch is twice as long, so a long miss takes a handful of casts.
        const float span = std::min(distance - travelled, reach);
        engine::RaycastHit2D hit = physics.raycast(at, unit, span, filter);
        if (!hit) {
            // Only an empty stretch doubles the reach. A clear ray of 100 units takes four casts:
            // 8, 16, 32 and the remaining 44.
            travelled += span;
            reach *= 2.0f;
            at = origin + unit * travelled;
            continue;
        }
        if (stopsLight(*hit.collider)) {
            // The raycast measured from at, so the way already covered is added. After a trigger
            // entered at 3 the cast restarts at 3.0001, and a wall 1.9999 further on is reported
            // at 5.
            hit.distance += travelled;
            hit.fraction = hit.distance / distance;
            return hit;
        }
        // Bounds the number of triggers crossed; a ray that exceeds it counts as a miss.
        if (++passes > kMaxPassThrough) return {};
        // Step just past the entry point: a cast from inside a collider does not see it.
        travelled += hit.distance + kPassThroughStep;
        at = hit.point + unit * kPassThroughStep;
    }
    return {};
}

bool freeze(engine::GameObject& water) {
    return callWithTrue(water, "Freeze");
}

// Prefers the operation; if no enabled component offers it, sets the flag field directly on the
// first component that accepts the value. The fallback does not look at whether that component is
// enabled.
bool melt(engine::GameObject& snow) {
    if (callWithTrue(snow, "tan")) return true;
    NoReferences context;
    std::string error;
    const nlohmann::json yes = true;
    for (const auto& component : snow.components()) {
        const engine::ComponentType* type = component->type();
        const engine::Field* flag = type ? type->findField("tanbang") : nullptr;
        if (flag && flag->read(*component, yes, context, error)) return true;
    }
    return false;
}

}  // namespace light

namespace {

constexpr float kGateSpeed = 1.0f;  // world units per second
// The second segment starts just off the mirror, up and to the left of the hit.
constexpr engine::Vec2 kSecondSegmentOffset{-0.03f, 0.03f};

bool isMirror(const engine::RaycastHit2D& hit) {
    return hit.collider->gameObject().tag() == tags::kMirror;
}

// Grows the line when index lies past its end and never shrinks it. A null line is ignored, so
// callers can pass an optional renderer unchecked.
void setLinePoint(engine::LineRenderer* line, int index, engine::Vec2 point) {
    if (!line) return;
    if (line->pointCount() <= index) line->setPointCount(index + 1);
    line->points[static_cast<std::size_t>(index)] = engine::Vec3{point.x, point.y, 0.0f};
}

}  // namespace

// --- reflected paths ----------------------------------------------------------------------

void ReflectedRay::start() {
    startPoint = transform().position().xy();
    m_line = getComponent<engine::LineRenderer>();
    // Start, every hit point and one far point: the list never grows while the level runs.
    points.reserve(static_cast<std::size_t>(kReflectionCap) + 3);
    if (engine::LineRenderer* line = m_line.get()) line->points.reserve(points.capacity());
    m_drawn.reserve(points.capacity());
    m_route.reserve(points.capacity());
    m_castHits.reserve(points.capacity());
    // There is no stored path yet, so the first processLogic has to trace.
    m_reusable = false;
}

// Cold light acts only on water and warm light only on snow; any other pairing does nothing.
void ReflectedRay::heat(engine::GameObject& target) const {
    const std::string& tag = target.tag();
    if (tag == tags::kWater && cold) {
        engine::log::info("Dong bang");
        light::freeze(target);
    } else if (tag == tags::kSnow && !cold) {
        light::melt(target);
    }
}

// Runs one step of the ray. A reused path restores the points and the count and repeats onCastHit
// for each stored hit, so effects on the things struck continue as if the path had been cast
// again. onPathEnd runs in both cases, after the line and the target are up to date.
void ReflectedRay::processLogic() {
    engine::PhysicsWorld& physics = engine::PhysicsWorld::of(engine());
    if (pathStillHolds(physics)) {
        currentReflections = m_drawnReflections;
        points.assign(m_drawn.begin(), m_drawn.end());
        for (const engine::RaycastHit2D& hit : m_castHits) onCastHit(hit);
    } else {
        trace(physics);
    }
    if (engine::LineRenderer* line = m_line.get()) line->points.assign(points.begin(), points.end());
    engine::GameObject* target = m_last ? &m_last.collider->gameObject() : nullptr;
    if (m_target.get() != target) m_target = target;
    onPathEnd(m_end, m_last);
}

// A stored path holds only while its start, direction, limit and reach are unchanged, the stamp of
// the still shapes is the same and no moving shape is within kRouteMargin of the route. A new
// input to trace must be compared here as well, or a stale path would be replayed.
bool ReflectedRay::pathStillHolds(engine::PhysicsWorld& physics) {
    if (!m_reusable) return false;
    if (startPoint != m_tracedStart || direction != m_tracedDirection || maxReflections != m_tracedLimit ||
        defaultRayDistance != m_tracedReach) {
        return false;
    }
    return physics.stillShapesStamp() == m_stillStamp && !physics.movingShapeNear(m_route, kRouteMargin);
}

void ReflectedRay::trace(engine::PhysicsWorld& physics) {
    const float reach = static_cast<float>(defaultRayDistance);
    const int limit = std::min(maxReflections, kReflectionCap);
    // Taken first: what the hits set off (freezing, melting) may change shapes this frame.
    m_stillStamp = physics.stillShapesStamp();
    m_castHits.clear();
    m_route.clear();
    m_route.push_back(startPoint);
    // A hit is kept for the replays, then acted on.
    auto found = [this](const engine::RaycastHit2D& hit) {
        m_castHits.push_back(hit);
        onCastHit(hit);
    };
    engine::RaycastHit2D hit = light::cast(physics, startPoint, direction, reach);
    currentReflections = 0;
    points.clear();
    points.emplace_back(startPoint);
    m_last = {};
    if (hit) found(hit);
    if (!hit) {
        engine::Vec2 unit;
        const bool aimed = light::direction(direction, unit);
        // The drawn end lies kInfinity away, but the route ends at reach, the length really cast:
        // shapes beyond it cannot affect the result.
        engine::Vec2 end = aimed ? startPoint + unit * static_cast<float>(kInfinity) : startPoint;
        points.emplace_back(end);
        if (aimed) m_route.push_back(startPoint + unit * reach);
        m_end = PathEnd::Miss;
    } else {
        engine::Vec2 origin = startPoint;
        for (;;) {
            // The test lets limit + 1 hits through: with a limit of 2, three hits are drawn and a
            // fourth cuts the path. Together with the start and a far point, that is why start
            // reserves kReflectionCap + 3.
            if (currentReflections > limit) {
                m_end = PathEnd::Cut;
                break;
            }
            points.emplace_back(hit.point);
            m_route.push_back(hit.point);
            ++currentReflections;
            if (!isMirror(hit)) {
                // m_last is set only for an ending on something other than a mirror; the other
                // endings leave it empty and so clear the target.
                m_last = hit;
                m_end = PathEnd::Hit;
                break;
            }
            engine::Vec2 incoming;
            engine::Vec2 outgoing;
            // The incoming direction runs from the previous bounce to this one. If the two points
            // coincide there is nothing to reflect, and the path ends here.
            if (!light::direction(hit.point - origin, incoming) ||
                !light::direction(light::reflect(incoming, hit.normal), outgoing)) {
                m_end = PathEnd::Degenerate;
                break;
            }
            // Starting a little along the outgoing ray keeps the cast from meeting the mirror it
            // is leaving. Each leg gets the full reach; it is not shared out over the path.
            engine::RaycastHit2D next = light::cast(physics, hit.point + outgoing * kMirrorOffset, outgoing, reach);
            // This comes before the limit check at the top of the loop, so the hit that cuts a
            // path is still stored and passed to onCastHit, though it is not drawn.
            if (next) found(next);
            if (!next) {
                points.emplace_back(hit.point + outgoing * reach);
                m_route.push_back(hit.point + outgoing * reach);
                m_end = PathEnd::Miss;
                break;
            }
            origin = hit.point;
            hit = next;
        }
    }
    // Kept apart from points, which is rebuilt from this copy on each replay.
    m_drawn.assign(points.begin(), points.end());
    m_drawnReflections = currentReflections;
    m_tracedStart = startPoint;
    m_tracedDirection = direction;
    m_tracedLimit = maxReflections;
    m_tracedReach = defaultRayDistance;
    // A path that met a moving shape, or passed near one, may differ next frame even when
    // nothing comes near it then: it is cast again.
    m_reusable = !physics.movingShapeNear(m_route, kRouteMargin);
}

// --- the full emitter ---------------------------------------------------------------------

void LightEmitter::light(LightGate* now) {
    LightGate* before = sensor.get();
    if (before && before != now) before->lit = false;  // the ray has left it
    if (before != now) sensor = now;
    // Written on every call, even for the same gate, so the gate is lit again if something cleared
    // it in between.
    if (now) now->lit = true;
}

void LightEmitter::onPathEnd(PathEnd end, const engine::RaycastHit2D& last) {
    // Only a path that ends on a real hit can light a gate; a missed, cut or degenerate one puts
    // out the gate it lit before.
    if (end != PathEnd::Hit) {
        light(nullptr);
        return;
    }
    engine::GameObject& target = last.collider->gameObject();
    if (target.tag() == tags::kLightSensor) {
        // A sensor object without a gate component lights nothing.
        light(target.getComponent<LightGate>());
        return;
    }
    heat(target);
    light(nullptr);
}

// --- the emitter without sensors ----------------------------------------------------------

void ReflectingEmitter::onCastHit(const engine::RaycastHit2D& hit) {
    // Called for every hit of the path, mirrors included, while LightEmitter heats only the object
    // at the end.
    heat(hit.collider->gameObject());
}

// --- the two-segment beam -----------------------------------------------------------------

void TwoSegmentBeam::start() {
    m_first = getComponent<engine::LineRenderer>();
    if (engine::LineRenderer* line = m_first.get(); line && line->pointCount() < 2) line->setPointCount(2);
    if (engine::LineRenderer* line = second.get(); line && line->pointCount() < 2) line->setPointCount(2);
    // A marker left under a moving parent would shift with it, and its gate would chase a goal
    // that moves.
    for (const auto* marker : {&gate1Rest, &gate1Open, &gate2Open, &gate2Rest, &gate3Rest, &gate3Open}) {
        detachMarker(*marker);
    }
    move = false;
    move2 = false;
    move3 = false;
}

void TwoSegmentBeam::update() {
    const float step = engine().time().deltaTime() * kGateSpeed;
    // The gates move before this update's casts, so they follow the flags left by the previous
    // one. The same goes for showing the second line.
    stepTowards(gate1, move ? gate1Open : gate1Rest, step);
    stepTowards(gate2, move2 ? gate2Open : gate2Rest, step);
    stepTowards(gate3, move3 ? gate3Open : gate3Rest, step);
    if (engine::LineRenderer* line = second.get(); line && line->enabled() != secondShown) line->setEnabled(secondShown);

    engine::LineRenderer* first = m_first.get();
    setLinePoint(first, 0, transform().position().xy());
    if (!from || !towards) return;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::of(engine());
    engine::Vec2 origin = from->transform().position().xy();
    engine::RaycastHit2D hit =
        light::cast(physics, origin, towards->transform().position().xy() - origin, light::kUnlimitedReach);
    // A miss returns before any flag is written: the gates keep heading where the last hit sent
    // them, and the line keeps its old end.
    if (!hit) return;
    setLinePoint(first, 1, hit.point);
    // The first segment drives gate1 when it strikes a sensor directly; the segment after the
    // mirror drives the other two.
    move = hit.collider->gameObject().tag() == tags::kLightSensor;
    if (!isMirror(hit)) {
        secondShown = false;
        return;
    }
    secondShown = true;
    // The second segment is not a true reflection: it runs from beside the hit towards the aim
    // object, whatever the mirror's angle.
    engine::Vec2 start = hit.point + kSecondSegmentOffset;
    engine::LineRenderer* line = second.get();
    setLinePoint(line, 0, start);
    if (!aim) return;
    engine::RaycastHit2D onward =
        light::cast(physics, start, aim->transform().position().xy() - start, light::kUnlimitedReach);
    if (!onward) return;
    setLinePoint(line, 1, onward.point);
    const std::string& tag = onward.collider->gameObject().tag();
    move2 = tag == tags::kLightSensor;
    // A chain counts only when there is a third gate to move.
    move3 = tag == tags::kChain && static_cast<bool>(gate3);
}

// --- the straight beam --------------------------------------------------------------------

void StraightBeam::start() {
    m_line = getComponent<engine::LineRenderer>();
    if (engine::LineRenderer* line = m_line.get(); line && line->pointCount() < 2) line->setPointCount(2);
}

void StraightBeam::update() {
    engine::LineRenderer* line = m_line.get();
    setLinePoint(line, 0, transform().position().xy());
    if (!from || !towards) return;
    engine::Vec2 origin = from->transform().position().xy();
    engine::RaycastHit2D hit = light::cast(engine::PhysicsWorld::of(engine()), origin,
                                           towards->transform().position().xy() - origin, light::kUnlimitedReach);
    // On a miss the line keeps its last end point.
    if (!hit) return;
    setLinePoint(line, 1, hit.point);
    engine::GameObject& target = hit.collider->gameObject();
    // Repeated on each update while the beam rests on the target, not just on first contact.
    if (target.tag() == tags::kWater && !hot) light::freeze(target);
    if (target.tag() == tags::kSnow && hot) light::melt(target);
}

// --- registration -------------------------------------------------------------------------

namespace {
// Both reflecting emitters share this run order and these fields, so a change here reaches both.
template <typename T>
void reflectedRayFields(engine::TypeBuilder<T>&& builder) {
    builder.order(update_order::kLightEmitters)
        .field("maxReflections", &T::maxReflections)
        .field("direction", &T::direction)
        .field("defaultRayDistance", &T::defaultRayDistance)
        .field("tiaxanh", &T::cold);
}
}  // namespace

void registerLightRayComponents(engine::ComponentRegistry& registry) {
    reflectedRayFields(registry.add<LightEmitter>("tia"));
    reflectedRayFields(registry.add<ReflectingEmitter>("ReflectRays"));
    // pos1 is what the first segment aims at and pos2 is where it starts. The second gate lists
    // its open marker before its rest marker, the reverse of the other two, so posR3 is open and
    // posR4 is rest.
    registry.add<TwoSegmentBeam>("tia2")
        .order(update_order::kLightEmitters)
        .field("lr2", &TwoSegmentBeam::second)
        .field("pos1", &TwoSegmentBeam::towards)
        .field("pos2", &TwoSegmentBeam::from)
        .field("pos3", &TwoSegmentBeam::aim)
        .field("Rope", &TwoSegmentBeam::gate1)
        .field("posR1", &TwoSegmentBeam::gate1Rest)
        .field("posR2", &TwoSegmentBeam::gate1Open)
        .field("Rope2", &TwoSegmentBeam::gate2)
        .field("posR3", &TwoSegmentBeam::gate2Open)
        .field("posR4", &TwoSegmentBeam::gate2Rest)
        .field("Rope3", &TwoSegmentBeam::gate3)
        .field("posR5", &TwoSegmentBeam::gate3Rest)
        .field("posR6", &TwoSegmentBeam::gate3Open);
    // As with the two-segment beam, pos2 is the origin and pos1 the aim.
    registry.add<StraightBeam>("tialv3")
        .order(update_order::kLightEmitters)
        .field("pos1", &StraightBeam::towards)
        .field("pos2", &StraightBeam::from)
        .field("tiado", &StraightBeam::hot);
}

}  // namespace game
