/*
 * Tests a process-wide event bus through small components that write their name to a shared
 * journal when called, so the journal shows who was called and in which order. Warnings are read
 * through a log capture, since the bus reports unheard posts, failed removals and throwing
 * listeners by logging and lets the caller carry on. The listeners belong to the fixture's engine
 * while the bus outlives it, so each test ends by clearing the bus.
 */
#include "game/core/event_bus.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace game {
namespace {

class Label : public engine::Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::string name;
    // Runs inside onCoin, while the post is still under way, which lets a test change the listener
    // list in the middle of a walk.
    std::function<void()> during;
    void onCoin(engine::Component*, const EventParameter&) {
        journal->push_back(name);
        if (during) during();
    }
    void onThrow(engine::Component*, const EventParameter&) { throw std::runtime_error("broken label"); }
};

class EventBusTest : public ::testing::Test {
protected:
    // The body runs before the engine member is destroyed, so the bus drops its listeners while
    // the engine still exists.
    ~EventBusTest() override { bus.clearAllListeners(); }
    Label& label(const std::string& name) {
        Label& made = engine.createObject(name).addComponent<Label>();
        made.journal = &journal;
        made.name = name;
        return made;
    }
    engine::Engine engine;
    EventBus& bus = EventBus::instance();
    std::vector<std::string> journal;
};

TEST_F(EventBusTest, PostsInOrderAndLogsWhenNobodyListens) {
    engine::LogCapture capture;
    bus.post(EventId::UpdateCoin, nullptr);
    EXPECT_TRUE(capture.contains("PostEvent, event : UpdateCoin, no listener for this event", engine::LogLevel::Warning));
    bus.removeListener(EventId::RevivePlayer, &label("x"), &Label::onCoin);
    EXPECT_TRUE(capture.contains("RemoveListener, event : RevivePlayer, no listener found", engine::LogLevel::Warning));

    Label& a = label("a");
    Label& b = label("b");
    bus.registerListener(EventId::UpdateCoin, &a, &Label::onCoin);
    bus.registerListener(EventId::UpdateCoin, &b, &Label::onCoin);
    bus.registerListener(EventId::UpdateCoin, &a, &Label::onCoin);  // twice is allowed
    bus.post(EventId::UpdateCoin, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a"}));
    // One removal takes one registration: a is listed twice, so 3 - 1 leaves 2.
    bus.removeListener(EventId::UpdateCoin, &a, &Label::onCoin);
    EXPECT_EQ(bus.listenerCount(EventId::UpdateCoin), 2u);
}

// The scene changer clears the bus before the old scene's listeners leave: their removal is
// no error, but a second one (or one that was never added) still is.
TEST_F(EventBusTest, RemovingAListenerTheClearTookIsQuietOnce) {
    Label& panel = label("panel");
    bus.registerListener(EventId::UpdateCoin, &panel, &Label::onCoin);
    bus.clearAllListeners();
    {
        engine::LogCapture capture;
        bus.removeListener(EventId::UpdateCoin, &panel, &Label::onCoin);
        EXPECT_FALSE(capture.contains("no listener found", engine::LogLevel::Warning));
    }
    struct Case {
        const char* what;
        std::function<void()> remove;
    };
    const Case cases[] = {
        {"removed again", [&] { bus.removeListener(EventId::UpdateCoin, &panel, &Label::onCoin); }},
        {"never added", [&] { bus.removeListener(EventId::UpdateCoin, &label("other"), &Label::onCoin); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each row, so a warning logged for an earlier row cannot pass for
        // this one.
        engine::LogCapture capture;
        c.remove();
        EXPECT_TRUE(capture.contains("RemoveListener, event : UpdateCoin, no listener found", engine::LogLevel::Warning));
    }
}

TEST_F(EventBusTest, ThrowingRemovedAndDestroyedListenersAreNeverCalledAgain) {
    engine::LogCapture capture;
    Label& thrower = label("thrower");
    Label& remover = label("remover");
    Label& victim = label("victim");
    Label& doomed = label("doomed");
    // Registration order is call order, so the remover acts before the walk reaches the victim;
    // the other way round the victim would be called first.
    bus.registerListener(EventId::UpdateCoin, &thrower, &Label::onThrow);
    bus.registerListener(EventId::UpdateCoin, &remover, &Label::onCoin);
    bus.registerListener(EventId::UpdateCoin, &victim, &Label::onCoin);
    bus.registerListener(EventId::UpdateCoin, &doomed, &Label::onCoin);
    // A listener that removes a later one during the walk: the removed one is skipped.
    remover.during = [&] { bus.removeListener(EventId::UpdateCoin, &victim, &Label::onCoin); };
    engine.destroy(&doomed.gameObject());
    engine.step();

    bus.post(EventId::UpdateCoin, nullptr);
    // Of four registered, the thrower goes after its exception, the victim through the remover and
    // the doomed one with its object, which leaves 4 - 3 = 1.
    EXPECT_EQ(journal, (std::vector<std::string>{"remover"}));
    EXPECT_TRUE(capture.contains("Error when PostEvent : UpdateCoin, message : broken label", engine::LogLevel::Warning));
    EXPECT_EQ(bus.listenerCount(EventId::UpdateCoin), 1u);  // only the remover is left
    // Otherwise the second post would ask to remove the victim again.
    remover.during = nullptr;
    bus.post(EventId::UpdateCoin, nullptr);
    EXPECT_EQ(journal.size(), 2u);
}

}  // namespace
}  // namespace game
