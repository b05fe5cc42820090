#pragma once
// An animator controller: parameters and layers of states that play clips, with transitions
// between them. Read from anim/<name>.controller.json:
//
//   { "parameters": [ { "name": "Run", "type": "bool" },
//                     { "name": "Jump", "type": "trigger" },
//                     { "name": "Speed", "type": "float", "default": 1 } ],
//     "layers": [ { "name": "Base", "defaultState": "Idle",
//       "states": [
//         { "name": "Idle", "clip": "hero_idle",
//           "transitions": [ { "to": "Run", "conditions": [ { "parameter": "Run", "mode": "if" } ] } ] },
//         { "name": "Run", "clip": "hero_run", "speed": 1.5,
//           "transitions": [ { "to": "Idle", "hasExitTime": true, "exitTime": 0.5,
//                              "conditions": [ { "parameter": "Run", "mode": "ifNot" } ] } ] },
//         { "name": "Jump", "clip": "hero_jump",
//           "transitions": [ { "to": "Idle", "exitTime": 1 } ] } ],
//       "anyStateTransitions": [ { "to": "Jump", "conditions": [ { "parameter": "Jump", "mode": "if" } ] } ] } ] }
//
// Condition modes: "if" / "ifNot" for bools ("if" for triggers), "greater", "less", "equals",
// "notEqual" with a "threshold" for ints and floats. "exitTime" is normalized (1 = the end of
// the clip) and implies "hasExitTime" unless that says otherwise. A transition switches at
// once: there is no cross-fade between states. A state without "clip" plays nothing and
// counts its normalized time in seconds.
#include "engine/anim/animation_clip.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ParameterType : std::uint8_t { Bool, Int, Float, Trigger };

/// A parameter value; bools and triggers use `flag`.
struct ParameterValue {
    bool flag = false;
    int integer = 0;
    float number = 0.0f;
};

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    ParameterValue defaultValue;
};

enum class ConditionMode : std::uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = 0;  // index into AnimatorController::parameters()
    ConditionMode mode = ConditionMode::If;
    double threshold = 0.0;
};

struct AnimatorTransition {
    int destination = 0;  // state index in the same layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    /// Normalized time of the source state. Below 1 on a looping state the exit point comes
    /// round on every loop; otherwise it is reached once and stays reached.
    float exitTime = 1.0f;
    /// Any-state transitions only: whether the transition may restart the current state.
    bool canTransitionToSelf = true;
};

struct AnimatorState {
    std::string name;
    std::string clipName;
    std::shared_ptr<const AnimationClip> clip;  // null: an empty state
    float speed = 1.0f;
    std::vector<AnimatorTransition> transitions;

    /// Seconds that make one normalized unit: the clip length, 1 for an empty state.
    double cycleLength() const { return clip ? clip->length() : 1.0; }
};

struct AnimatorLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    /// Checked before the current state's own transitions.
    std::vector<AnimatorTransition> anyStateTransitions;

    /// The state index, or -1.
    int findState(std::string_view stateName) const;
};

class AnimatorController {
public:
    /// Finds a clip by name for the controller's states; null with `error` set when it cannot.
    using ClipLookup = std::function<std::shared_ptr<const AnimationClip>(std::string_view name, std::string& error)>;

    /// Reads a controller file, looking its clips up through `clips`. Null with `error` =
    /// "<file>: <json pointer>: <reason>" when the text is not a valid controller or one of
    /// its clips cannot be loaded.
    static std::shared_ptr<AnimatorController> parse(std::string_view fileName, std::string_view text,
                                                     const ClipLookup& clips, std::string& error);

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::vector<AnimatorParameter>& parameters() const { return m_parameters; }
    const std::vector<AnimatorLayer>& layers() const { return m_layers; }
    /// The parameter index, or -1.
    int findParameter(std::string_view parameterName) const;

private:
    std::string m_name;
    std::vector<AnimatorParameter> m_parameters;
    std::vector<AnimatorLayer> m_layers;
};

}  // namespace engine
