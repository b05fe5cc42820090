/*
 * Moves gates between a rest and an open marker, driven by pressure plates or by light. Trigger
 * callbacks in PlateBase only record who is pressing; the update of each plate type reads those
 * flags and moves the gate and button a step. Linked plates work on a flag set reached through a
 * pointer, while the timed plate has its own and can hold its gate open for a countdown. LightGate
 * has no pressers and follows its lit field. Every step is scaled by frame time, so speed does not
 * depend on frame rate.
 */
#include "game/mechanisms/plates_and_gates.hpp"

#include "game/core/tags.hpp"
#include "game/mechanisms/gate_motion.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/slider.hpp"

namespace game {

namespace {
constexpr float kGateSpeed = 1.0f;  // world units per second
}  // namespace

// --- every plate --------------------------------------------------------------------------

void PlateBase::prepare() {
    detachMarker(gateRest);
    detachMarker(gateOpen);
    detachMarker(buttonUp);
    detachMarker(buttonDown);
    std::string missing;
    // Collects absent parts into one message: with only the gate and the button unset, missing
    // becomes "Rope, nutbam". The names passed in are the registered field names, not the C++
    // members.
    auto note = [&missing](bool present, const char* name) {
        if (present) return;
        if (!missing.empty()) missing += ", ";
        missing += name;
    };
    note(static_cast<bool>(gate), "Rope");
    note(static_cast<bool>(gateRest), "pos1");
    note(static_cast<bool>(gateOpen), "pos2");
    note(static_cast<bool>(buttonUp), "pos1nut");
    note(static_cast<bool>(buttonDown), "pos2nut");
    note(static_cast<bool>(button), "nutbam");
    if (!missing.empty()) {
        engine::log::warn("{} '{}': {} not set; only the parts that are set move", typeName(), gameObject().name(),
                          missing);
    }
}

void PlateBase::onTriggerStay(engine::Collider2D& other) {
    const std::string& tag = other.gameObject().tag();
    // flags() supplies the set to write to, so the same callbacks serve plates with shared flags
    // and plates with their own.
    PlateFlags& pressers = flags();
    if (tag == tags::kFireCharacter) pressers.byFire = true;
    if (tag == tags::kIceCharacter) pressers.byIce = true;
    if (tag == tags::kBox) pressers.byBox = true;
}

// There is one flag per kind of presser, not a count. If one of two boxes leaves, byBox drops
// until the next stay call from the other sets it again.
void PlateBase::onTriggerExit(engine::Collider2D& other) {
    const std::string& tag = other.gameObject().tag();
    PlateFlags& pressers = flags();
    if (tag == tags::kFireCharacter) pressers.byFire = false;
    if (tag == tags::kIceCharacter) pressers.byIce = false;
    if (tag == tags::kBox) pressers.byBox = false;
}

// --- linked plates ------------------------------------------------------------------------

void LinkedPlate::start() {
    prepare();
    // Plates given the same group clear, write and read one object, so a presser on one of them
    // moves the gates of all of them.
    m_group->clear();
}

void LinkedPlate::update() {
    PlateFlags& pressers = *m_group;
    pressers.pressed = pressers.anyPresser();
    const float step = engine().time().deltaTime() * kGateSpeed;
    stepTowards(gate, pressers.pressed ? gateOpen : gateRest, step);
    stepTowards(button, pressers.pressed ? buttonDown : buttonUp, step);
}

// --- the timed plate ----------------------------------------------------------------------

void TimedPlate::start() {
    // The step marks are reset along with the flags, so no countdown step is left over when the
    // plate starts.
    prepare();
    own.clear();
    m_stepAsked = false;
    m_stepDue = false;
}

void TimedPlate::showTime(float seconds) {
    if (engine::Slider* slider = timeSlider.get()) slider->setValueWithoutNotify(seconds);
}

void TimedPlate::update() {
    // The step asked for last frame runs in this frame, after this frame's own update.
    m_stepDue = m_stepAsked;
    m_stepAsked = false;
    const float step = engine().time().deltaTime() * kGateSpeed;
    if (own.anyPresser()) {
        own.pressed = true;
        stepTowards(gate, gateOpen, step);
        stepTowards(button, buttonDown, step);
        if (countdown) {
            // Refilled on every pressed frame, so the countdown starts from the full time once the
            // last presser has left.
            timeLeft = timeOpen;
            // The maximum is raised before the value is set, so the full time fits within the
            // slider's range.
            if (engine::Slider* slider = timeSlider.get()) slider->maxValue = timeOpen;
            showTime(timeOpen);
        }
        return;
    }
    own.pressed = false;
    stepTowards(button, buttonUp, step);
    // Without a countdown the gate returns together with the button. With one, only the button
    // rises here and lateUpdate decides when the gate moves.
    if (!countdown) {
        stepTowards(gate, gateRest, step);
        return;
    }
    m_stepAsked = true;
}

void TimedPlate::lateUpdate() {
    // Clearing the mark lets each request pay for a single step.
    if (!m_stepDue) return;
    m_stepDue = false;
    timeLeft -= engine().time().deltaTime();
    showTime(timeLeft);
    // Once the time is used up, this branch is taken on every step: timeLeft is put back to 0, the
    // next frame's 0.02 s makes it -0.02, and the gate moves another 0.02 units towards rest.
    if (timeLeft < 0.0f) {
        timeLeft = 0.0f;
        showTime(0.0f);
        stepTowards(gate, gateRest, engine().time().deltaTime() * kGateSpeed);
    }
}

void TimedPlate::onDisable() {
    // Steps are stopped with the plate, as routines would be.
    m_stepAsked = false;
    m_stepDue = false;
}

// --- the light-driven gate ----------------------------------------------------------------

void LightGate::start() {
    if (gate) {
        detachMarker(gateRest);
        detachMarker(gateOpen);
    }
    m_picture = getComponent<engine::SpriteRenderer>();
}

void LightGate::show(const std::string& sprite) {
    engine::SpriteRenderer* picture = m_picture.get();
    // Sprite names left empty keep the current picture, and an unchanged name is not set again on
    // each frame.
    if (!picture || sprite.empty() || picture->sprite() == sprite) return;
    picture->setSprite(sprite);
}

void LightGate::update() {
    // Without a gate the picture does not change either, as both follow from the code below.
    if (!gate) return;
    const float step = engine().time().deltaTime() * kGateSpeed;
    if (lit) {
        stepTowards(gate, gateOpen, step);
        show(litSprite);
    } else {
        show(darkSprite);
        stepTowards(gate, gateRest, step);
    }
}

// --- registration -------------------------------------------------------------------------

namespace {
// Adds the fields that the plate types have in common. The reference returned is meant for
// chaining more fields in the same statement; it must not be stored, because the builder passed in
// may be a temporary that ends with that statement.
template <typename T>
engine::TypeBuilder<T>& plateFields(engine::TypeBuilder<T>&& builder) {
    return builder.field("Rope", &T::gate)
        .field("pos1", &T::gateRest)
        .field("pos2", &T::gateOpen)
        .field("pos1nut", &T::buttonUp)
        .field("pos2nut", &T::buttonDown)
        .field("nutbam", &T::button);
}
}  // namespace

void registerPlateAndGateComponents(engine::ComponentRegistry& registry) {
    plateFields(registry.add<PressurePlate>("controllerRope"));
    plateFields(registry.add<PressurePlateGroup3>("ControllRope3"));
    plateFields(registry.add<TimedPlate>("controllerRope2"))
        .field("timeSlider", &TimedPlate::timeSlider)
        .field("timeOpen", &TimedPlate::timeOpen)
        .field("deNut", &TimedPlate::countdown)
        .field("t", &TimedPlate::timeLeft);
    registry.add<LightGate>("RopeMove")
        .order(update_order::kLitGates)
        .field("Rope", &LightGate::gate)
        .field("pos1", &LightGate::gateRest)
        .field("pos2", &LightGate::gateOpen)
        .field("move", &LightGate::lit)
        .field("lightActive", &LightGate::litSprite)
        .field("lighDeactive", &LightGate::darkSprite);
}

}  // namespace game
