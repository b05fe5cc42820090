#include "sandbox/sandbox_components.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "packages/joystick/virtual_joystick.hpp"

namespace app::sandbox {

void Wanderer::update() {
    engine::Random& random = engine::globalRandom();
    // The joystick nudges the walk, so recorded input shows up in the log when replayed.
    float push = packages::VirtualJoystick::of(engine()).getAxisRaw("Horizontal") * stepSize;
    engine::Vec3 step{random.range(-stepSize, stepSize) + push, random.range(-stepSize, stepSize)};
    transform().translate(step);
    std::int64_t frame = engine().time().frameCount();
    if (reportEvery > 0 && frame % reportEvery == 0) {
        engine::Vec3 at = transform().position();
        engine::log::info("Sandbox: frame {} {} at ({:.3f}, {:.3f})", frame, gameObject().name(), at.x, at.y);
    }
}

void Blinker::start() {
    startRoutine(blink());
    invokeRepeating("Report", 1.0f, 1.0f);
}

engine::Routine Blinker::blink() {
    for (;;) {
        co_await engine::waitSeconds(interval);
        if (!light) co_return;  // the light was destroyed: nothing left to blink
        light->setActive(!light->activeSelf());
        ++m_blinks;
    }
}

void Blinker::report() {
    engine::log::info("Sandbox: {} blinked {} times, light {}", gameObject().name(), m_blinks,
                      light && light->activeSelf() ? "on" : "off");
}

void registerSandboxComponents(engine::ComponentRegistry& registry) {
    registry.add<Wanderer>("Wanderer").field("stepSize", &Wanderer::stepSize).field("reportEvery", &Wanderer::reportEvery);
    registry.add<Blinker>("Blinker")
        .field("interval", &Blinker::interval)
        .field("light", &Blinker::light)
        .operation("Report", &Blinker::report);
}

}  // namespace app::sandbox
