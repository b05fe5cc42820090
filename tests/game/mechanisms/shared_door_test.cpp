/*
 * Plays the shared door in a small loaded level, where both characters must stand in it for the
 * win. Contacts come from physics here: the tests place the characters and let frames run until
 * the door notices them. The door then sets its static flag, and the session manager turns that
 * into a win which lasts even after a character leaves. The second test follows the heart that
 * appears when both first stand in the door.
 */
#include "game/mechanisms/door_flags.hpp"
#include "game/mechanisms/pickups_and_doors.hpp"
#include "game/session/game_manager.hpp"

#include "level_fixture.hpp"

namespace game {
namespace {

using testing::LevelWorld;

const std::vector<std::string> kFloor = {
    "#..................#", "#..................#", "#..................#",
    "####################", "####################",
};

class SharedDoorWin : public LevelWorld {
protected:
    // Clears the static door flags, which would otherwise carry an open door into the next test.
    ~SharedDoorWin() override { DoorFlags::clear(); }

    void SetUp() override {
        // The session manager comes first in a level, as in the shared level template.
        load(kFloor, {{"FireCharacter", 3.0f, 2.6f}, {"IceCharacter", 15.0f, 2.6f}, {"SharedDoor", 9.0f, 2.8f}}, false,
             [](engine::Scene& scene) { scene.createObject("GameManager").addComponent<GameManager>(); });
        manager = GameManager::tryInstance();
        door = engine.findObjectOfType<SharedDoor>();
        fire = loaded<FireController>();
        ice = loaded<IceController>();
        // A fatal failure here keeps the test body from running, so the bodies can use these
        // pointers without checking them.
        ASSERT_TRUE(manager && door && fire && ice);
        // Lets the characters settle on the floor before a test moves them.
        engine.runFrames(20);
    }
    void place(CharacterController& who, float x) {
        who.transform().setPosition({x, 2.6f});
        // A jump to a new place would otherwise keep the old velocity and could carry the
        // character out of the door again.
        who.body()->setVelocity({});
    }

    GameManager* manager = nullptr;
    SharedDoor* door = nullptr;
    FireController* fire = nullptr;
    IceController* ice = nullptr;
};

TEST_F(SharedDoorWin, OneInTheDoorIsNoWinBothAreInTheFrameTheyStandInItAndLeavingKeepsIt) {
    place(*fire, 8.6f);
    engine.runFrames(30);
    EXPECT_TRUE(door->openVaF);
    EXPECT_FALSE(manager->win());

    place(*ice, 9.4f);
    int frames = 0;
    // Stops at the first frame in which both are noticed, since the win is expected in that very
    // frame. The limit of 10 ends the wait if the contact never comes.
    while (!(door->openVaF && door->openVaI) && frames < 10) {
        engine.step();
        ++frames;
    }
    ASSERT_TRUE(door->openVaF && door->openVaI);
    EXPECT_TRUE(DoorFlags::openShared);
    EXPECT_TRUE(manager->win());  // in the same frame
    EXPECT_TRUE(manager->victoryStarted());

    place(*ice, 15.0f);
    engine.runFrames(30);
    EXPECT_FALSE(door->openVaI);
    EXPECT_FALSE(DoorFlags::openShared);
    EXPECT_TRUE(manager->win());  // the win stays
    EXPECT_FALSE(ice->canMove);   // both stopped for the victory
    EXPECT_FALSE(fire->canMove);
}

TEST_F(SharedDoorWin, TheHeartOverTheDoorBeatsThreeTimesOnceBothFirstStandInIt) {
    auto hearts = [this] { return engine.findObjectsOfType<EffectHeart>().size(); };  // active ones
    EXPECT_EQ(hearts(), 0u);
    place(*fire, 8.6f);
    place(*ice, 9.4f);
    engine.runFrames(10);
    ASSERT_TRUE(manager->win());
    EXPECT_EQ(hearts(), 1u);
    // Three beats last 1.8 s, or 108 frames, and with the 10 already run this makes 110.
    engine.runFrames(100);  // three beats of 0.6 s
    EXPECT_EQ(hearts(), 0u);
    // One character leaves and returns, so the door sees both arrive a second time and must not
    // show another heart.
    place(*ice, 15.0f);
    engine.runFrames(10);
    place(*ice, 9.4f);
    engine.runFrames(10);
    EXPECT_TRUE(door->openVaF && door->openVaI);
    EXPECT_EQ(hearts(), 0u);  // once per door
}

}  // namespace
}  // namespace game
