/*
 * Checks the screens where a level is chosen: a pager showing one page at a time, grid buttons
 * that show lock and stars and open a level, and a builder that fills a page with copies of one
 * button. The helpers assemble these objects by hand on top of WorldMapFixture, and activating
 * them is what starts their components. The saved unlock drives the results: it decides the page
 * the pager opens on and which buttons respond.
 */
#include "world_map_fixture.hpp"

#include "game/meta/create_level.hpp"
#include "game/meta/level_page.hpp"
#include "game/meta/select_level.hpp"

#include "engine/core/log.hpp"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

class LevelGridTest : public WorldMapFixture {
protected:
    // A grid of seven pages with a dot each and the two arrows, built inactive.
    LevelPage& grid(int max) {
        // The grid is returned inactive, so a caller may still change its fields; activating it
        // picks and shows the opening page.
        engine::GameObject& object = engine.createObject("Grid");
        object.setActive(false);
        auto& page = object.addComponent<LevelPage>();
        for (int i = 0; i < 7; ++i) {
            page.levelPages.push_back(&engine.createObject("Page" + std::to_string(i), &object));
            page.bullets.push_back(&engine.createObject("Dot" + std::to_string(i), &object));
        }
        page.buttonN = &engine.createObject("Next", &object);
        page.buttonP = &engine.createObject("Previous", &object);
        page.max = max;
        return page;
    }
    // Returns the index of the active page, or -1 when none is active, and fails the test if two
    // are active or a dot disagrees with its page. It reads a dot for each page, so the bullets
    // must be at least as many as the pages when it is called.
    static int shownPage(const LevelPage& page) {
        int found = -1;
        for (std::size_t i = 0; i < page.levelPages.size(); ++i) {
            if (page.levelPages[i]->activeSelf()) {
                EXPECT_EQ(found, -1) << "two pages shown";
                found = static_cast<int>(i);
            }
            EXPECT_EQ(page.bullets[i]->activeSelf(), page.levelPages[i]->activeSelf());
        }
        return found;
    }

    // A grid button with its parts, under `parent`.
    SelectLevel& gridButton(engine::GameObject& parent, int level) {
        engine::Button& face = button("Grid button", {0, 0, 100, 100}, &parent);
        // The parent must be inactive: the parts and the level are assigned after the component is
        // added, and a button waking here would still have them unset. Both callers switch the
        // parent off first.
        auto& select = face.gameObject().addComponent<SelectLevel>();
        auto part = [&](const char* name, engine::GameObject* under) { return &engine.createObject(name, under); };
        select.button = &face;
        select.lockObj = part("Lock", &face.gameObject());
        select.starObj = part("Stars", &face.gameObject());
        select.star1 = part("Star1", select.starObj.get());
        select.star2 = part("Star2", select.starObj.get());
        select.star3 = part("Star3", select.starObj.get());
        select.lvText = &part("Number", &face.gameObject())->addComponent<engine::Text>();
        select.level = level;
        return select;
    }
};

TEST_F(LevelGridTest, OpensOnThePageOfTheProgressWithinItsListAndLimit) {
    struct Case {
        int unlock;
        int max;
        int page;
        bool next;
        bool previous;
    };
    // The opening page is unlock / 10, held to max and to the list: 25 gives 2, cut to 1 by its
    // limit, and 70 gives 7, cut to 6 as the last of seven pages. The limit affects only the
    // opening page; the arrows follow the ends of the list, so the first row still offers a next
    // page.
    const Case cases[] = {
        {25, 1, 1, true, true},
        {7, 6, 0, true, false},
        {69, 6, 6, false, true},
        {70, 9, 6, false, true},   // every level won and a limit past the list: the last page
        {-5, 6, 0, true, false},   // a corrupt unlock opens the first
        {45, -2, 0, true, false},  // and so does a negative limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "unlock " << c.unlock << " max " << c.max);
        store->setInt("LevelUnlock", c.unlock);
        LevelPage& page = grid(c.max);
        page.gameObject().setActive(true);
        EXPECT_EQ(page.index_, c.page);
        EXPECT_EQ(page.levelUnlock, c.unlock);
        EXPECT_EQ(shownPage(page), c.page);
        EXPECT_EQ(page.buttonN->activeSelf(), c.next);
        EXPECT_EQ(page.buttonP->activeSelf(), c.previous);
        // The old grid is destroyed and a frame run before the next row builds another with the
        // same object names.
        engine.destroy(&page.gameObject());
        frame();
    }
}

TEST_F(LevelGridTest, PagingStaysWithinThePages) {
    LevelPage& page = grid(6);
    page.gameObject().setActive(true);
    // With nothing saved the grid opens on page 0, so stepping back must leave it there.
    page.btnPreview();
    EXPECT_EQ(shownPage(page), 0);
    // Six presses reach the last page, index 6; the other three must change nothing.
    for (int i = 0; i < 9; ++i) page.btnNext();
    EXPECT_EQ(shownPage(page), 6);
    EXPECT_FALSE(page.buttonN->activeSelf());
    page.btnPreview();
    EXPECT_EQ(shownPage(page), 5);
    EXPECT_TRUE(page.buttonN->activeSelf());

    // Fewer dots than pages and no pages at all are not a crash.
    page.bullets.resize(2);
    // Moves from page 5 to page 6 while only two dots are left, so the page index lies beyond the
    // dot list.
    page.btnNext();
    page.levelPages.clear();
    page.btnNext();
    page.showPage();
}

