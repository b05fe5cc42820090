// The level template's HUD widgets as shipped: the swap button's picture follows the
// controlled character, and the rating page lights the chosen stars, closes, and opens the
// store only from four stars on.
#include "../headless_game.hpp"

#include "game/core/ui_manager.hpp"
#include "game/meta/home_keys.hpp"
#include "game/session/rating_stars.hpp"

#include "engine/core/log.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

class LevelHud : public ::testing::Test {
protected:
    // The game is loaded here and not in a constructor because a skip or a failed ASSERT leaves
    // only the current function; from SetUp, gtest then leaves out the test body as well.
    void SetUp() override {
        baked = game::testing::bakedAssets();
        if (!baked) GTEST_SKIP() << "no baked assets: build the emberfrost target";
        engine::log::setConsoleLevel(engine::LogLevel::Error);
        assets.emplace(*baked);
        game.emplace(*assets);
        ASSERT_EQ(game->error(), "");
        game->engine().store().setInt(home_keys::kTutorial, 2);
        ASSERT_TRUE(game->start("Forest1"));
        input = &engine::Input::of(game->engine());
        frames(30);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            game->engine().step();
            input->beginFrame();
        }
    }
    // Inactive objects have to be found too, since the tests ask for the hidden icon and for the
    // rating page after it has closed.
    engine::GameObject& object(std::string_view name) {
        engine::GameObject* found = game->engine().activeScene().find(name, true);
        EXPECT_TRUE(found) << name;
        return *found;
    }
    // Takes an index from 0, while the objects are numbered from 1: index 2 is "Card/Star 3".
    engine::GameObject& rateStar(int index) {
        engine::Transform* star = object("RatePage").transform().find("Card/Star " + std::to_string(index + 1));
        EXPECT_TRUE(star) << index;
        return star->gameObject();
    }
    // Sends a real mouse press to the middle of the target's screen rectangle, so the target must
    // be on screen and uncovered at that point.
    void click(engine::GameObject& target) {
        engine::Rect r = target.getComponent<engine::RectTransform>()->screenRect();
        input->setMousePosition({r.x + r.width / 2, r.y + r.height / 2});
        input->setMouseButton(engine::MouseButton::Left, true);
        frames(1);
        input->setMouseButton(engine::MouseButton::Left, false);
        frames(40);  // page clips
    }

    // The order matters: the game is built on the assets, and members are destroyed in reverse, so
    // it goes before them.
    std::optional<std::filesystem::path> baked;
    std::optional<engine::Resources> assets;
    std::optional<game::testing::HeadlessGame> game;
    engine::Input* input = nullptr;
};

TEST_F(LevelHud, SwapPictureShowsWhoIsControlled) {
    engine::GameObject& button = object("Swap button");
    EXPECT_EQ(button.getComponent<engine::UiImage>()->sprite, "ui_hud_swap_fire");
    EXPECT_TRUE(object("Fire icon").activeSelf());
    EXPECT_FALSE(object("Ice icon").activeSelf());
    click(object("Swap button"));
    EXPECT_EQ(button.getComponent<engine::UiImage>()->sprite, "ui_hud_swap_ice");
    EXPECT_FALSE(object("Fire icon").activeSelf());
    EXPECT_TRUE(object("Ice icon").activeSelf());
}

TEST_F(LevelHud, RatingPageLightsTheStarsAndOpensTheStoreFromFour) {
    RatingStars& stars = *object("RatePage").getComponent<RatingStars>();
    int storeOpened = 0;
    // Counting the calls takes the place of opening a store page.
    stars.openStore = [&storeOpened] { ++storeOpened; };
    struct Case {
        int star;  // 0 to 4
        int store;
    };
    // The store column is a running total. Indices 2 and 0, three stars and one, leave it at 0;
    // indices 3 and 4 raise it to 1 and then 2.
    const Case cases[] = {{2, 0}, {0, 0}, {3, 1}, {4, 2}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.star);
        // Choosing a star closes the page, so every case has to open it again.
        UIManager::instance()->showPage("RatePage");
        frames(40);
        ASSERT_TRUE(object("RatePage").activeInHierarchy());
        click(rateStar(item.star));
        for (int i = 0; i < 5; ++i) {
            engine::Transform* lit = rateStar(i).transform().find("Lit");
            ASSERT_TRUE(lit);
            // All five are compared, so stars lit by an earlier case must go dark: after index 2,
            // choosing index 0 leaves just the first lit. The page is closed by now, hence
            // activeSelf, which does not depend on the parents.
            EXPECT_EQ(lit->gameObject().activeSelf(), i <= item.star);
        }
        EXPECT_EQ(storeOpened, item.store);
        EXPECT_EQ(UIManager::instance()->currentPage(), "GamePage");
        EXPECT_FALSE(object("Hand").activeSelf());
    }
}

}  // namespace
}  // namespace game
