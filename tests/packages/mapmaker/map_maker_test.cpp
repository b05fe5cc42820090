/*
 * Checks how a level button turns its state into visible parts and clickability, and how a map
 * lists its biomes and buttons in the order they are played. The button tests build a root object
 * with one child per part, call setActive or setClickable, and read back the flags of the parts
 * and of the engine button. The map test fills biomes with buttons, slips in null entries, and
 * compares the flattened lists for both map directions.
 */
#include "packages/mapmaker/map_maker.hpp"

#include "engine/core/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace packages {
namespace {

// A level button with every part it can show.
struct ButtonParts {
    // The Button and the LevelButton sit on the same root object, while each visible part is a
    // child of its own that can be switched on and off alone.
    explicit ButtonParts(engine::Engine& engine, const std::string& name = "Level") {
        engine::GameObject& root = engine.createObject(name);
        auto part = [&](const char* partName) { return &engine.createObject(partName, &root); };
        clickable = &root.addComponent<engine::Button>();
        level = &root.addComponent<LevelButton>();
        level->leftStar = part("Left");
        level->middleStar = part("Middle");
        level->rightStar = part("Right");
        level->lockObject = part("Lock");
        level->activeMark = part("Mark");
        level->numberText = &part("Number")->addComponent<engine::Text>();
    }
    // activeSelf reads the part's own flag, so the answer does not depend on whether a parent is
    // active.
    bool shown(const engine::Ref<engine::GameObject>& part) const { return part->activeSelf(); }

    // Plain pointers to components that live in the engine, so a ButtonParts must not be used
    // after its engine is gone.
    engine::Button* clickable;
    LevelButton* level;
};

// A level is open when it is active or passed, and the lock shows exactly when it is neither. The
// stars fill from the middle: a count of 1 lights the middle one, 2 adds the left, 3 adds the
// right. The mark follows the active flag alone, so a won level being replayed shows both mark and
// stars.
TEST(LevelButton, ShowsStarsLockAndMarkFromItsState) {
    struct Case {
        bool active;
        int stars;
        bool passed;
        bool left, middle, right, lock, mark, open;
    };
    const Case cases[] = {
        // Stars show only on a passed level, one more for each count from 1 to 3.
        {false, 0, true, false, false, false, false, false, true},
        {false, 1, true, false, true, false, false, false, true},
        {false, 2, true, true, true, false, false, false, true},
        {false, 3, true, true, true, true, false, false, true},
        {false, 7, true, true, true, true, false, false, true},      // a corrupt count shows three
        {false, -2, true, false, false, false, false, false, true},  // and a negative one none
        {true, 3, false, false, false, false, false, true, true},    // active, not yet won
        {true, 2, true, true, true, false, false, true, true},       // replaying a won level
        {false, 3, false, false, false, false, true, false, false},  // locked
    };
    engine::Engine engine;
    // One button serves all rows on purpose: each setActive call must also clear what the row
    // before left on. The row with -2 stars comes right after one showing three, so stale stars
    // would be caught.
    ButtonParts parts(engine);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "active " << c.active << " stars " << c.stars << " passed " << c.passed);
        parts.level->setActive(c.active, c.stars, c.passed);
        EXPECT_EQ(parts.shown(parts.level->leftStar), c.left);
        EXPECT_EQ(parts.shown(parts.level->middleStar), c.middle);
        EXPECT_EQ(parts.shown(parts.level->rightStar), c.right);
        EXPECT_EQ(parts.shown(parts.level->lockObject), c.lock);
        EXPECT_EQ(parts.shown(parts.level->activeMark), c.mark);
        // The state is kept twice, on the LevelButton and on the engine Button that takes the
        // clicks, and the two must agree.
        EXPECT_EQ(parts.level->interactable, c.open);
        EXPECT_EQ(parts.clickable->interactable, c.open);
    }
}

// setClickable can switch clicks off for any level, but switching them on again must respect the
// lock. Otherwise a map that blocks input for a moment would open its locked levels on release.
TEST(LevelButton, SwitchingClicksBackOnNeverOpensALockedLevel) {
    engine::Engine engine;
    ButtonParts open(engine, "Open");
    ButtonParts locked(engine, "Locked");
    open.level->setActive(true, 0, false);
    // Neither active nor passed, which makes this one locked.
    locked.level->setActive(false, 0, false);
    for (ButtonParts* parts : {&open, &locked}) parts->level->setClickable(false);
    EXPECT_FALSE(open.clickable->interactable);
    EXPECT_FALSE(locked.clickable->interactable);
    for (ButtonParts* parts : {&open, &locked}) parts->level->setClickable(true);
    EXPECT_TRUE(open.clickable->interactable);
    EXPECT_FALSE(locked.clickable->interactable);
    EXPECT_TRUE(locked.shown(locked.level->lockObject));
}

TEST(LevelButton, MissingPartsAreSkipped) {
    engine::Engine engine;
    auto& bare = engine.createObject("Bare").addComponent<LevelButton>();
    // Active, passed and three stars asks for the most parts at once, so a missing null check on
    // the stars or the mark would crash here.
    bare.setActive(true, 3, true);
    bare.setNumber(4);
    bare.setClickable(false);
    // The LevelButton's own flag still changes although there is no engine Button to pass it on
    // to.
    EXPECT_FALSE(bare.interactable);
    EXPECT_EQ(bare.clickable(), nullptr);
}

TEST(MapMaker, ButtonsComeInPlayOrderWithoutEmptySlots) {
    engine::Engine engine;
    // Three biomes of two buttons; the middle biome lost a button and the list an entry.
    std::vector<Biome*> biomes;
    std::vector<LevelButton*> buttons;
    for (int b = 0; b < 3; ++b) {
        Biome& biome = engine.createObject("Biome" + std::to_string(b)).addComponent<Biome>();
        for (int i = 0; i < 2; ++i) {
            // Biome b holds buttons 2b and 2b + 1, so the indexes in the expected lists tell which
            // biome a button belongs to.
            buttons.push_back(&engine.createObject("Button" + std::to_string(b * 2 + i)).addComponent<LevelButton>());
            biome.levelButtons.push_back(buttons.back());
        }
        biomes.push_back(&biome);
    }
    // The null goes between buttons 2 and 3, so skipping it must not end the biome's list early.
    biomes[1]->levelButtons.insert(biomes[1]->levelButtons.begin() + 1, nullptr);
    MapMaker& maker = engine.createObject("Map").addComponent<MapMaker>();
    // A null biome in the middle must likewise be passed over without losing the biomes behind it.
    maker.biomes = {biomes[0], nullptr, biomes[1], biomes[2]};

    maker.mapType = MapType::Horizontal;
    EXPECT_EQ(maker.buttonsInPlayOrder(), (std::vector<LevelButton*>{buttons[0], buttons[1], buttons[2], buttons[3],
                                                                     buttons[4], buttons[5]}));
    // A vertical map lists its biomes top first: play starts with the last one.
    maker.mapType = MapType::Vertical;
    // Just the order of biomes is reversed. Inside a biome the buttons keep their order, so play
    // runs 4, 5, 2, 3, 0, 1 and not 5 down to 0.
    EXPECT_EQ(maker.biomesInPlayOrder(), (std::vector<Biome*>{biomes[2], biomes[1], biomes[0]}));
    EXPECT_EQ(maker.buttonsInPlayOrder(), (std::vector<LevelButton*>{buttons[4], buttons[5], buttons[2], buttons[3],
                                                                     buttons[0], buttons[1]}));
}

}  // namespace
}  // namespace packages
