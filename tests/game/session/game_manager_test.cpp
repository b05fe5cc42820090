#include "game/session/game_manager.hpp"

#include "game/mechanisms/door_flags.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

class GameManagerTest : public ::testing::Test {
protected:
    GameManagerTest() {
        engine.setStore(store.get());
        engine.createObject("fire").setTag("Player");
        engine.createObject("ice").setTag("PlayerIce");
        button = &engine.createObject("swap").addComponent<SwapButton>();
        DoorFlags::openShared = true;  // left over from another level: must not win this one
        engine::GameObject& object = engine.createObject("GameManager");
        object.setActive(false);
        manager = &object.addComponent<GameManager>();
        manager->btnSwap = button;
        object.setActive(true);
        engine.step();
    }
    ~GameManagerTest() override { DoorFlags::clear(); }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    SwapButton* button = nullptr;
    GameManager* manager = nullptr;
};

TEST_F(GameManagerTest, OneHoldSwapsOnceAndATapNever) {
    EXPECT_TRUE(manager->fire);
    struct Frame {
        bool down;
        bool fireAfter;
    };
    const Frame frames[] = {
        {true, true},    // PressedDown: no swap
        {false, true},   // Released
        {false, true},   // None: re-armed
        {true, true},    // PressedDown
        {true, false},   // Held: swap
        {true, false},   // still held: no second swap
        {false, false},  // Released: not re-armed yet
        {true, false},   // PressedDown
        {true, false},   // Held, but the latch needs a None frame first
        {false, false}, {false, false}, {true, false}, {true, true},
    };
    int index = 0;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(index++);
        frame.down ? button->press() : button->release();
        engine.step();
        EXPECT_EQ(manager->fire, frame.fireAfter);
    }
}

TEST_F(GameManagerTest, WinStartsOnceAndDeathsAfterItAreIgnored) {
    EXPECT_FALSE(manager->win());  // the flags were cleared when the level began
    DoorFlags::openFire = true;
    engine.step();
    EXPECT_FALSE(manager->win());
    DoorFlags::openIce = true;
    engine.step();
    EXPECT_TRUE(manager->win());
    EXPECT_TRUE(manager->victoryStarted());
    DoorFlags::clear();
    engine.step();
    EXPECT_TRUE(manager->win());  // stays won

    manager->die();
    EXPECT_EQ(store->getInt("PlayerDies"), 0);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    store->setString("CurrentScene", "Forest2");
    manager->pVic();
    manager->pVic();  // a second caller: paid once
    engine.runFrames(70);  // the victory page comes after a second of real time
    EXPECT_EQ(store->getInt("LevelUnlock"), 1);
}

TEST_F(GameManagerTest, DeathCountsPausesAndStarsFollowPickups) {
    engine::LogCapture capture;
    manager->die();
    EXPECT_EQ(store->getInt("PlayerDies"), 1);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.0f);
    int pickups[3];
    for (int& pickup : pickups) manager->initStar(&pickup);
    manager->findStar(&pickups[0]);
    manager->findStar(&pickups[0]);
    EXPECT_EQ(manager->stars(), 1);
    manager->findStar(&pickups[1]);
    manager->findStar(&pickups[2]);
    EXPECT_EQ(manager->stars(), 3);
}

}  // namespace
}  // namespace game
