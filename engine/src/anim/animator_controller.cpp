/*
 * Turns the JSON text of an animator controller into an AnimatorController, or into an error
 * message and no controller at all. Parameters are read first and layers second, because
 * conditions name parameters but are stored as indices into the parameter list. Within a layer the
 * state names are collected before transitions are read, so destinations become indices too. The
 * reading functions report bad input by throwing JsonError with its position in the document, and
 * AnimatorController::parse catches that in one place and formats it.
 */
#include "engine/anim/animator_controller.hpp"

#include "anim/anim_json.hpp"

#include <limits>

namespace engine {

using namespace anim_detail;

// Linear search by exact, case-sensitive name, with -1 for no match. The result is stored as
// defaultState and as transition destinations, so reordering or removing states afterwards would
// silently redirect them.
int AnimatorLayer::findState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

// Returns the position in m_parameters, or -1. While parsing it serves two purposes: spotting a
// duplicate before a parameter is added, and resolving the name used by a condition.
int AnimatorController::findParameter(std::string_view parameterName) const {
    for (std::size_t i = 0; i < m_parameters.size(); ++i) {
        if (m_parameters[i].name == parameterName) return static_cast<int>(i);
    }
    return -1;
}

namespace {

struct TypeName {
    std::string_view name;
    ParameterType type;
};
// The spellings accepted in a parameter's "type". A new ParameterType needs an entry here, a case
// in both switches on the type below, and a place in the error text of readParameter.
constexpr TypeName kTypes[] = {{"bool", ParameterType::Bool},
                               {"int", ParameterType::Int},
                               {"float", ParameterType::Float},
                               {"trigger", ParameterType::Trigger}};

struct ModeName {
    std::string_view name;
    ConditionMode mode;
};
constexpr ModeName kModes[] = {{"if", ConditionMode::If},           {"ifNot", ConditionMode::IfNot},
                               {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
                               {"equals", ConditionMode::Equals},   {"notEqual", ConditionMode::NotEqual}};

// Reads one entry of "parameters". The type has to be settled before the default, since it decides
// which JSON kind is accepted and which member of defaultValue is written. Without a "default"
// key, defaultValue stays as AnimatorParameter constructs it.
AnimatorParameter readParameter(const json& entry, const std::string& pointer) {
    expectObject(entry, pointer, {"name", "type", "default"});
    AnimatorParameter parameter;
    parameter.name = requireString(entry, "name", pointer);
    if (parameter.name.empty()) throw JsonError{child(pointer, "name"), "empty parameter name"};
    const std::string type = requireString(entry, "type", pointer);
    bool found = false;
    for (const TypeName& known : kTypes) {
        if (known.name == type) {
            parameter.type = known.type;
            found = true;
        }
    }
    if (!found) throw JsonError{child(pointer, "type"), "expected \"bool\", \"int\", \"float\" or \"trigger\""};

    auto value = entry.find("default");
    if (value == entry.end()) return parameter;
    const std::string at = child(pointer, "default");
    switch (parameter.type) {
    case ParameterType::Bool:
    // A trigger's default shares the flag member with bool, so it too must be true or false.
    case ParameterType::Trigger:
        if (!value->is_boolean()) throw JsonError{at, "expected true or false"};
        parameter.defaultValue.flag = value->get<bool>();
        break;
    case ParameterType::Int:
        // The range is tested on the long long, before narrowing: 3000000000 is refused here,
        // whereas a cast to int first would have turned it into some other number. A value such as
        // 2.5 is refused as well, because it is not a JSON integer.
        if (!value->is_number_integer() || value->get<long long>() < std::numeric_limits<int>::min() ||
            value->get<long long>() > std::numeric_limits<int>::max()) {
            throw JsonError{at, "expected an integer in range"};
        }
        parameter.defaultValue.integer = static_cast<int>(value->get<long long>());
        break;
    case ParameterType::Float:
        parameter.defaultValue.number = static_cast<float>(requireNumber(entry, "default", pointer));
        break;
    }
    return parameter;
}

// Reads layers for one controller. It holds only pointers to the controller, its parameters and
// the clip lookup, so all three must outlive it, and the parameter list must be complete before
// the first readLayer call.
class ControllerReader {
public:
    ControllerReader(AnimatorController& controller, const std::vector<AnimatorParameter>& parameters,
                     const AnimatorController::ClipLookup& clips)
        : m_controller(&controller), m_parameters(&parameters), m_clips(&clips) {}

    AnimatorLayer readLayer(const json& entry, const std::string& pointer) {
        expectObject(entry, pointer, {"name", "defaultState", "states", "anyStateTransitions"});
        AnimatorLayer layer;
        layer.name = optionalString(entry, "name", pointer, "");
        const json& states = requireArray(entry, "states", pointer);
        if (states.empty()) throw JsonError{child(pointer, "states"), "a layer needs at least one state"};
        // Names first, so that transitions may point at states defined later.
        for (std::size_t i = 0; i < states.size(); ++i) {
            const std::string at = child(child(pointer, "states"), i);
            expectObject(states[i], at, {"name", "clip", "speed", "transitions"});
            AnimatorState state;
            state.name = requireString(states[i], "name", at);
            if (state.name.empty()) throw JsonError{child(at, "name"), "empty state name"};
            // Names must be unique within a layer, since transitions and defaultState refer to
            // states by name and findState would only ever reach the first of two namesakes.
            // Different layers may reuse a name.
            if (layer.findState(state.name) >= 0) throw JsonError{child(at, "name"), "duplicate state '" + state.name + "'"};
            layer.states.push_back(std::move(state));
        }
        // Second pass, with all names known. readState receives the layer and a reference to one
        // of its own states, so layer.states must not grow or shrink during this loop, or that
        // reference would dangle.
        for (std::size_t i = 0; i < states.size(); ++i) {
            const std::string at = child(child(pointer, "states"), i);
            readState(states[i], at, layer, layer.states[i]);
        }
        // Without "defaultState" the first listed state is used, so the lookup gives 0. An
        // explicit name must match a state of this layer.
        const std::string defaultName = optionalString(entry, "defaultState", pointer, layer.states.front().name);
        layer.defaultState = layer.findState(defaultName);
        if (layer.defaultState < 0) throw JsonError{child(pointer, "defaultState"), "no state '" + defaultName + "'"};
        if (const json* any = optionalArray(entry, "anyStateTransitions", pointer)) {
            for (std::size_t i = 0; i < any->size(); ++i) {
                layer.anyStateTransitions.push_back(
                    readTransition((*any)[i], child(child(pointer, "anyStateTransitions"), i), layer, true));
            }
        }
        return layer;
    }

private:
    // Fills in a state whose name the first pass has already set. A state may have no clip: a
    // missing "clip" or an explicit null leaves clipName and clip untouched, while an empty string
    // or another JSON kind is an error.
    void readState(const json& entry, const std::string& pointer, const AnimatorLayer& layer, AnimatorState& state) {
        state.speed = static_cast<float>(optionalNumber(entry, "speed", pointer, 1.0, 0.0));
        if (auto clip = entry.find("clip"); clip != entry.end() && !clip->is_null()) {
            if (!clip->is_string() || clip->get_ref<const std::string&>().empty()) {
                throw JsonError{child(pointer, "clip"), "expected a clip name"};
            }
            state.clipName = clip->get<std::string>();
            std::string reason;
            state.clip = (*m_clips)(state.clipName, reason);
            // A clip that cannot be supplied fails the whole controller, not just this state. The
            // lookup's reason becomes part of the message.
            if (!state.clip) throw JsonError{child(pointer, "clip"), "clip '" + state.clipName + "' is not available: " + reason};
        }
        if (const json* transitions = optionalArray(entry, "transitions", pointer)) {
            for (std::size_t i = 0; i < transitions->size(); ++i) {
                state.transitions.push_back(
                    readTransition((*transitions)[i], child(child(pointer, "transitions"), i), layer, false));
            }
        }
    }

    // Reads a transition for either source of them. The key list admits "canTransitionToSelf" only
    // for any-state transitions; for the others the key is absent and the flag takes its fallback
    // of true.
    AnimatorTransition readTransition(const json& entry, const std::string& pointer, const AnimatorLayer& layer,
                                      bool fromAnyState) {
        if (fromAnyState) {
            expectObject(entry, pointer, {"to", "conditions", "hasExitTime", "exitTime", "canTransitionToSelf"});
        } else {
            expectObject(entry, pointer, {"to", "conditions", "hasExitTime", "exitTime"});
        }
        AnimatorTransition transition;
        const std::string to = requireString(entry, "to", pointer);
        transition.destination = layer.findState(to);
        if (transition.destination < 0) throw JsonError{child(pointer, "to"), "no state '" + to + "' in this layer"};
        transition.exitTime = static_cast<float>(optionalNumber(entry, "exitTime", pointer, 1.0, 0.0));
        // Giving an "exitTime" is enough to switch it on: with "exitTime": 0.5 and no
        // "hasExitTime" the flag becomes true. An explicit "hasExitTime": false still wins, and
        // then the transition needs at least one condition.
        transition.hasExitTime = optionalBool(entry, "hasExitTime", pointer, entry.contains("exitTime"));
        transition.canTransitionToSelf = optionalBool(entry, "canTransitionToSelf", pointer, true);
        if (const json* conditions = optionalArray(entry, "conditions", pointer)) {
            for (std::size_t i = 0; i < conditions->size(); ++i) {
                transition.conditions.push_back(readCondition((*conditions)[i], child(child(pointer, "conditions"), i)));
            }
        }
        // Neither would fire on every frame, which no author means.
        if (transition.conditions.empty() && !transition.hasExitTime) {
            throw JsonError{pointer, "a transition needs conditions or an exit time"};
        }
        return transition;
    }

    // Resolves the parameter first, because its type decides which modes are legal. Example: for a
    // float parameter, "greater" with a threshold is accepted, while "if" is an error located at
    // the condition's "mode".
    AnimatorCondition readCondition(const json& entry, const std::string& pointer) {
        expectObject(entry, pointer, {"parameter", "mode", "threshold"});
        AnimatorCondition condition;
        const std::string name = requireString(entry, "parameter", pointer);
        condition.parameter = m_controller->findParameter(name);
        if (condition.parameter < 0) throw JsonError{child(pointer, "parameter"), "no parameter '" + name + "'"};
        const ParameterType type = (*m_parameters)[static_cast<std::size_t>(condition.parameter)].type;

        const std::string mode = requireString(entry, "mode", pointer);
        bool found = false;
        for (const ModeName& known : kModes) {
            if (known.name == mode) {
                condition.mode = known.mode;
                found = true;
            }
        }
        if (!found) throw JsonError{child(pointer, "mode"), "unknown mode '" + mode + "'"};
        // Splits the modes into those that test a flag and those that compare with a number. Bool
        // parameters accept only the first kind, numbers only the second, and triggers only "if".
        const bool flagMode = condition.mode == ConditionMode::If || condition.mode == ConditionMode::IfNot;
        switch (type) {
        case ParameterType::Trigger:
            if (condition.mode != ConditionMode::If) throw JsonError{child(pointer, "mode"), "a trigger takes \"if\""};
            break;
        case ParameterType::Bool:
            if (!flagMode) throw JsonError{child(pointer, "mode"), "a bool takes \"if\" or \"ifNot\""};
            break;
        case ParameterType::Int:
        case ParameterType::Float:
            if (flagMode) throw JsonError{child(pointer, "mode"), "a number takes greater, less, equals or notEqual"};
            condition.threshold = requireNumber(entry, "threshold", pointer);
            break;
        }
        // Numeric parameters with a flag mode were refused above, so this concerns bools and
        // triggers. A threshold there would have no effect, and rejecting it exposes the mistake
        // to whoever wrote the file.
        if (flagMode && entry.contains("threshold")) throw JsonError{child(pointer, "threshold"), "not used by this mode"};
        return condition;
    }

    AnimatorController* m_controller;
    const std::vector<AnimatorParameter>* m_parameters;
    const AnimatorController::ClipLookup* m_clips;
};

}  // namespace

// Returns nullptr with `error` filled in when the text does not parse or a check fails; the partly
// built controller is then dropped, so callers never see half of one. Only JsonError is caught, so
// an exception of another kind thrown by the clip lookup passes through to the caller.
std::shared_ptr<AnimatorController> AnimatorController::parse(std::string_view fileName, std::string_view text,
                                                              const ClipLookup& clips, std::string& error) {
    json document;
    if (!parseDocument(fileName, text, document, error)) return nullptr;
    auto controller = std::make_shared<AnimatorController>();
    try {
        const std::string root;
        expectObject(document, root, {"parameters", "layers"});
        if (const json* parameters = optionalArray(document, "parameters", root)) {
            for (std::size_t i = 0; i < parameters->size(); ++i) {
                const std::string at = child("/parameters", i);
                AnimatorParameter parameter = readParameter((*parameters)[i], at);
                // Checked before the push, so the new parameter cannot match itself.
                if (controller->findParameter(parameter.name) >= 0) {
                    throw JsonError{child(at, "name"), "duplicate parameter '" + parameter.name + "'"};
                }
                controller->m_parameters.push_back(std::move(parameter));
            }
        }
        const json& layers = requireArray(document, "layers", root);
        if (layers.empty()) throw JsonError{"/layers", "a controller needs at least one layer"};
        // Created only now that m_parameters is final. With the parameters "speed" and "jump", for
        // instance, a condition on "jump" is stored as index 1.
        ControllerReader reader(*controller, controller->m_parameters, clips);
        for (std::size_t i = 0; i < layers.size(); ++i) {
            controller->m_layers.push_back(reader.readLayer(layers[i], child("/layers", i)));
        }
    } catch (const JsonError& failure) {
        error = formatError(fileName, failure);
        return nullptr;
    }
    return controller;
}

}  // namespace engine
