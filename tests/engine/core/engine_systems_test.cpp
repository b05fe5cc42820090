#include "engine/core/engine.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Engine;
using engine::EngineSystem;

struct Stepper : EngineSystem {
    int id = 0;
    explicit Stepper(int value) : id(value) {}
};
struct Drawer : EngineSystem {};
// Same shape as Stepper but a different type: must never be taken for it.
struct OtherStepper : EngineSystem {
    int id = 0;
};
struct DerivedStepper : Stepper {
    DerivedStepper() : Stepper(9) {}
};

TEST(EngineSystems, LookupIsByExactType) {
    Engine engine;
    EXPECT_EQ(engine.system<Stepper>(), nullptr);

    Stepper& first = engine.addSystem<Stepper>(1);
    Drawer& drawer = engine.addSystem<Drawer>();
    engine.addSystem<Stepper>(2);
    DerivedStepper& derived = engine.addSystem<DerivedStepper>();

    EXPECT_EQ(engine.system<Stepper>(), &first);  // the first added of a type
    EXPECT_EQ(engine.system<Stepper>()->id, 1);
    EXPECT_EQ(engine.system<const Stepper>(), &first);
    EXPECT_EQ(engine.system<Drawer>(), &drawer);
    EXPECT_EQ(engine.system<DerivedStepper>(), &derived);
    EXPECT_EQ(engine.system<OtherStepper>(), nullptr);
}

}  // namespace
