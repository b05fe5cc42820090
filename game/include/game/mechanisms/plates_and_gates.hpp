#pragma once
// Pressure plates that sink while a character or a box stands on them and move a gate hung on
// a rope, and the gate driven by a light sensor. Gates and buttons move straight between
// marker points at 1 world unit per second of scaled time.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <string>

namespace engine {
class Slider;
class SpriteRenderer;
}  // namespace engine

namespace game {

/// Who is pressing a plate.
struct PlateFlags {
    bool pressed = false;  // any of the three below, as of the last frame
    bool byFire = false;
    bool byIce = false;
    bool byBox = false;

    bool anyPresser() const { return byFire || byIce || byBox; }
    void clear() { *this = PlateFlags{}; }
};

/// What every plate has: its gate with the gate's rest and pressed markers, and its visible
/// button with the raised and sunk markers. The plate's own trigger collider senses the
/// pressers: the fire character, the ice character and boxes, by tag.
class PlateBase : public engine::Component {
public:
    engine::Ref<engine::GameObject> gate;        // "Rope"
    engine::Ref<engine::GameObject> gateRest;    // "pos1"
    engine::Ref<engine::GameObject> gateOpen;    // "pos2"
    engine::Ref<engine::GameObject> buttonUp;    // "pos1nut"
    engine::Ref<engine::GameObject> buttonDown;  // "pos2nut"
    engine::Ref<engine::GameObject> button;      // "nutbam"

    void onTriggerStay(engine::Collider2D& other) override;
    void onTriggerExit(engine::Collider2D& other) override;

protected:
    virtual PlateFlags& flags() = 0;
    /// Detaches the markers; a plate lacking a part warns once and moves only what is set.
    void prepare();
};

/// A plate of a linked group: all plates of a group share one set of flags, so a press on any
/// of them moves every gate and button of the group.
class LinkedPlate : public PlateBase {
public:
    void start() override;
    void update() override;

protected:
    explicit LinkedPlate(PlateFlags& group) : m_group(&group) {}
    PlateFlags& flags() override { return *m_group; }

private:
    PlateFlags* m_group;
};

/// The first group of linked plates.
class PressurePlate final : public LinkedPlate {
public:
    PressurePlate() : LinkedPlate(s_group) {}
    static PlateFlags& group() { return s_group; }

private:
    static inline PlateFlags s_group;
};

/// A second group of linked plates, apart from the first.
class PressurePlateGroup3 final : public LinkedPlate {
public:
    PressurePlateGroup3() : LinkedPlate(s_group) {}
    static PlateFlags& group() { return s_group; }

private:
    static inline PlateFlags s_group;
};

/// A plate with flags of its own. With `countdown` set, the gate stays open `timeOpen` seconds
/// after the release, the slider showing the time left, and then returns.
class TimedPlate final : public PlateBase {
public:
    PlateFlags own;
    engine::Ref<engine::Slider> timeSlider;
    float timeOpen = 0.0f;                   // seconds
    engine::Ref<engine::GameObject> countdown;  // "deNut": only its presence matters
    float timeLeft = 0.0f;                   // "t", seconds

    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDisable() override;

protected:
    PlateFlags& flags() override { return own; }

private:
    void showTime(float seconds);
    // A countdown step asked for in a released frame runs once in the frame after it.
    bool m_stepAsked = false;
    bool m_stepDue = false;
};

/// A gate moved by light: open while a ray rests on this object's sensor (`lit`, written by
/// the emitters), closed otherwise, with the sensor's picture showing which. Without a gate it
/// does nothing. The object carries the tag "pos" so that rays recognise it.
class LightGate final : public engine::Component {
public:
    engine::Ref<engine::GameObject> gate;      // "Rope"
    engine::Ref<engine::GameObject> gateRest;  // "pos1"
    engine::Ref<engine::GameObject> gateOpen;  // "pos2"
    bool lit = false;                          // "move"
    std::string litSprite;                     // "lightActive"
    std::string darkSprite;                    // "lighDeactive"

    void start() override;
    void update() override;

private:
    void show(const std::string& sprite);
    engine::Ref<engine::SpriteRenderer> m_picture;
};

void registerPlateAndGateComponents(engine::ComponentRegistry& registry);

}  // namespace game
