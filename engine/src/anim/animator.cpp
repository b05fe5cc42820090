/*
 * Runs a state machine per controller layer and poses the game object from each layer's current
 * state. The controller is loaded on first need, and parameters, states and layers are then
 * addressed by index into its lists. Each frame a layer moves its time, fires the events it
 * passed, takes at most one transition and applies the pose. Event callbacks may switch states or
 * load another controller in the middle of this, so m_epoch marks controller changes and a layer's
 * generation marks state changes, and both are compared after a callback.
 */
#include "engine/anim/animator.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr unsigned bit(ParameterType type) { return 1u << static_cast<unsigned>(type); }
// Triggers are stored in the same flag as bools, so setBool and getBool accept both.
constexpr unsigned kFlagTypes = bit(ParameterType::Bool) | bit(ParameterType::Trigger);
}  // namespace

// Of the animator's own members only the settings are copied; the copy loads its controller and
// builds its playback state itself.
Animator::Animator(const Animator& other)
    : Component(other), controller(other.controller), speed(other.speed), updateMode(other.updateMode) {}

// An animator destroyed while registered must leave the list, or the system would keep a dangling
// pointer.
Animator::~Animator() {
    if (m_system) m_system->removeAnimator(*this);
}

std::string Animator::describe() const {
    return "Animator on '" + gameObject().name() + "'";
}

void Animator::onEnable() {
    m_system = engine().system<AnimationSystem>();
    if (m_system) {
        m_system->addAnimator(*this);
    } else if (!m_loadTried) {
        ensureController();  // reports the missing system once
    }
}

void Animator::onDisable() {
    if (m_system) m_system->removeAnimator(*this);
    m_system = nullptr;
}

// ---------------------------------------------------------------------------------------
// Controller

bool Animator::ensureController() {
    // The load is tried once, and failure sticks as well. Assigning the controller field after
    // that has no effect until setController clears the mark.
    if (m_loadTried) return m_controller != nullptr;
    m_loadTried = true;
    AnimationSystem* system = engine().system<AnimationSystem>();
    if (!system) {
        log::error("{}: the engine has no AnimationSystem; the animator stays idle", describe());
        return false;
    }
    if (controller.empty()) {
        log::warn("{}: no controller set; the animator stays idle", describe());
        return false;
    }
    m_controller = system->library().controller(controller);
    if (!m_controller) {
        log::error("{}: controller '{}' is not available; the animator stays idle", describe(), controller);
        return false;
    }
    m_values.clear();
    // m_values runs parallel to the controller's parameters, so an index from findParameter or
    // from a condition fits both.
    for (const AnimatorParameter& parameter : m_controller->parameters()) m_values.push_back(parameter.defaultValue);
    m_layers.assign(m_controller->layers().size(), LayerRun{});
    for (std::size_t i = 0; i < m_layers.size(); ++i) m_layers[i].state = m_controller->layers()[i].defaultState;
    // The bindings belong to the layers just replaced, so the next advance must build them again.
    m_bound = false;
    return true;
}

void Animator::setController(std::string name) {
    controller = std::move(name);
    // Tells an update in progress that its layers and values are gone.
    ++m_epoch;
    m_loadTried = false;
    m_bound = false;
    if (m_advancing) m_retired = std::move(m_controller);
    m_controller.reset();
    m_values.clear();
    m_layers.clear();
    // A name missing in the old controller may be missing in the new one too, and that deserves
    // its own warning.
    m_warnedNames.clear();
    ensureController();
}

const AnimatorController* Animator::controllerData() {
    return ensureController() ? m_controller.get() : nullptr;
}

// Gives each layer one binding per state at the same index. States without a clip keep an empty
// one.
void Animator::bindAll() {
    m_bound = true;
    const std::string owner = describe();
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        const AnimatorLayer& layer = m_controller->layers()[i];
        LayerRun& run = m_layers[i];
        run.bindings.assign(layer.states.size(), ClipBinding{});
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            if (layer.states[s].clip) run.bindings[s].bind(*layer.states[s].clip, gameObject(), owner);
        }
    }
}

// Binds again at once, even if the bindings already exist.
void Animator::rebind() {
    if (ensureController()) bindAll();
}

// ---------------------------------------------------------------------------------------
// Parameters

int Animator::parameterFor(std::string_view name, unsigned types, const char* use) {
    if (!ensureController()) return -1;  // already reported
    const int index = m_controller->findParameter(name);
    // types is a mask of accepted types. A parameter of another type is treated like a missing
    // one, and callers then leave the values alone or return false or zero.
    if (index >= 0 && (types & bit(m_controller->parameters()[static_cast<std::size_t>(index)].type)) != 0) {
        return index;
    }
    // Game code often sets parameters every frame: say it once.
    if (std::find(m_warnedNames.begin(), m_warnedNames.end(), name) == m_warnedNames.end()) {
        m_warnedNames.emplace_back(name);
        if (index < 0) log::warn("{}: controller '{}' has no parameter '{}'", describe(), controller, name);
        else log::warn("{}: parameter '{}' is not a {}", describe(), name, use);
    }
    return -1;
}

