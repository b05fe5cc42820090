/*
 * Runs the marker-driven movers and the two pins through whole frames and checks where they end
 * up. A mover heads for the marker in `pos`, and a change of that pointer is how the tests
 * recognise a turn. The walking enemy, the spider and the shuttle share this back-and-forth motion
 * but differ in mirroring, animation and their answer to a revive. The first engine step matters,
 * since the markers are detached from the mover and a pin takes its place by then.
 */
#include "game/core/event_bus.hpp"
#include "game/mechanisms/fan_pin.hpp"
#include "game/mechanisms/fixed_pin.hpp"
#include "game/mechanisms/shuttle.hpp"
#include "game/mechanisms/spider.hpp"
#include "game/mechanisms/walking_enemy.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/render/line_renderer.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace game {
namespace {

// Keeps one engine per test and builds movers in it. A null marker pointer leaves that marker
// unset, which is how spinners and the incomplete movers are made.
class Movers : public ::testing::Test {
public:  // the case tables build movers through the fixture
    // The event bus is one instance shared by the whole test program. Listeners left from an
    // earlier test would otherwise still be called when this one posts an event.
    Movers() { EventBus::instance().clearAllListeners(); }

    /// A mover at `start` whose markers are its own children (as in a template), so the
    /// test also shows that they stay put once detached.
    template <typename T>
    T& mover(engine::Vec2 start, const engine::Vec2* first, const engine::Vec2* second) {
        engine::GameObject& object = engine.createObject("Mover");
        object.transform().setPosition({start.x, start.y, 0.0f});
        T& component = object.addComponent<T>();
        if (first) component.pos1 = &marker("Pos1", *first, object);
        if (second) component.pos2 = &marker("Pos2", *second, object);
        return component;
    }
    engine::GameObject& marker(const char* name, engine::Vec2 at, engine::GameObject& parent) {
        engine::GameObject& object = engine.createObject(name, &parent);
        // The position is set after parenting and in world space, so a marker lands at the given
        // point although its parent is not at the origin.
        object.transform().setPosition({at.x, at.y, 0.0f});
        return object;
    }
    /// Frames until the mover's target changes (a turn), at most `limit`.
    int framesToTurn(MarkerShuttle& shuttle, int limit = 1000) {
        // Only the identity of the target is compared, so the count starts from wherever the mover
        // is at the call. Call it after a first step, once `pos` has been chosen.
        engine::GameObject* heading = shuttle.pos.get();
        for (int frame = 1; frame <= limit; ++frame) {
            engine.step();
            if (shuttle.pos.get() != heading) return frame;
        }
        // No turn within the limit gives -1, which fails the comparisons with 120 or 180 instead
        // of looping for ever.
        return -1;
    }

