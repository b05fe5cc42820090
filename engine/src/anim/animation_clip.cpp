/*
 * Turns clip JSON into an AnimationClip and samples the result during playback. Parsing reads the
 * curves, then the events, and tracks the latest time seen, because that time is the default clip
 * length. Checks that need the length come after it, and sorting the events comes last. The
 * reading helpers throw JsonError from any depth, and parse catches it and returns null with a
 * message. In playback, sampleTime first maps a running time into the clip, and a curve is then
 * evaluated at the mapped time.
 */
#include "engine/anim/animation_clip.hpp"

#include "anim/anim_json.hpp"
#include "engine/core/mathf.hpp"

#include <limits>

namespace engine {

using namespace anim_detail;

// Holds the first value before the first key and the last value from the last key on. The search
// needs keys sorted by time, which readCurve enforces.
float AnimationCurve::evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than time. Between the first and last key there is one,
    // and it has a predecessor. With keys at 0, 1, 1 and 2, time 1 selects the second key at 1, so
    // two keys at one time make a jump.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& after = *next;
    const Keyframe& before = *(next - 1);
    // The earlier key's mode governs the whole span up to the next key.
    if (before.interpolation == Interpolation::Step) return before.value;
    // before.time <= time < after.time, so the span is positive.
    const float fraction = (time - before.time) / (after.time - before.time);
    // Keys of 10 at 1 s and 20 at 3 s give, at 1.5 s, a fraction of 0.25 and a value of 12.5.
    return before.value + (after.value - before.value) * fraction;
}

// For a sprite curve the key values are indices into spriteNames, and its keys are all Step, so
// evaluate yields a whole index. The returned view points into the curve's own strings and lives
// no longer than they do.
std::string_view AnimationCurve::spriteAt(float time) const {
    if (spriteNames.empty()) return {};
    const auto index = static_cast<std::size_t>(evaluate(time));
    return spriteNames[std::min(index, spriteNames.size() - 1)];
}

float AnimationClip::sampleTime(double playbackTime) const {
    if (loops()) {
        const double length = m_length;
        // With length 2, time 5.5 wraps to 1.5, and -0.5 also wraps to 1.5 because floor rounds
        // down. The division needs a positive length, which parse demands of looping clips.
        // Working in double keeps fine steps after many loops.
        const double wrapped = playbackTime - std::floor(playbackTime / length) * length;
        // Rounding in the subtraction can land just outside the range, so the result is clamped.
        return static_cast<float>(std::clamp(wrapped, 0.0, length));
    }
    return mathf::clamp(static_cast<float>(playbackTime), 0.0f, m_length);
}