void Animator::setBool(std::string_view name, bool value) {
    if (int i = parameterFor(name, kFlagTypes, "bool"); i >= 0) m_values[static_cast<std::size_t>(i)].flag = value;
}

void Animator::setInt(std::string_view name, int value) {
    if (int i = parameterFor(name, bit(ParameterType::Int), "int"); i >= 0) {
        m_values[static_cast<std::size_t>(i)].integer = value;
    }
}

void Animator::setFloat(std::string_view name, float value) {
    if (int i = parameterFor(name, bit(ParameterType::Float), "float"); i >= 0) {
        m_values[static_cast<std::size_t>(i)].number = value;
    }
}

void Animator::setTrigger(std::string_view name) {
    if (int i = parameterFor(name, bit(ParameterType::Trigger), "trigger"); i >= 0) {
        // Stays raised across frames until a transition uses it up or resetTrigger lowers it.
        m_values[static_cast<std::size_t>(i)].flag = true;
    }
}

void Animator::resetTrigger(std::string_view name) {
    if (int i = parameterFor(name, bit(ParameterType::Trigger), "trigger"); i >= 0) {
        m_values[static_cast<std::size_t>(i)].flag = false;
    }
}

bool Animator::getBool(std::string_view name) {
    int i = parameterFor(name, kFlagTypes, "bool");
    return i >= 0 && m_values[static_cast<std::size_t>(i)].flag;
}

int Animator::getInt(std::string_view name) {
    int i = parameterFor(name, bit(ParameterType::Int), "int");
    return i >= 0 ? m_values[static_cast<std::size_t>(i)].integer : 0;
}

float Animator::getFloat(std::string_view name) {
    int i = parameterFor(name, bit(ParameterType::Float), "float");
    return i >= 0 ? m_values[static_cast<std::size_t>(i)].number : 0.0f;
}

bool Animator::hasParameter(std::string_view name) {
    return ensureController() && m_controller->findParameter(name) >= 0;
}

// ---------------------------------------------------------------------------------------
// States

void Animator::play(std::string_view stateName, int layer, float normalizedTime) {
    if (!ensureController()) return;
    const std::vector<AnimatorLayer>& layers = m_controller->layers();
    int layerIndex = layer;
    int stateIndex = -1;
    // A negative layer means search them all; the first layer with a state of that name wins, and
    // layerIndex is left on it.
    if (layer < 0) {
        for (std::size_t i = 0; i < layers.size() && stateIndex < 0; ++i) {
            stateIndex = layers[i].findState(stateName);
            layerIndex = static_cast<int>(i);
        }
    } else if (static_cast<std::size_t>(layer) < layers.size()) {
        stateIndex = layers[static_cast<std::size_t>(layer)].findState(stateName);
    } else {
        log::warn("{}: play('{}') on layer {}, but the controller has {} layer(s)", describe(), stateName, layer,
                  layers.size());
        return;
    }
    if (stateIndex < 0) {
        log::warn("{}: controller '{}' has no state '{}'", describe(), controller, stateName);
        return;
    }
    const auto li = static_cast<std::size_t>(layerIndex);
    // With kKeepTime, asking for the state already playing changes nothing, so game code can call
    // play every frame without restarting it. Another state starts at 0.
    if (normalizedTime == kKeepTime) {
        if (m_layers[li].state != stateIndex) enterState(li, stateIndex, 0.0);
        return;
    }
    if (!std::isfinite(normalizedTime)) {
        log::warn("{}: play('{}') at normalized time {}; starting at 0", describe(), stateName, normalizedTime);
        normalizedTime = 0.0f;
    }
    const AnimatorState& state = layers[li].states[static_cast<std::size_t>(stateIndex)];
    // With a 2 second cycle, 0.25 starts at 0.5 s and 1.5 at 3 s; values above 1 are not wrapped
    // here, and negative ones become 0.
    enterState(li, stateIndex, std::max(0.0, static_cast<double>(normalizedTime)) * state.cycleLength());
}

// Clearing shown makes the next update present the state at exactly this time before moving on.
// The generation rises even when the same state is entered again, so a restart is noticed too.
void Animator::enterState(std::size_t layerIndex, int state, double time) {
    LayerRun& run = m_layers[layerIndex];
    run.state = state;
    run.time = time;
    run.shown = false;
    ++run.generation;
}

