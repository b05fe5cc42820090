/*
 * Gives animation tests a running engine whose clips and controllers come from strings, with
 * components that record what the animation writes and calls. The fixture's constructor registers
 * the components and the event operations. A test then adds clips, adds the controllers that name
 * them, and calls animated() for an object. Stepping the engine poses that object, and its events
 * arrive in the sink as text lines.
 */
#pragma once
// An engine with the animation system, clips and controllers given as text, and small fake
// components standing in for the render layer's colour and sprite targets.
#include "engine/anim/anim_registration.hpp"
#include "engine/anim/animation_system.hpp"
#include "engine/anim/animator.hpp"
#include "engine/anim/clip_player.hpp"
#include "engine/core/engine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace engine::testing {

// The colour is a plain member, so a test can set a starting value and read back what the
// animation wrote.
class Tint : public Component, public ColorTarget {
public:
    Color color;
    Color animatedColor() const override { return color; }
    void setAnimatedColor(Color value) override { color = value; }
};

class Face : public Component, public SpriteTarget {
public:
    std::string sprite;
    void setAnimatedSprite(std::string_view name) override { sprite = name; }
};

/// Records the animation events that reach its object.
class EventSink : public Component {
public:
    std::vector<std::string> calls;
    std::function<void(const std::string&)> onCall;

    // The argument becomes part of the line, so hit(2) records "Hit 2" and tests compare plain
    // strings.
    void hit(int strength) { note("Hit " + std::to_string(strength)); }
    void land() { note("Land"); }
    void say(const std::string& text) { note("Say " + text); }
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

private:
    void note(const std::string& call) {
        // Recorded before the callback runs, so a callback that reads the list already finds this
        // call in it.
        calls.push_back(call);
        if (onCall) onCall(call);
    }
};

class AnimFixture : public ::testing::Test {
protected:
    AnimFixture() : system(engine.addSystem<AnimationSystem>()) {
        registerAnimationComponents(engine.registry());
        engine.registry()
            .add<EventSink>("EventSink")
            .operation("Hit", &EventSink::hit)
            .operation("Land", &EventSink::land)
            .operation("Say", &EventSink::say);
    }

    void addClip(const std::string& name, std::string_view text) {
        // A fatal assertion leaves just this helper: the test goes on, with the failure recorded.
        ASSERT_TRUE(system.library().addClipText(name, text)) << name;
    }
    void addController(const std::string& name, std::string_view text) {
        ASSERT_TRUE(system.library().addControllerText(name, text)) << name;
    }

    /// An object with an event sink and an animator running `controllerName`.
    Animator& animated(const std::string& controllerName, const std::string& objectName = "hero") {
        GameObject& object = engine.createObject(objectName);
        // Replaced on each call: with two animated objects, sink refers to the newer one.
        sink = &object.addComponent<EventSink>();
        Animator& animator = object.addComponent<Animator>();
        animator.controller = controllerName;
        return animator;
    }

    // Must stay above system, whose initialiser already calls into the engine.
    Engine engine;
    AnimationSystem& system;
    EventSink* sink = nullptr;
};

}  // namespace engine::testing
