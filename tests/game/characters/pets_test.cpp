/*
 * Drives pets, the revive notice and the pet hint through a real engine stepped by hand, with an
 * in-memory store and virtual clocks, so that positions and delays come out the same on each run.
 * The fixture installs a referee whose answer a test can flip, then places two characters with a
 * pet spot each. Tests add pets, advance frames and read back positions, animator flags, active
 * states and stored values. The installed referee and the door flags are process-wide, so the
 * destructor takes both back.
 */
#include "game/characters/pet_move.hpp"
#include "game/characters/pet_tutorial.hpp"
#include "game/characters/revive_noti_mgr.hpp"

#include "game/characters/character_controller.hpp"
#include "game/session/game_config.hpp"
#include "game/session/game_manager.hpp"
#include "game/mechanisms/door_flags.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/store/key_value_store.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace game {
namespace {

class FixedReferee : public CharacterReferee {
public:
    bool fire = true;
    bool fireControlled() const override { return fire; }
    void characterDied() override {}
    void victoryAnimationEnded() override {}
};

// Both characters standing still (no physics), each with its pet spot one unit up and to the
// left; frames are 1/60 s of virtual time.
class PetTest : public ::testing::Test {
protected:
    PetTest() {
        engine.setStore(store.get());
        engine.useVirtualClocks(engine::DateTime(2024, 5, 1, 9, 0, 0));
        auto& animation = engine.addSystem<engine::AnimationSystem>();
        animation.library().addControllerText("pet", R"({"parameters": [{"name": "isMove", "type": "bool"},
            {"name": "isVic", "type": "bool"}], "layers": [{"name": "Base", "defaultState": "Idle",
            "states": [{"name": "Idle"}]}]})");
        CharacterReferee::install(&referee);
        fire = &character<FireController>("Fire", {0.0f, 0.0f, 0.0f}, "Player");
        ice = &character<IceController>("Ice", {10.0f, 0.0f, 0.0f}, "PlayerIce");
    }
    ~PetTest() override {
        // Runs before the members are destroyed, so no pointer to the referee stays installed once
        // it is gone.
        CharacterReferee::uninstall(&referee);
        // The win test opens the shared door flag, which is static and would otherwise still be
        // open in the next test.
        DoorFlags::clear();
    }

    template <typename T>
    T& character(const char* name, engine::Vec3 at, const char* tag) {
        engine::GameObject& object = engine.createObject(name);
        object.setTag(tag);
        object.transform().setPosition(at);
        engine::GameObject& spot = engine.createObject("Pet spot", &object);
        // A local offset under the character: fire at (0, 0) puts its spot at (-1, 1), ice at (10,
        // 0) puts its spot at (9, 1), and a spot moves along with its character.
        spot.transform().setLocalPosition({-1.0f, 1.0f, 0.0f});
        T& controller = object.addComponent<T>();
        controller.petSpot = &spot;
        return controller;
    }
    PetMove& pet(int kind, engine::Vec3 at, engine::GameObject* parent = nullptr) {
        engine::GameObject& object = engine.createObject("Pet", parent);
        // Held inactive until the controller name and the kind are set, so that activation finds a
        // fully configured pet and not one of the default kind.
        object.setActive(false);
        object.transform().setPosition(at);
        object.addComponent<engine::Animator>().controller = "pet";
        PetMove& move = object.addComponent<PetMove>();
        move.pet = kind;
        object.setActive(true);
        return move;
    }
    engine::Animator& animatorOf(PetMove& move) { return *move.gameObject().getComponent<engine::Animator>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    FixedReferee referee;
    FireController* fire = nullptr;
    IceController* ice = nullptr;
};

