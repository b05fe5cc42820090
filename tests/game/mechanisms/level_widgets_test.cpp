/*
 * Runs three small level widgets inside a real engine and checks what frames do to them: the
 * rating stars, the picture showing which character is controlled, and the scroller that moves a
 * texture. The tests build their objects by hand, fill in the public fields the widget reads, and
 * step the engine before checking, because the widgets set themselves up and react during frames.
 * googletest builds a new fixture, and so a new engine, for each test. The star table shares one
 * engine between its rows, so a row destroys its popup before the next begins.
 */
#include "game/session/game_manager.hpp"
#include "game/session/offset_scroller.hpp"
#include "game/session/rating_stars.hpp"
#include "game/session/swap_picture.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/ui_image.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

class LevelWidgets : public ::testing::Test {
protected:
    engine::Engine engine;
};

TEST_F(LevelWidgets, StarsLightUpToThePressedOneAndOnlyFourOrFiveOpenTheStore) {
    // A press on index i lights i + 1 stars, so index 2 lights three. Indexes 5 and -1 lie just
    // outside the five stars and must light none.
    const struct {
        int index;
        int lit;
        bool store;
    } cases[] = {{0, 1, false}, {2, 3, false}, {3, 4, true}, {4, 5, true}, {5, 0, false}, {-1, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        engine::GameObject& popup = engine.createObject("Rate");
        auto& rating = popup.addComponent<RatingStars>();
        // The stars hang under the popup, so the one destroy at the end of the row covers them as
        // well.
        for (int b = 0; b < 5; ++b) rating.starObj.emplace_back(&engine.createObject("Star", &popup));
        rating.hand = &engine.createObject("Hand", &popup);
        int opened = 0;
        rating.openStore = [&opened] { ++opened; };
        engine.step();
        // The stars were created active; finding them dark shows that the component's first frame
        // switched them off.
        for (const auto& star : rating.starObj) EXPECT_FALSE(star->activeSelf());

        // Capturing starts after the set-up frame, so only what the press itself logs can count.
        engine::LogCapture capture;
        rating.clickStar(c.index);
        int lit = 0;
        for (const auto& star : rating.starObj) lit += star->activeSelf() ? 1 : 0;
        EXPECT_EQ(lit, c.lit);
        EXPECT_EQ(opened, c.store ? 1 : 0);
        const bool valid = c.index >= 0 && c.index <= 4;
        EXPECT_EQ(rating.hand->activeSelf(), !valid);  // a real press closes the popup
        EXPECT_EQ(capture.contains("no star", engine::LogLevel::Warning), !valid);
        engine.destroy(&popup);
        engine.step();
    }
}

TEST_F(LevelWidgets, EachChangeOfControlSparklesTheNewCharacterOnce) {
    engine::GameObject& fireHero = engine.createObject("Fire");
    fireHero.setTag("Player");
    fireHero.transform().setPosition({1.0f, 0.0f, 0.0f});
    engine::GameObject& iceHero = engine.createObject("Ice");
    iceHero.setTag("PlayerIce");
    iceHero.transform().setPosition({5.0f, 0.0f, 0.0f});
    auto& manager = engine.createObject("GameManager").addComponent<GameManager>();
    engine::GameObject& sparkle = engine.createObject("Sparkle");
    sparkle.setActive(false);

    engine::GameObject& button = engine.createObject("Swap");
    button.addComponent<engine::UiImage>();
    auto& picture = button.addComponent<SwapPicture>();
    auto& firePicture = engine.createObject("FirePic").addComponent<engine::UiImage>();
    firePicture.sprite = "ui_ember_0";
    auto& icePicture = engine.createObject("IcePic").addComponent<engine::UiImage>();
    icePicture.sprite = "ui_ember_1";
    picture.ima1 = &firePicture;
    picture.ima2 = &icePicture;
    picture.EffectStar = &sparkle;
    picture.iconFire = &engine.createObject("IconFire");
    picture.iconWater = &engine.createObject("IconIce");

    // Counts the copies standing at one x. The template is left out by address, since its name
    // also starts with "Sparkle". Comparing floats exactly works because 1.0 and 5.0 have exact
    // float values.
    auto sparklesAt = [&](float x) {
        int count = 0;
        for (engine::GameObject* object : engine.activeScene().rootObjects()) {
            if (object != &sparkle && object->name().starts_with("Sparkle") && object->transform().position().x == x) ++count;
        }
        return count;
    };
    engine.runFrames(3);
    EXPECT_EQ(sparklesAt(1.0f), 1);  // the first frame marks who starts
    EXPECT_EQ(button.getComponent<engine::UiImage>()->sprite, "ui_ember_0");
    EXPECT_TRUE(picture.iconFire->activeSelf());
    EXPECT_FALSE(picture.iconWater->activeSelf());

    // Each flip gets its own frame; two flips within one frame would leave nothing to notice. With
    // the starting sparkle the copies appear at x = 1, 5 and 1, hence one at 5 and two at 1.
    manager.fire = false;
    engine.step();
    manager.fire = true;
    engine.step();
    EXPECT_EQ(sparklesAt(5.0f), 1);
    EXPECT_EQ(sparklesAt(1.0f), 2);
    EXPECT_EQ(button.getComponent<engine::UiImage>()->sprite, "ui_ember_0");
}

TEST_F(LevelWidgets, ASwapPictureWithoutItsCharactersWarnsAndStillShowsWhoIsControlled) {
    engine::LogCapture capture;
    engine::GameObject& sparkle = engine.createObject("Sparkle");
    sparkle.setActive(false);
    auto& picture = engine.createObject("Swap").addComponent<SwapPicture>();
    picture.EffectStar = &sparkle;
    picture.iconFire = &engine.createObject("IconFire");
    // Switched off first, so that finding it active later proves the widget turned it on.
    picture.iconFire->setActive(false);
    engine.runFrames(3);
    EXPECT_TRUE(capture.contains("no object tagged 'Player'", engine::LogLevel::Warning));
    EXPECT_TRUE(capture.contains("no object tagged 'PlayerIce'", engine::LogLevel::Warning));
    EXPECT_TRUE(picture.iconFire->activeSelf());
}

TEST_F(LevelWidgets, AScrollerRepeatsEveryImageWidthAndPutsTheOffsetBack) {
    engine::GameObject& water = engine.createObject("Water");
    auto& sprite = water.addComponent<engine::SpriteRenderer>();
    sprite.setSprite("water_tile");
    sprite.textureOffset = {0.3f, 0.7f};
    auto& twin = engine.createObject("Water2").addComponent<engine::SpriteRenderer>();
    twin.setSprite("water_tile");
    auto& scroller = water.addComponent<OffsetScroller>();
    scroller.scrollSpeed = 0.25f;
    engine.step();
    for (int frame = 0; frame < 120; ++frame) engine.step();
    const double elapsed = engine.time().time();
    // The expected offset is the fractional part of time times speed: at 2.5 seconds, 0.625. The
    // starting 0.3 is not added in.
    const double expected = elapsed * 0.25 - std::floor(elapsed * 0.25);
    EXPECT_NEAR(sprite.textureOffset.x, expected, 1e-4);
    EXPECT_EQ(sprite.textureOffset.y, 0.7f);
    EXPECT_EQ(twin.textureOffset, sprite.textureOffset);  // the image is shared
    const float before = sprite.textureOffset.x;
    engine.runFrames(240);  // four seconds at 60 frames a second: one whole turn
    EXPECT_NEAR(engine.time().time() - elapsed, 4.0, 1e-6);
    EXPECT_NEAR(sprite.textureOffset.x, before, 1e-4);

    scroller.setEnabled(false);
    // Disabling restores both starting values, not just the x that was scrolled.
    EXPECT_EQ(sprite.textureOffset, (engine::Vec2{0.3f, 0.7f}));
}

}  // namespace
}  // namespace game