namespace {

struct PropertyName {
    std::string_view name;
    ClipProperty property;
};

// Names accepted in the "property" field. Both "color.a" and "alpha" lead to ColorA, so one target
// cannot have a curve for each: the duplicate check in parse compares the property, not the name.
constexpr PropertyName kProperties[] = {
    {"localPosition.x", ClipProperty::PositionX}, {"localPosition.y", ClipProperty::PositionY},
    {"localPosition.z", ClipProperty::PositionZ}, {"localRotation", ClipProperty::Rotation},
    {"localScale.x", ClipProperty::ScaleX},       {"localScale.y", ClipProperty::ScaleY},
    {"localScale.z", ClipProperty::ScaleZ},       {"color.r", ClipProperty::ColorR},
    {"color.g", ClipProperty::ColorG},            {"color.b", ClipProperty::ColorB},
    {"color.a", ClipProperty::ColorA},            {"alpha", ClipProperty::ColorA},
    {"active", ClipProperty::Active},             {"sprite", ClipProperty::Sprite},
};

// Relies on the color channels being declared together in ClipProperty, from ColorR to ColorA.
bool isColor(ClipProperty property) {
    return property >= ClipProperty::ColorR && property <= ClipProperty::ColorA;
}

// Reduces each kind of value to the float a Keyframe stores. Sprite names are collected in the
// curve and replaced by their index, so this must see the same curve for all its keys.
float readKeyValue(const json& key, const std::string& pointer, AnimationCurve& curve) {
    auto value = key.find("value");
    const std::string at = child(pointer, "value");
    if (value == key.end()) throw JsonError{at, "missing"};
    switch (curve.property) {
    case ClipProperty::Sprite: {
        if (!value->is_string()) throw JsonError{at, "expected a sprite name"};
        std::string name = value->get<std::string>();
        auto known = std::find(curve.spriteNames.begin(), curve.spriteNames.end(), name);
        // A repeated name reuses its index: "idle", "run", "idle" become 0, 1, 0.
        if (known != curve.spriteNames.end()) return static_cast<float>(known - curve.spriteNames.begin());
        curve.spriteNames.push_back(std::move(name));
        return static_cast<float>(curve.spriteNames.size() - 1);
    }
    case ClipProperty::Active:
        if (value->is_boolean()) return value->get<bool>() ? 1.0f : 0.0f;
        // The integers 0 and 1 pass as flags, but 1.0 is refused because it is not an integer in
        // JSON.
        if (value->is_number_integer() && (value->get<long long>() == 0 || value->get<long long>() == 1)) {
            return static_cast<float>(value->get<long long>());
        }
        throw JsonError{at, "expected true or false"};
    default:
        return static_cast<float>(requireNumber(key, "value", pointer));
    }
}

// The path goes out through a parameter because parse uses it to choose the target that will own
// the curve.
AnimationCurve readCurve(const json& entry, const std::string& pointer, std::string& path) {
    expectObject(entry, pointer, {"path", "property", "keys"});
    path = optionalString(entry, "path", pointer, "");
    const std::string propertyName = requireString(entry, "property", pointer);
    AnimationCurve curve;
    bool found = false;
    for (const PropertyName& known : kProperties) {
        if (known.name == propertyName) {
            curve.property = known.property;
            found = true;
        }
    }
    if (!found) throw JsonError{child(pointer, "property"), "unknown property '" + propertyName + "'"};

    const json& keys = requireArray(entry, "keys", pointer);
    // parse and evaluate take the last key of a finished curve, so an empty one must not leave
    // here.
    if (keys.empty()) throw JsonError{child(pointer, "keys"), "a curve needs at least one key"};
    // Blending has no meaning for these two: halfway between sprite indices 0 and 2 it would show
    // sprite 1.
    const bool alwaysStep = curve.property == ClipProperty::Sprite || curve.property == ClipProperty::Active;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string at = child(child(pointer, "keys"), i);
        expectObject(keys[i], at, {"time", "value", "interpolation"});
        Keyframe key;
        key.time = static_cast<float>(requireNumber(keys[i], "time", at, 0.0));
        // Only a step backwards is refused; equal times are allowed and make the value jump.
        if (!curve.keys.empty() && key.time < curve.keys.back().time) {
            throw JsonError{child(at, "time"), "keys must be in time order"};
        }
        key.value = readKeyValue(keys[i], at, curve);
        const std::string mode = optionalString(keys[i], "interpolation", at, "linear");
        if (mode == "step") key.interpolation = Interpolation::Step;
        else if (mode != "linear") throw JsonError{child(at, "interpolation"), "expected \"linear\" or \"step\""};
        // Applied after the mode was checked, so a misspelt mode is still reported on sprite and
        // active curves.
        if (alwaysStep) key.interpolation = Interpolation::Step;
        curve.keys.push_back(key);
    }
    return curve;
}

