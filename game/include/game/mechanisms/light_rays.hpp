#pragma once
// Light emitters. Each draws its ray with the line renderer on its own object, rebuilt every
// frame, and acts on what the ray meets: a cold ray freezes water ("watter"), a hot ray melts
// snow ("snow"), a ray resting on a light sensor ("pos") opens the sensor's gate.
//
// Light stops at the first solid collider (walls, characters, gates, mirrors, sensors) and at
// the triggers it acts on (water, snow, sensors, mirrors, chains); other triggers (pickups,
// doors, hint zones, hazard pools) let it through. A zero direction, two equal points or a hit
// at the ray's own origin give no direction to follow: the ray ends there, as a miss.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/types.hpp"

#include <cstdint>
#include <vector>

namespace engine {
class LineRenderer;
class PhysicsWorld;
}  // namespace engine

namespace game {

class LightGate;

namespace light {
/// Casts that are called unlimited reach this far.
inline constexpr float kUnlimitedReach = 1000.0f;
/// Transparent triggers one cast may pass through before it gives up (a miss).
inline constexpr int kMaxPassThrough = 16;

/// The first thing that stops light along the ray, or an empty hit. A direction shorter than
/// the equal-positions tolerance, or a distance that is not positive, is a miss.
engine::RaycastHit2D cast(engine::PhysicsWorld& physics, engine::Vec2 origin, engine::Vec2 direction, float distance);
/// Sets `unit` to the unit vector of `v`; false when `v` is too short to have a direction
/// (below the equal-positions tolerance) or not finite.
bool direction(engine::Vec2 v, engine::Vec2& unit);
/// Mirror reflection of a unit direction about a unit normal.
engine::Vec2 reflect(engine::Vec2 incoming, engine::Vec2 normal);

/// Starts freezing a water object: calls "Freeze" (with true) on the first component of the
/// object that has it. An object without one is left alone. Returns whether one was called.
bool freeze(engine::GameObject& water);
/// Starts melting a snow object: calls "tan" (with true) on the component that has it, or sets
/// its "tanbang" flag. An object without either is left alone.
bool melt(engine::GameObject& snow);
}  // namespace light

/// What a reflected path did in a frame.
enum class PathEnd {
    Miss,       // the first cast, or a cast off a mirror, met nothing
    Hit,        // ended on something that is not a mirror
    Cut,        // the reflection limit stopped it
    Degenerate, // no direction to reflect (the hit lay at the ray's origin)
};

/// The reflecting emitters: a ray from `startPoint` along `direction`, reflected by every
/// mirror ("guong") it meets, at most `maxReflections` + 1 hit points drawn (`maxReflections`
/// is held to kReflectionCap, so two facing mirrors never keep it going). A ray that meets
/// nothing at first is drawn 999 units long; one that leaves a mirror into nothing, the cast
/// length. The start point is taken once, before the first frame. The path is drawn and acts
/// every frame; it is cast again only when something it depends on may have changed.
class ReflectedRay : public engine::Component {
public:
    static constexpr int kInfinity = 999;  // drawn length of a first ray that hits nothing
    static constexpr float kMirrorOffset = 0.0001f;
    static constexpr int kReflectionCap = 100;
    /// How near a moving shape may come to the path before it is cast again (world units):
    /// more than the gap between a mirror's hit and the cast that leaves it.
    static constexpr float kRouteMargin = 0.01f;

    int maxReflections = 10;
    int currentReflections = 0;    // hit points added this frame
    engine::Vec2 startPoint;
    engine::Vec2 direction;
    std::vector<engine::Vec3> points;  // the line, rebuilt every frame
    int defaultRayDistance = 100;      // world units, the length of every cast
    bool cold = false;                 // "tiaxanh": true for a cold (blue) ray

