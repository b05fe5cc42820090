#pragma once
// The animator component: runs an animator controller on its object. The AnimationSystem
// advances it once per frame after Update and the routines, before LateUpdate, by the scaled
// frame time (or the unscaled one in unscaled mode) times `speed` and the state's speed.
//
// Per layer and frame: the current state's time advances and the clip events passed fire;
// then the transitions are checked, any-state ones first, each in file order, and the first
// whose conditions all hold (and whose exit time has come) switches to its destination at
// once, consuming the triggers it tests. Layers pose in order, so a later layer wins where two
// animate the same property. A state entered by play() or at start shows its entry time on
// the next update, firing the events at that time, and advances from the update after; a
// state entered by a transition shows its start in the same update.
//
// A disabled animator (component disabled or object inactive) holds its pose and time and
// resumes from there. With time scale 0 a normal-mode animator does not advance, though
// condition-only transitions still switch.
#include "engine/anim/animator_controller.hpp"
#include "engine/anim/clip_binding.hpp"
#include "engine/core/component.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class AnimationSystem;

enum class AnimatorUpdateMode : std::uint8_t {
    Normal,    // scaled time: stops with time scale 0
    Unscaled,  // real time, clamped to the maximum frame time
};

template <typename Enum>
struct EnumNames;  // defined in field_codec.hpp

template <>
struct EnumNames<AnimatorUpdateMode> {
    static constexpr std::pair<std::string_view, AnimatorUpdateMode> names[] = {
        {"normal", AnimatorUpdateMode::Normal}, {"unscaled", AnimatorUpdateMode::Unscaled}};
};

class Animator : public Component {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    /// Controller name: anim/<controller>.controller.json. Read when the animator is first
    /// used; change it later with setController.
    std::string controller;
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    Animator() = default;
    /// Copies the settings; the copy loads its controller and starts afresh.
    Animator(const Animator& other);
    ~Animator() override;

    // Parameters. An unknown name or a wrong type logs one warning per name and changes nothing.
    void setBool(std::string_view name, bool value);
    void setInt(std::string_view name, int value);
    void setFloat(std::string_view name, float value);
    /// Sets a trigger; it stays set until a transition that tests it fires, or resetTrigger.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    /// Bools and triggers.
    bool getBool(std::string_view name);
    int getInt(std::string_view name);
    float getFloat(std::string_view name);
    bool hasParameter(std::string_view name);

    /// Switches to a state at once. `layer` -1 takes the first layer that has the state.
    /// With kKeepTime the state keeps playing if it is current, else it starts from 0; a
    /// normalized time restarts it there (1 = the end of the clip).
    void play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);

    /// Empty when there is no controller or no such layer.
    std::string_view currentStateName(int layer = 0);
    /// Time in the current state in units of its clip length (grows past 1; its integer part
    /// counts the loops of a looping clip).
    float normalizedTime(int layer = 0);
    bool isInState(std::string_view stateName, int layer = 0);
    int layerCount();

    /// The loaded controller, or null (none named, or it failed to load: the animator idles).
    const AnimatorController* controllerData();
    /// Loads another controller; states and parameters start afresh.
    void setController(std::string name);
    /// Looks the animated objects up again (after adding children the clips animate).
    void rebind();

    void onEnable() override;
    void onDisable() override;

private:
    friend class AnimationSystem;

    struct LayerRun {
        int state = -1;
        double time = 0.0;  // seconds since the state was entered, loops included
        bool shown = false;
        std::uint32_t generation = 0;  // counts entries, so event callbacks that switch are noticed
        std::vector<ClipBinding> bindings;  // one per state
    };

    bool ensureController();
    void bindAll();
    void advance(float deltaSeconds);
    void advanceLayer(std::size_t layerIndex, double deltaSeconds);
    bool fireEvents(std::size_t layerIndex, const AnimatorState& state, double from, double to, bool inclusive);
    bool stillRunning(std::uint64_t epoch) const;
    const AnimatorTransition* pickTransition(const AnimatorLayer& layer, const LayerRun& run, double from, double to,
                                             bool inclusive) const;
    bool conditionHolds(const AnimatorCondition& condition) const;
    void enterState(std::size_t layerIndex, int state, double time);
    void applyPose(std::size_t layerIndex);
    /// The parameter index for `name` if it has one of the types (as a bit set), else -1 with
    /// one warning per name.
    int parameterFor(std::string_view name, unsigned types, const char* use);
    std::string describe() const;

    AnimationSystem* m_system = nullptr;
    std::size_t m_slot = 0;
    bool m_loadTried = false;
    bool m_bound = false;
    bool m_speedWarned = false;
    std::uint64_t m_epoch = 0;  // counts controller loads
    std::shared_ptr<const AnimatorController> m_controller;
    std::shared_ptr<const AnimatorController> m_retired;  // replaced during an update, freed after it
    bool m_advancing = false;
    std::vector<ParameterValue> m_values;
    std::vector<LayerRun> m_layers;
    std::vector<std::string> m_warnedNames;
};

}  // namespace engine