TEST_F(PetTest, OwnKindsStartOnTheirSpotAndShowNeitherMoveNorVictoryThere) {
    engine::GameObject& holder = engine.createObject("Holder");
    PetMove& firePet = pet(0, {5.0f, 5.0f, 0.0f}, &holder);
    PetMove& icePet = pet(1, {5.0f, 5.0f, 0.0f});
    EXPECT_EQ(firePet.transform().parent(), nullptr) << "a pet moves in world space";
    frames(2);
    EXPECT_TRUE(engine::samePosition(firePet.transform().position(), engine::Vec3{-1.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(engine::samePosition(icePet.transform().position(), engine::Vec3{9.0f, 1.0f, 0.0f}));
    for (PetMove* move : {&firePet, &icePet}) {
        EXPECT_FALSE(animatorOf(*move).getBool("isMove"));
        EXPECT_FALSE(animatorOf(*move).getBool("isVic"));
    }

    // The character walks off: the pet follows at `speed` units per second.
    fire->transform().setPosition({3.0f, 0.0f, 0.0f});
    // The spot is now at x = 2 and the pet at x = -1; 60 frames at speed 1 cover one unit, so the
    // pet stands near 0, still two units short and still moving.
    frames(60);
    EXPECT_NEAR(firePet.transform().position().x, 0.0f, 0.02f);
    EXPECT_TRUE(animatorOf(firePet).getBool("isMove"));
    EXPECT_TRUE(firePet.faceRight);
}

TEST_F(PetTest, APetOnItsSpotAtTheWinJumpsOntoItsCharacterAndCelebrates) {
    PetMove& firePet = pet(0, {});
    // Lets the pet settle on its spot first, since the jump is checked for a pet that is there
    // when the win comes.
    frames(1);
    engine.createObject("Session").addComponent<GameManager>();
    DoorFlags::openShared = true;
    frames(2);
    ASSERT_TRUE(GameManager::tryInstance()->win());
    EXPECT_TRUE(engine::samePosition(firePet.transform().position(), fire->transform().position()));
    EXPECT_TRUE(animatorOf(firePet).getBool("isVic"));
}

TEST_F(PetTest, FollowingTheControlledCharacterSpeedsUpWhileFireIsControlled) {
    PetMove& follower = pet(2, {-1.0f, -20.0f, 0.0f});  // straight below the fire spot
    EXPECT_FLOAT_EQ(follower.speed, 1.0f);
    frames(30);  // half a second
    EXPECT_NEAR(follower.speed, 1.5f, 1e-4f);
    // A steady 1.5 would add 1.5 units in the next second; the 2.25 expected shows that the speed
    // goes on rising. The spot is 21 units above the start, too far for the pet to arrive and stop
    // meanwhile.
    const float y = follower.transform().position().y;
    frames(60);
    EXPECT_NEAR(follower.transform().position().y - y, 2.25f, 0.01f);

    // The ice character controlled: the speed stays, the pet heads for the ice spot.
    referee.fire = false;
    // Set apart from the starting 1.0, so that reading 1.2 back rules out a reset as well as a
    // rise.
    follower.speed = 1.2f;
    frames(10);
    EXPECT_FLOAT_EQ(follower.speed, 1.2f);
    EXPECT_GT(follower.transform().position().x, -1.0f);
    EXPECT_TRUE(follower.faceRight);
}

TEST_F(PetTest, FacingFlipsTheHorizontalScaleTowardsTheSpot) {
    PetMove& follower = pet(2, {5.0f, 1.0f, 0.0f});  // right of the fire spot, facing right
    frames(1);
    // The spot at x = -1 lies left of the pet at x = 5, so the scale's x turns negative, which
    // mirrors the pet.
    EXPECT_FALSE(follower.faceRight);
    EXPECT_FLOAT_EQ(follower.transform().localScale().x, -1.0f);
    follower.Pbienmat();
    EXPECT_FALSE(follower.gameObject().activeSelf());
}

TEST_F(PetTest, TheReviveNoticeShowsThePetThatRevived) {
    engine::GameObject& holder = engine.createObject("Notice");
    auto& notice = holder.addComponent<ReviveNotiMgr>();
    notice.revivePanel = &engine.createObject("Panel", &holder);
    notice.petRed = &engine.createObject("Red", notice.revivePanel.get());
    notice.petBlue = &engine.createObject("Blue", notice.revivePanel.get());
    notice.revivePanel->setActive(false);
    notice.showSeconds = 1.0f;

    notice.showReviveNoti(false);
    EXPECT_TRUE(notice.revivePanel->activeSelf());
    EXPECT_FALSE(notice.petRed->activeSelf());
    EXPECT_TRUE(notice.petBlue->activeSelf());
    // Called while the first notice is still up: the pets swap in the open panel, with no frame
    // between.
    notice.showReviveNoti(true);
    EXPECT_TRUE(notice.petRed->activeSelf());
    EXPECT_FALSE(notice.petBlue->activeSelf());
    frames(70);  // a little over a second of real time
    EXPECT_FALSE(notice.revivePanel->activeSelf());
}

TEST_F(PetTest, ThePetHintGoesOnlyWhenBothPetsAreActiveTogether) {
    GameConfig config(*store);
    engine::GameObject& hint = engine.createObject("Hint");
    hint.setActive(false);
    engine.createObject("Tutorial").addComponent<PetTutorial>().step = &hint;
    frames(1);
    EXPECT_TRUE(hint.activeSelf());

    config.setHasPetFire(true);
    frames(2);
    EXPECT_TRUE(hint.activeSelf()) << "one kind alone dismissed the hint";
    // From here each kind has been active once, but not at the same time; the hint must stay, so
    // past activity does not add up.
    config.setHasPetFire(false);
    config.setHasPetIce(true);
    frames(2);
    EXPECT_TRUE(hint.activeSelf());
    config.setHasPetFire(true);
    frames(1);
    EXPECT_FALSE(hint.activeSelf());
    EXPECT_EQ(store->getInt("tutorialPet"), 1);
    // The flag must already be written out, not just set, so that the hint stays gone if the game
    // ends right here.
    EXPECT_FALSE(store->hasPendingChanges());

    // Once done, a later level starts without it.
    engine::GameObject& later = engine.createObject("Hint 2");
    engine.createObject("Tutorial 2").addComponent<PetTutorial>().step = &later;
    frames(1);
    EXPECT_FALSE(later.activeSelf());
}

}  // namespace
}  // namespace game
