/*
 * Checks that a weak callback stops calling once its target is gone, and that virtual clocks move
 * only as frames run. The first test binds one component both by method and by lambda, destroys
 * its object, steps the engine and calls both again.
 */
#include "engine/core/engine.hpp"
#include "engine/core/weak_callback.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

class Listener : public Component {
public:
    int received = 0;
    void onValue(int value) { received += value; }
};

TEST(WeakCallback, SkipsATargetDestroyedBeforeTheCall) {
    Engine engine;
    Listener& listener = engine.createObject("listener").addComponent<Listener>();
    auto byMethod = WeakCallback<int>::bind(&listener, &Listener::onValue);
    int viaLambda = 0;
    auto byLambda = WeakCallback<int>::bind(&listener, [&viaLambda](int value) { viaLambda = value; });
    EXPECT_TRUE(byMethod(2));
    EXPECT_TRUE(byLambda(5));
    EXPECT_EQ(listener.received, 2);

    engine.destroy(&listener.gameObject());
    // The checks follow a full step, so they hold whether or not destroy() removes the object at
    // once.
    engine.step();
    EXPECT_TRUE(byMethod.expired());
    EXPECT_FALSE(byMethod(3));
    EXPECT_FALSE(byLambda(7));
    EXPECT_EQ(viaLambda, 5);
    EXPECT_FALSE(WeakCallback<int>{}(1));
}

TEST(EngineClocks, VirtualClocksAdvanceWithFrames) {
    Engine engine;
    engine.useVirtualClocks(DateTime(2026, 12, 31, 23, 59, 59), 60);
    engine.runFrames(60);
    // Sixty frames at 60 per second add one second to 23:59:59, which gives midnight UTC on 1
    // January 2027. The virtual local time is one hour ahead, hence hour 1.
    EXPECT_EQ(engine.wallClock().nowUtc().year(), 2027);
    EXPECT_EQ(engine.wallClock().nowLocal().hour(), 1);
    EXPECT_NEAR(engine.monotonicClock().nowSeconds(), 1.0, 1e-6);
    engine.time().setTimeScale(0.0f);  // pausing the game does not stop real time
    engine.runFrames(60);
    EXPECT_NEAR(engine.monotonicClock().nowSeconds(), 2.0, 1e-6);
}

}  // namespace
}  // namespace engine