// The view points into the controller's data, so copy the name if it must outlive that controller.
std::string_view Animator::currentStateName(int layer) {
    if (!ensureController() || layer < 0 || static_cast<std::size_t>(layer) >= m_layers.size()) return {};
    const LayerRun& run = m_layers[static_cast<std::size_t>(layer)];
    if (run.state < 0) return {};
    return m_controller->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(run.state)].name;
}

float Animator::normalizedTime(int layer) {
    if (!ensureController() || layer < 0 || static_cast<std::size_t>(layer) >= m_layers.size()) return 0.0f;
    const LayerRun& run = m_layers[static_cast<std::size_t>(layer)];
    if (run.state < 0) return 0.0f;
    const double cycle =
        m_controller->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(run.state)].cycleLength();
    // Counts whole loops: 3 s into a 2 s cycle gives 1.5. A state without a cycle length reports
    // 1, as if finished.
    return cycle > 0.0 ? static_cast<float>(run.time / cycle) : 1.0f;
}

bool Animator::isInState(std::string_view stateName, int layer) {
    std::string_view current = currentStateName(layer);
    // An empty name means there is no current state, so it must not match an empty argument.
    return !current.empty() && current == stateName;
}

int Animator::layerCount() {
    return ensureController() ? static_cast<int>(m_layers.size()) : 0;
}

// ---------------------------------------------------------------------------------------
// Frame update

bool Animator::stillRunning(std::uint64_t epoch) const {
    // A callback can swap the controller, disable the component or request its destruction; any of
    // these ends the update.
    return epoch == m_epoch && isActiveAndEnabled() && !destroyRequested();
}

void Animator::advance(float deltaSeconds) {
    if (!ensureController()) return;
    // Binding waits for the first update, and is done again after a controller change.
    if (!m_bound) bindAll();
    // Event callbacks may load another controller; setController keeps this one alive in
    // m_retired until the update is over.
    const AnimatorController* held = m_controller.get();
    // A guard object, so the flag and the retired controller are cleared on the early return in
    // the loop as well.
    struct Advancing {
        Animator& self;
        explicit Advancing(Animator& animator) : self(animator) { self.m_advancing = true; }
        ~Advancing() {
            self.m_advancing = false;
            self.m_retired.reset();
        }
    } advancing(*this);
    const std::uint64_t epoch = m_epoch;
    double delta = 0.0;
    // Zero speed is a silent pause, while a negative or non-finite one warns once. In both cases
    // the layers still run with a delta of 0, so transitions and poses keep working.
    if (std::isfinite(speed) && speed > 0.0f) {
        delta = static_cast<double>(deltaSeconds) * speed;
    } else if (speed != 0.0f && !m_speedWarned) {
        m_speedWarned = true;
        log::warn("{}: speed {} is not supported; the animator holds", describe(), speed);
    }
    for (std::size_t i = 0; i < held->layers().size(); ++i) {
        advanceLayer(i, delta);
        if (!stillRunning(epoch)) return;
    }
}

void Animator::advanceLayer(std::size_t layerIndex, double deltaSeconds) {
    const AnimatorLayer& layer = m_controller->layers()[layerIndex];
    LayerRun& run = m_layers[layerIndex];
    if (run.state < 0) return;
    const AnimatorState& state = layer.states[static_cast<std::size_t>(run.state)];
    // On the first update after entering, the start point itself counts, so an event at time 0
    // fires. Later windows leave their start out, because the window before already covered it.
    const bool inclusive = !run.shown;
    const double from = run.time;
    // A state moves only once it has been shown. From 1.0 with a delta of 0.1 and a state speed of
    // 2, it reaches 1.2.
    const double to = run.shown ? from + deltaSeconds * state.speed : from;
    // Stored before the events fire, so callbacks read the new time and a play() they make is not
    // overwritten.
    run.time = to;
    run.shown = true;
    // A false result: an event switched the state, reloaded the controller or stopped the
    // animator. `run` may be gone; the caller checks what is left to do.
    if (!fireEvents(layerIndex, state, from, to, inclusive)) return;

    if (const AnimatorTransition* chosen = pickTransition(layer, run, from, to, inclusive)) {
        // Lowers only the triggers this transition tested. Values are shared by all layers, so a
        // trigger used here is already down for the layers after this one.
        for (const AnimatorCondition& condition : chosen->conditions) {
            const auto p = static_cast<std::size_t>(condition.parameter);
            if (m_controller->parameters()[p].type == ParameterType::Trigger) m_values[p].flag = false;
        }
        enterState(layerIndex, chosen->destination, 0.0);
        // The new state is posed in this same update, so the next one must move it. Its events at
        // time 0 therefore fire right below.
        run.shown = true;
        if (!fireEvents(layerIndex, layer.states[static_cast<std::size_t>(run.state)], 0.0, 0.0, true)) return;
    }
    // Comes after the events, so a state that a callback has left is not posed.
    applyPose(layerIndex);
}