    void start() override;
    void update() override { processLogic(); }
    /// Traces the path, draws it and applies its effects.
    void processLogic();
    PathEnd lastEnd() const { return m_end; }
    /// The object the path ended on this frame (PathEnd::Hit), else null.
    engine::GameObject* lastTarget() const { return m_target.get(); }

protected:
    /// Every cast that hit, as it is found (mirrors included).
    virtual void onCastHit(const engine::RaycastHit2D& /*hit*/) {}
    /// Once per frame, after the path is traced: `last` is the final non-mirror hit when the
    /// path ended on one (end == Hit), else empty.
    virtual void onPathEnd(PathEnd /*end*/, const engine::RaycastHit2D& /*last*/) {}
    /// Freezing and melting by this ray's heat.
    void heat(engine::GameObject& target) const;

private:
    /// Whether last frame's path is this frame's too: the same start, direction, limits and
    /// still shapes, traced clear of moving ones, and no moving shape near it now.
    bool pathStillHolds(engine::PhysicsWorld& physics);
    void trace(engine::PhysicsWorld& physics);

    engine::Ref<engine::LineRenderer> m_line;
    engine::Ref<engine::GameObject> m_target;
    PathEnd m_end = PathEnd::Miss;
    engine::RaycastHit2D m_last;

    // The traced path, replayed (drawn and acted on again) while it still holds: every hit
    // of its casts, the line through where they went, and what the path was traced from.
    std::vector<engine::RaycastHit2D> m_castHits;
    std::vector<engine::Vec2> m_route;
    std::vector<engine::Vec3> m_drawn;
    int m_drawnReflections = 0;
    bool m_reusable = false;
    std::uint64_t m_stillStamp = 0;
    engine::Vec2 m_tracedStart;
    engine::Vec2 m_tracedDirection;
    int m_tracedLimit = 0;
    int m_tracedReach = 0;
};

/// The full emitter ("tia"): acts on the final non-mirror hit, freezing, melting and lighting
/// sensors. A sensor stays lit only while the path ends on it: when the path ends anywhere
/// else (something else, nothing, the reflection limit) or on another sensor, the sensor it
/// lit last goes dark.
class LightEmitter final : public ReflectedRay {
public:
    engine::Ref<LightGate> sensor;  // "ropeMove": the sensor this ray lights

protected:
    void onPathEnd(PathEnd end, const engine::RaycastHit2D& last) override;

private:
    void light(LightGate* now);
};

/// The reflecting emitter without sensors ("ReflectRays"): freezes and melts whatever each of
/// its casts hits, in the order they are made.
class ReflectingEmitter final : public ReflectedRay {
protected:
    void onCastHit(const engine::RaycastHit2D& hit) override;
};

/// A fixed two-segment beam ("tia2"): the first segment is cast from `from` towards `towards`;
/// when it ends on a mirror the second segment, on `second`, aims at `aim`. It drives up to
/// three gates of its own: the first while the first segment rests on a sensor, the second
/// while the second segment does, the third while the second segment rests on a chain. When a
/// segment hits nothing the line and the flags keep their last values.
class TwoSegmentBeam final : public engine::Component {
public:
    engine::Ref<engine::LineRenderer> second;  // "lr2", optional
    engine::Ref<engine::GameObject> towards;   // "pos1"
    engine::Ref<engine::GameObject> from;      // "pos2"
    engine::Ref<engine::GameObject> aim;       // "pos3"
    engine::Ref<engine::GameObject> gate1, gate1Rest, gate1Open;  // "Rope", "posR1", "posR2"
    engine::Ref<engine::GameObject> gate2, gate2Open, gate2Rest;  // "Rope2", "posR3", "posR4"
    engine::Ref<engine::GameObject> gate3, gate3Rest, gate3Open;  // "Rope3", "posR5", "posR6"
    bool move = false;
    bool move2 = false;
    bool move3 = false;
    bool secondShown = false;  // "ler2"

    void start() override;
    void update() override;

private:
    engine::Ref<engine::LineRenderer> m_first;
};

/// A single straight beam ("tialv3") from `from` towards `towards` that freezes or melts what
/// it hits. When it hits nothing the line keeps its last end.
class StraightBeam final : public engine::Component {
public:
    engine::Ref<engine::GameObject> towards;  // "pos1"
    engine::Ref<engine::GameObject> from;     // "pos2"
    bool hot = false;                         // "tiado": true for a hot (red) ray

    void start() override;
    void update() override;

private:
    engine::Ref<engine::LineRenderer> m_line;
};

void registerLightRayComponents(engine::ComponentRegistry& registry);

}  // namespace game