TEST_F(LevelGridTest, ButtonsShowLockAndStarsAndOnlyOpenOnesChooseTheirLevel) {
    // An unlock of 12 means 12 levels are won: 13 is the next one, open but without stars, and 14
    // is the first locked one.
    store->setInt("LevelUnlock", 12);
    // Stars are saved under the scene name, so Forest5 supplies the row of the button for level 5.
    config.setStarLevel("Forest5", 1);
    config.setStarLevel("Forest12", 3);
    engine::GameObject& page = engine.createObject("Page");
    page.setActive(false);
    SelectLevel& won = gridButton(page, 5);
    SelectLevel& best = gridButton(page, 12);
    SelectLevel& next = gridButton(page, 13);
    SelectLevel& locked = gridButton(page, 14);
    page.setActive(true);
    frame();
    // Starts from a known page, so that staying on HomePage or moving to ReadyPage can be told
    // apart below.
    pages->showPage("HomePage", true);

    struct Expect {
        SelectLevel* button;
        bool lock, starRow, star1, star2, star3;
    };
    const Expect expected[] = {
        {&won, false, true, true, false, false},
        {&best, false, true, true, true, true},
        {&next, false, false, false, false, false},
        {&locked, true, false, false, false, false},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.button->level);
        EXPECT_EQ(shown(e.button->lockObj), e.lock);
        EXPECT_EQ(shown(e.button->starObj), e.starRow);
        EXPECT_EQ(shown(e.button->star1), e.star1);
        EXPECT_EQ(shown(e.button->star2), e.star2);
        EXPECT_EQ(shown(e.button->star3), e.star3);
    }

    // The locked button is pressed first, while the current level is still its default of 1; after
    // the press on 13 an unchanged value could no longer be checked.
    locked.selectLv();
    frame();
    EXPECT_EQ(pages->currentPage(), "HomePage");
    EXPECT_EQ(config.currentLevel(), 1);
    next.selectLv();
    frame();
    EXPECT_EQ(pages->currentPage(), "ReadyPage");
    EXPECT_EQ(config.currentLevel(), 13);
    EXPECT_EQ(config.currentLevelId(), 13);
    EXPECT_EQ(config.currentScene(), "Forest13");
}

TEST_F(LevelGridTest, CreateFillsAPageWithNumberedCopiesOfTheButton) {
    engine::GameObject& page = element("Page", {0, 0, 800, 400});
    page.setActive(false);
    engine::GameObject& holder = engine.createObject("Templates");
    // The template lives under its own inactive holder, so it neither wakes nor counts among the
    // page's children, which must be exactly the ten copies.
    holder.setActive(false);
    SelectLevel& original = gridButton(holder, 0);
    auto& builder = page.addComponent<CreateLevel>();
    builder.levelButton = &original.gameObject();
    builder.startLevel = 11;
    builder.endLevel = 20;
    page.setActive(true);  // built when created
    frame();

    // These two stop the test on a wrong count, since the loop below takes children by index:
    // level 11 is child 0 and level 20 is child 9.
    ASSERT_EQ(builder.createdCount(), 10);
    ASSERT_EQ(page.transform().childCount(), 10);
    for (int level = 11; level <= 20; ++level) {
        SCOPED_TRACE(level);
        engine::GameObject& copy = page.transform().child(level - 11)->gameObject();
        EXPECT_EQ(copy.name(), "lv" + std::to_string(level));
        auto* select = copy.getComponent<SelectLevel>();
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(select->level, level);
        EXPECT_EQ(select->lvText->text, std::to_string(level));
        EXPECT_TRUE(copy.activeInHierarchy());
    }
    // Two rows of five centred on the page, the first level at the top left.
    auto at = [&](int slot) { return page.transform().child(slot)->gameObject().getComponent<engine::RectTransform>()->anchoredPosition; };
    // Columns and rows are 150 apart around the centre. Slot 0 is column 0 of row 0: x = (0 - 2) *
    // 150 = -300 and y = 75. Slot 9 is column 4 of row 1: x = 300 and y = -75.
    EXPECT_EQ(at(0), (engine::Vec2{-300.0f, 75.0f}));
    EXPECT_EQ(at(9), (engine::Vec2{300.0f, -75.0f}));

    engine::LogCapture capture;
    engine::GameObject& last = engine.createObject("Last page", &page);
    last.setActive(false);
    auto& beyond = last.addComponent<CreateLevel>();
    beyond.levelButton = &original.gameObject();
    // The object is inactive and building on waking is switched off, so the copies can come only
    // from the explicit create call.
    beyond.createOnAwake = false;
    beyond.startLevel = 66;
    beyond.endLevel = 75;
    beyond.create();
    // There are 70 levels, so 66..75 is cut to 66..70, which makes five buttons and one warning
    // naming both ranges.
    EXPECT_EQ(beyond.createdCount(), 5);
    EXPECT_TRUE(capture.contains("levels 66..75 cut to 66..70", engine::LogLevel::Warning));
}

}  // namespace
}  // namespace game::testing