// Returns whether the layer is still as it was. Stopping at the first change keeps events of an
// abandoned state from firing.
bool Animator::fireEvents(std::size_t layerIndex, const AnimatorState& state, double from, double to, bool inclusive) {
    if (!state.clip) return true;
    const std::uint64_t epoch = m_epoch;
    const std::uint32_t generation = m_layers[layerIndex].generation;
    GameObject& object = gameObject();
    return state.clip->forEachEvent(from, to, inclusive, [&](const AnimationEvent& event) {
        object.sendMessage(event.operation, event.argument);
        // stillRunning must come first: after a controller change m_layers may be shorter, and the
        // index may no longer exist.
        return stillRunning(epoch) && m_layers[layerIndex].generation == generation;
    });
}

namespace {
// Whether the exit point at normalized `exitTime` lies in the window the state just moved
// through. On a looping state an exit time below 1 recurs on every loop.
bool exitReached(double exitTime, double from, double to, bool inclusive, bool loops) {
    if (loops && exitTime < 1.0) {
        // First recurrence of the exit point at or after from. With exit time 0.75, moving from
        // 1.9 to 2.8 gives ceil(1.15) + 0.75 = 2.75, which is reached.
        double point = std::max(0.0, std::ceil(from - exitTime)) + exitTime;
        // A point exactly at from belonged to the previous window. From 1.75 the next one is
        // therefore 2.75.
        if (!inclusive && point <= from) point += 1.0;
        return point <= to;
    }
    // Without recurrence the exit stays reached once passed, so a condition that turns true later
    // can still start the transition.
    return to >= exitTime;
}
}  // namespace

// Any-state transitions are tried before the state's own, each list in order, and the first ready
// one wins. A transition needs its exit time, if it has one, and all its conditions; with neither
// it is ready at once.
const AnimatorTransition* Animator::pickTransition(const AnimatorLayer& layer, const LayerRun& run, double from,
                                                   double to, bool inclusive) const {
    const AnimatorState& state = layer.states[static_cast<std::size_t>(run.state)];
    const double cycle = state.cycleLength();
    // Exit times are in cycles, not seconds. A state without a cycle length counts as at 1, so an
    // exit time of up to 1 does not block it.
    const double fromN = cycle > 0.0 ? from / cycle : 1.0;
    const double toN = cycle > 0.0 ? to / cycle : 1.0;
    const bool loops = state.clip && state.clip->loops();
    auto ready = [&](const AnimatorTransition& transition) {
        if (transition.hasExitTime && !exitReached(transition.exitTime, fromN, toN, inclusive, loops)) return false;
        for (const AnimatorCondition& condition : transition.conditions) {
            if (!conditionHolds(condition)) return false;
        }
        return true;
    };
    for (const AnimatorTransition& transition : layer.anyStateTransitions) {
        // Otherwise an any-state transition whose condition stays true would restart its own
        // destination on every update.
        if (!transition.canTransitionToSelf && transition.destination == run.state) continue;
        if (ready(transition)) return &transition;
    }
    for (const AnimatorTransition& transition : state.transitions) {
        if (ready(transition)) return &transition;
    }
    return nullptr;
}

bool Animator::conditionHolds(const AnimatorCondition& condition) const {
    const auto p = static_cast<std::size_t>(condition.parameter);
    const ParameterValue& value = m_values[p];
    const ParameterType type = m_controller->parameters()[p].type;
    // Only the comparing modes use this number; If and IfNot look at the flag alone.
    const double number = type == ParameterType::Int ? static_cast<double>(value.integer)
                                                     : static_cast<double>(value.number);
    // A float parameter compares with its threshold as a float, so "equals 0.1" can hold.
    const double threshold = type == ParameterType::Float ? static_cast<double>(static_cast<float>(condition.threshold))
                                                          : condition.threshold;
    switch (condition.mode) {
    case ConditionMode::If: return value.flag;
    case ConditionMode::IfNot: return !value.flag;
    case ConditionMode::Greater: return number > threshold;
    case ConditionMode::Less: return number < threshold;
    case ConditionMode::Equals: return number == threshold;
    case ConditionMode::NotEqual: return number != threshold;
    }
    return false;
}

void Animator::applyPose(std::size_t layerIndex) {
    LayerRun& run = m_layers[layerIndex];
    // The bindings are empty until bindAll has run, so the index is checked against them.
    if (run.state < 0 || static_cast<std::size_t>(run.state) >= run.bindings.size()) return;
    ClipBinding& binding = run.bindings[static_cast<std::size_t>(run.state)];
    // run.time keeps growing past the clip's end; sampleTime wraps it for a looping clip or holds
    // the last moment. Without a clip nothing is applied.
    if (const AnimationClip* clip = binding.clip()) binding.apply(clip->sampleTime(run.time));
}

}  // namespace engine