// Reads one event with at most one argument. Without any, the argument keeps its default.
AnimationEvent readEvent(const json& entry, const std::string& pointer) {
    expectObject(entry, pointer, {"time", "operation", "int", "float", "text"});
    AnimationEvent event;
    event.time = static_cast<float>(requireNumber(entry, "time", pointer, 0.0));
    event.operation = requireString(entry, "operation", pointer);
    if (event.operation.empty()) throw JsonError{child(pointer, "operation"), "empty operation name"};
    int arguments = 0;
    if (auto value = entry.find("int"); value != entry.end()) {
        ++arguments;
        // The range is tested in the wide type, before the cast to int could change the value.
        if (!value->is_number_integer() || value->get<long long>() < std::numeric_limits<int>::min() ||
            value->get<long long>() > std::numeric_limits<int>::max()) {
            throw JsonError{child(pointer, "int"), "expected an integer in range"};
        }
        event.argument = static_cast<int>(value->get<long long>());
    }
    if (entry.contains("float")) {
        ++arguments;
        event.argument = static_cast<float>(requireNumber(entry, "float", pointer));
    }
    if (entry.contains("text")) {
        ++arguments;
        event.argument = requireString(entry, "text", pointer);
    }
    // Counting the arguments and testing once at the end catches every pairing of the three keys.
    if (arguments > 1) throw JsonError{pointer, "an event takes one of \"int\", \"float\" or \"text\""};
    return event;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::parse(std::string_view fileName, std::string_view text, std::string& error) {
    json document;
    if (!parseDocument(fileName, text, document, error)) return nullptr;
    auto clip = std::make_shared<AnimationClip>();
    try {
        const std::string root;
        expectObject(document, root, {"length", "loop", "curves", "events"});
        clip->m_loop = optionalBool(document, "loop", root, false);

        // Latest key or event time. Curves ending at 1.0 and an event at 1.5 give a default length
        // of 1.5.
        float lastTime = 0.0f;
        if (const json* curves = optionalArray(document, "curves", root)) {
            for (std::size_t i = 0; i < curves->size(); ++i) {
                const std::string at = child("/curves", i);
                std::string path;
                AnimationCurve curve = readCurve((*curves)[i], at, path);
                lastTime = std::max(lastTime, curve.keys.back().time);
                auto target = std::find_if(clip->m_targets.begin(), clip->m_targets.end(),
                                           [&](const ClipTarget& existing) { return existing.path == path; });
                if (target == clip->m_targets.end()) {
                    // insert may reallocate the list, so target is taken from its result.
                    target = clip->m_targets.insert(clip->m_targets.end(), ClipTarget{path, {}, false, false});
                }
                // Entries with the same path share a target, so two curves for one property can
                // come from separate entries.
                for (const AnimationCurve& other : target->curves) {
                    if (other.property == curve.property) {
                        throw JsonError{child(at, "property"), "this property of '" + path + "' already has a curve"};
                    }
                }
                target->animatesColor = target->animatesColor || isColor(curve.property);
                target->animatesSprite = target->animatesSprite || curve.property == ClipProperty::Sprite;
                // The move comes last because the checks and flags above still read the curve.
                target->curves.push_back(std::move(curve));
            }
        }
        if (const json* events = optionalArray(document, "events", root)) {
            for (std::size_t i = 0; i < events->size(); ++i) {
                clip->m_events.push_back(readEvent((*events)[i], child("/events", i)));
                lastTime = std::max(lastTime, clip->m_events.back().time);
            }
        }
        // An explicit length may be shorter than the curves, but the loop below refuses events
        // beyond it.
        clip->m_length = static_cast<float>(optionalNumber(document, "length", root, lastTime, 0.0));
        // Runs before the sort, while index i still matches the event's place in the file and the
        // reported pointer is right.
        for (std::size_t i = 0; i < clip->m_events.size(); ++i) {
            if (clip->m_events[i].time > clip->m_length) {
                throw JsonError{child(child("/events", i), "time"), "after the end of the clip"};
            }
        }
        // sampleTime divides by the length when looping.
        if (clip->m_loop && clip->m_length <= 0.0f) throw JsonError{"/loop", "a looping clip needs a positive length"};
        // Stable, so events at the same time keep their order from the file.
        std::stable_sort(clip->m_events.begin(), clip->m_events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    } catch (const JsonError& failure) {
        error = formatError(fileName, failure);
        return nullptr;
    }
    return clip;
}

}  // namespace engine