    engine::Engine engine;
};

const engine::Vec2 kLeft{0.0f, 0.0f};
const engine::Vec2 kRight{4.0f, 0.0f};

TEST_F(Movers, AnEnemyWalksEachLegAtItsSpeedAndIsMirroredAtBothEnds) {
    // The enemy starts on pos2, so its first leg to pos1 covers the full 4 units.
    auto& enemy = mover<WalkingEnemy>(kRight, &kLeft, &kRight);
    enemy.speed = 2.0f;
    engine.step();
    engine::GameObject* first = enemy.pos1.get();
    engine::GameObject* second = enemy.pos2.get();
    EXPECT_EQ(first->transform().parent(), nullptr);
    EXPECT_EQ(enemy.pos.get(), first);  // heads for pos1 first

    // 4 units at 2 per second: 2 seconds, 120 frames (give or take the first frame).
    EXPECT_NEAR(framesToTurn(enemy), 120, 1);
    EXPECT_NEAR(enemy.transform().position().x, 0.0f, 1e-5f);  // "there" is within 0.00001
    EXPECT_EQ(enemy.pos.get(), second);
    EXPECT_EQ(enemy.transform().localScale().x, -1.0f);
    EXPECT_EQ(first->transform().position().x, 0.0f);  // the markers did not travel along

    EXPECT_NEAR(framesToTurn(enemy), 120, 1);
    EXPECT_NEAR(enemy.transform().position().x, 4.0f, 1e-5f);
    EXPECT_EQ(enemy.pos.get(), first);
    EXPECT_EQ(enemy.transform().localScale().x, 1.0f);
}

TEST_F(Movers, ASpiderHangsStillOnTheWayBackAndShuttlesDoNotTurn) {
    const engine::Vec2 top{0.0f, 3.0f};
    const engine::Vec2 bottom{0.0f, 0.0f};
    auto& spider = mover<Spider>(top, &bottom, &top);
    auto& animator = spider.gameObject().addComponent<engine::Animator>();
    auto& thread = spider.gameObject().addComponent<engine::LineRenderer>();
    // The shuttle runs beside the spider at 4 units per second, so it needs about 60 frames a leg.
    // By the time its scale is checked it has turned several times and must still be unmirrored.
    auto& shuttle = mover<Shuttle>(kRight, &kLeft, &kRight);
    shuttle.speed = 4.0f;
    engine.step();

    // Spiders climb 1 unit per second: 3 seconds down to pos1, where the animation stops.
    EXPECT_NEAR(framesToTurn(spider), 180, 1);
    EXPECT_EQ(spider.transform().localScale().y, -1.0f);
    // Its thread hangs from high above the upper stop down to it, whichever way up it hangs.
    ASSERT_EQ(thread.pointCount(), 2);
    // The thread's top is measured from the upper stop at y = 3, not from the spider, which is at
    // y = 0 here.
    EXPECT_NEAR(thread.points[0].y, 3.0f + Spider::kThreadAbove, 1e-4f);
    EXPECT_NEAR(thread.points[1].y, spider.transform().position().y, 1e-4f);
    EXPECT_FALSE(animator.enabled());
    EXPECT_EQ(shuttle.transform().localScale(), (engine::Vec3{1.0f, 1.0f, 1.0f}));
    EXPECT_NEAR(framesToTurn(spider), 180, 1);
    EXPECT_NEAR(spider.transform().position().y, 3.0f, 1e-5f);
    EXPECT_EQ(spider.transform().localScale().y, 1.0f);
    EXPECT_TRUE(animator.enabled());
}

TEST_F(Movers, ARevivePutsAShuttleBackAtPos2StillHeadingWhereItWas) {
    auto& shuttle = mover<Shuttle>(kRight, &kLeft, &kRight);
    shuttle.speed = 2.0f;
    // With no markers and a step in `z`, this shuttle only spins. It shows that a revive neither
    // moves nor turns a shuttle that has no pos2 to return to.
    auto& spinner = mover<Shuttle>({10.0f, 0.0f}, nullptr, nullptr);
    spinner.z = 3;
    auto& enemy = mover<WalkingEnemy>(kRight, &kLeft, &kRight);
    engine.runFrames(60);  // the shuttle is halfway to pos1
    ASSERT_NEAR(shuttle.transform().position().x, 2.0f, 0.05f);
    const float enemyX = enemy.transform().position().x;
    const float spun = spinner.transform().localRotation();

    // The listeners run inside `post`, so the shuttle's new position can be checked before another
    // frame moves it.
    EventBus::instance().post(EventId::RevivePlayer, nullptr);
    EXPECT_EQ(shuttle.transform().position().x, 4.0f);
    EXPECT_EQ(shuttle.pos.get(), shuttle.pos1.get());
    EXPECT_EQ(enemy.transform().position().x, enemyX);  // only shuttles react
    EXPECT_EQ(spinner.transform().position().x, 10.0f);
    EXPECT_EQ(spinner.transform().localRotation(), spun);
    // One more frame takes it left of 4 again, which proves that it resumed the leg to pos1 and
    // did not merely jump.
    engine.step();
    EXPECT_LT(shuttle.transform().position().x, 4.0f);

    // Disabled, it no longer listens.
    shuttle.setEnabled(false);
    EventBus::instance().post(EventId::RevivePlayer, nullptr);
    EXPECT_LT(shuttle.transform().position().x, 4.0f);
}

TEST_F(Movers, ASpinnerTurnsByItsStepEveryFrameWhateverTheTimeScale) {
    auto& spinner = mover<Shuttle>({0.0f, 0.0f}, nullptr, nullptr);
    spinner.z = 3;
    engine.runFrames(10);
    EXPECT_FLOAT_EQ(spinner.transform().localRotation(), 30.0f);
    EXPECT_TRUE(spinner.spins());
    // At half time scale ten frames must still add 10 × 3 = 30 degrees. A step scaled by frame
    // time would end at 45 instead of 60.
    engine.time().setTimeScale(0.5f);
    engine.runFrames(10);
    EXPECT_FLOAT_EQ(spinner.transform().localRotation(), 60.0f);
}

TEST_F(Movers, AMissingMarkerIsReportedAndOnlyThatPartOfTheMotionStops) {
    // Each case builds its mover through a function that takes the fixture, because the movers
    // differ in type and must be created in the running test's engine.
    struct Case {
        const char* name;
        std::function<MarkerShuttle&(Movers&)> make;
        const char* warning;
        float endX;  // after 5 seconds
    };
    // All cases start at x = 4, so an end of 4 means the mover never left. Only the enemy without
    // pos2 travels, and it stays at pos1 at x = 0.
    const Case cases[] = {
        {"enemy without pos1", [](Movers& t) -> MarkerShuttle& { return t.mover<WalkingEnemy>(kRight, nullptr, &kRight); },
         "enemeMove on 'Mover': no pos1 marker", 4.0f},
        {"enemy without pos2", [](Movers& t) -> MarkerShuttle& { return t.mover<WalkingEnemy>(kRight, &kLeft, nullptr); },
         "enemeMove on 'Mover': no pos2 marker, it stops at pos1", 0.0f},
        {"spider without markers", [](Movers& t) -> MarkerShuttle& { return t.mover<Spider>(kRight, nullptr, nullptr); },
         "SpiderMove on 'Mover': no pos1 marker", 4.0f},
        {"shuttle with only pos2", [](Movers& t) -> MarkerShuttle& { return t.mover<Shuttle>(kRight, nullptr, &kLeft); },
         "aroundMe on 'Mover': pos2 without pos1", 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps a warning logged by an earlier mover from satisfying
        // a later check.
        engine::LogCapture capture;
        MarkerShuttle& shuttle = c.make(*this);
        engine.runFrames(300);
        // For the shuttle with only pos2 this shows that a revive does not move it either: pos2 is
        // at x = 0, yet x must stay 4.
        EventBus::instance().post(EventId::RevivePlayer, nullptr);
        EXPECT_TRUE(capture.contains(c.warning, engine::LogLevel::Warning));
        EXPECT_EQ(shuttle.transform().position().x, c.endX);
        // The mover goes before the next case starts, so the next revive is not also answered by
        // this one.
        engine.destroy(&shuttle.gameObject());
        engine.step();
    }
}

TEST_F(Movers, FanPinsHoldTheirObjectInPlace) {
    engine::GameObject& fan = engine.createObject("Fan");
    fan.transform().setPosition({2.0f, 1.0f, 0.0f});
    fan.addComponent<FanPin>();
    engine::GameObject& other = engine.createObject("Fan2");
    other.addComponent<FixedPin>();
    // This step comes before the objects are disturbed, so that FanPin has (2, 1) as the place to
    // hold.
    engine.step();
    fan.transform().translate({1.0f, 1.0f, 0.0f});
    fan.transform().setRotation(45.0f);
    other.transform().translate({5.0f, 0.0f, 0.0f});
    engine.step();
    EXPECT_EQ(fan.transform().position(), (engine::Vec3{2.0f, 1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(fan.transform().rotation(), 45.0f);  // it may turn
    // FixedPin returns its object to a constant position of its own, not to where the object stood
    // before the push.
    EXPECT_EQ(other.transform().position(), (engine::Vec3{-0.96f, -2.73f, 0.0f}));
}

}  // namespace
}  // namespace game
