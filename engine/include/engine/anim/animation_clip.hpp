#pragma once
// An animation clip: keyed curves on properties of an object tree, and timed events. Clips are
// data, read from anim/<name>.clip.json under the asset root:
//
//   { "length": 1.0, "loop": true,
//     "curves": [
//       { "path": "", "property": "localPosition.y",
//         "keys": [ { "time": 0, "value": 0 }, { "time": 0.5, "value": 0.25 }, { "time": 1, "value": 0 } ] },
//       { "path": "Body/Arm", "property": "sprite",
//         "keys": [ { "time": 0, "value": "arm_up" }, { "time": 0.5, "value": "arm_down" } ] } ],
//     "events": [ { "time": 0.5, "operation": "Footstep", "int": 1 } ] }
//
// `path` is a child path below the animated object ("" is the object itself). Properties:
// localPosition.x/y/z, localRotation (degrees about z), localScale.x/y/z, active, color.r/g/b/a,
// alpha (same as color.a) and sprite. Keys go from one to the next linearly, or hold with
// "interpolation": "step"; active and sprite keys always hold. `length` defaults to the last
// key or event time. An event calls the named operation on every component of the animated
// object, with an optional "int", "float" or "text" argument.
#include "engine/core/registry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ClipProperty : std::uint8_t {
    PositionX, PositionY, PositionZ,
    Rotation,
    ScaleX, ScaleY, ScaleZ,
    ColorR, ColorG, ColorB, ColorA,
    Active,
    Sprite,
};

enum class Interpolation : std::uint8_t { Linear, Step };

struct Keyframe {
    float time = 0.0f;
    /// The value; for sprite curves an index into AnimationCurve::spriteNames.
    float value = 0.0f;
    /// How the value goes from this key to the next one.
    Interpolation interpolation = Interpolation::Linear;
};

struct AnimationCurve {
    ClipProperty property = ClipProperty::PositionX;
    std::vector<Keyframe> keys;  // never empty, in time order
    std::vector<std::string> spriteNames;

    /// The value at `time`: the first key's value before it, the last key's after it.
    float evaluate(float time) const;
    /// The sprite name at `time` (sprite curves only).
    std::string_view spriteAt(float time) const;
};

/// The curves of one target object, so that a pose reads and writes each object once.
struct ClipTarget {
    std::string path;
    std::vector<AnimationCurve> curves;
    bool animatesColor = false;
    bool animatesSprite = false;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string operation;
    OperationArgument argument;
};

class AnimationClip {
public:
    /// More loops than this in one playback window fire only the events of the last ones,
    /// so a tiny looping clip cannot stall a frame.
    static constexpr double kMaxLoopsPerWindow = 1000.0;

    /// Reads a clip file. Null with `error` = "<file>: <json pointer>: <reason>" when the
    /// text is not a valid clip.
    static std::shared_ptr<AnimationClip> parse(std::string_view fileName, std::string_view text, std::string& error);

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    float length() const { return m_length; }
    /// True for a looping clip (a clip of zero length never loops).
    bool loops() const { return m_loop && m_length > 0.0f; }
    const std::vector<ClipTarget>& targets() const { return m_targets; }
    /// In time order; events at the same time keep their file order.
    const std::vector<AnimationEvent>& events() const { return m_events; }

    /// The clip time shown at `playbackTime` seconds into a playback: wrapped into the clip
    /// for a looping clip, else held at the ends.
    float sampleTime(double playbackTime) const;

    /// Calls `fire(const AnimationEvent&)` for each event passed when a playback moves from
    /// `from` to `to` seconds: times in (from, to], or [from, to] when `fromInclusive`, on
    /// every loop of a looping clip; a non-looping clip's window ends at its length, so its
    /// last event fires once however far the playback goes. `fire` returns false to stop
    /// (the playback changed under it); the result is false when it was stopped.
    template <typename Fire>
    bool forEachEvent(double from, double to, bool fromInclusive, Fire&& fire) const;
    /// As forEachEvent for a single pass from 0 to the length, whether the clip loops or not.
    template <typename Fire>
    bool forEachEventOnce(double from, double to, bool fromInclusive, Fire&& fire) const;

private:
    template <typename Fire>
    bool fireWindow(double low, double high, bool lowInclusive, Fire& fire) const;

    std::string m_name;
    float m_length = 0.0f;
    bool m_loop = false;
    std::vector<ClipTarget> m_targets;
    std::vector<AnimationEvent> m_events;
};

template <typename Fire>
bool AnimationClip::fireWindow(double low, double high, bool lowInclusive, Fire& fire) const {
    for (const AnimationEvent& event : m_events) {
        const double time = event.time;
        if (time < low || (!lowInclusive && time == low)) continue;
        if (time > high) break;
        if (!fire(event)) return false;
    }
    return true;
}

template <typename Fire>
bool AnimationClip::forEachEventOnce(double from, double to, bool fromInclusive, Fire&& fire) const {
    if (m_events.empty() || !(to >= from)) return true;
    const double end = m_length;
    return fireWindow(std::min(from, end), std::min(to, end), fromInclusive, fire);
}

template <typename Fire>
bool AnimationClip::forEachEvent(double from, double to, bool fromInclusive, Fire&& fire) const {
    if (!loops()) return forEachEventOnce(from, to, fromInclusive, fire);
    if (m_events.empty() || !(to >= from)) return true;
    const double length = m_length;
    double firstLoop = std::floor(from / length);
    const double lastLoop = std::floor(to / length);
    if (lastLoop - firstLoop > kMaxLoopsPerWindow) {
        firstLoop = lastLoop - kMaxLoopsPerWindow;
        from = firstLoop * length;
        fromInclusive = true;
    }
    for (double loop = firstLoop; loop <= lastLoop; loop += 1.0) {
        const double base = loop * length;
        const bool first = loop == firstLoop;
        // A loop's end and the next loop's start are the same instant: events keyed at the
        // length fire in the loop that ends there, events at 0 in the one that begins.
        const double low = first ? from - base : 0.0;
        const double high = loop == lastLoop ? to - base : length;
        if (!fireWindow(low, high, first ? fromInclusive : true, fire)) return false;
    }
    return true;
}

}  // namespace engine
