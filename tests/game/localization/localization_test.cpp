/*
 * Exercises the Localization singleton through a fixture whose load function serves an in-memory
 * table and counts what is asked for. Tests can set the stored language or swap the table first,
 * because loading waits until the first use. Later changes go through setLanguage(), which picks
 * another column, writes the store and tells the listeners. Labels are checked to follow those
 * changes, and LanguageChooser to respect a stored choice. The singleton outlives each test, so
 * the fixture resets it before and after.
 */
#include "game/localization/localization.hpp"
#include "game/localization/localized_label.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/system_language.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

#include <map>

namespace game {
namespace {

// The KEY row names the columns, Chinese then English. Among the others, Only has no English text,
// Hint Mobile has no plain Hint beside it, and Level carries a {0} placeholder.
constexpr const char* kTable =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Language>\n"
    "  <row key=\"KEY\"><t>Chinese</t><t>English</t></row>\n"
    "  <row key=\"Play\"><t>开始</t><t>Play</t></row>\n"
    "  <row key=\"Only\"><t>只有中文</t><!-- no English --></row>\n"
    "  <row key=\"Hint Mobile\"><t>提示</t><t>Tap</t></row>\n"
    "  <row key=\"Level\"><t>第{0}关</t><t>Level {0}</t></row>\n"
    "</Language>\n";

class LocalizationTest : public ::testing::Test {
protected:
    LocalizationTest() {
        localization.reset();
        // Requests it cannot answer are counted too, so a test can see that a one-language file
        // was asked for. The table pointer is read at call time, which lets a test replace it
        // beforehand.
        localization.setLoadFunction([this](std::string_view name) -> std::optional<std::string> {
            ++loads[std::string(name)];
            if (name == "Localization" && table) return std::string(table);
            return std::nullopt;
        });
    }
    // This body runs before the members are destroyed, so the singleton is reset while the engine
    // and the captured fixture still exist.
    ~LocalizationTest() override { localization.reset(); }

    engine::Engine engine;
    Localization& localization = Localization::instance();
    const char* table = kTable;
    std::map<std::string, int> loads;
};

TEST_F(LocalizationTest, LooksUpTheStoredLanguageAndSwitchesColumns) {
    engine.store().setString("Language", "Chinese");
    EXPECT_EQ(localization.get("Play"), "开始");
    EXPECT_EQ(localization.language(), "Chinese");
    localization.setLanguage("English");
    EXPECT_EQ(localization.get("Play"), "Play");
    EXPECT_EQ(localization.get("Only"), "");      // no text in this column
    EXPECT_EQ(localization.get("Missing"), "");
    EXPECT_EQ(engine.store().getString("Language"), "English");
    EXPECT_EQ(localization.format("Level", {"7"}), "Level 7");
    EXPECT_EQ(loads["Localization"], 1);  // the table is read once
    EXPECT_EQ(localization.knownLanguages(), (std::vector<std::string>{"Chinese", "English"}));
    // Texts keyed by their Chinese original fall back to it where the table has nothing.
    EXPECT_EQ(translate("Play"), "Play");
    EXPECT_EQ(translate("Only"), "Only");
    EXPECT_EQ(translateFormat("Level", {"3"}), "Level 3");
    EXPECT_EQ(translateFormat("Level", {}), "Level {0}");  // a pattern that does not fit is shown as it is
}

TEST_F(LocalizationTest, DefaultsToEnglishWhenNothingIsStored) {
    EXPECT_EQ(localization.get("Play"), "Play");
    EXPECT_EQ(localization.language(), "English");
}

TEST_F(LocalizationTest, UnknownLanguageClearsTheTablesAndKeepsTheStoredChoice) {
    engine.store().setString("Language", "English");
    EXPECT_EQ(localization.get("Play"), "Play");
    // VietNamese is not a column of kTable and the loader has no file of that name, so lookups
    // come back empty and the store keeps English.
    localization.setLanguage("VietNamese");
    EXPECT_EQ(localization.get("Play"), "");
    EXPECT_EQ(engine.store().getString("Language"), "English");
    // Later choices fall back to one-language files named after the language.
    localization.setLanguage("English");
    EXPECT_EQ(loads["English"], 1);
}

TEST_F(LocalizationTest, SettingTheCurrentLanguageAgainDoesNothing) {
    localization.setLanguage("English");
    int notified = 0;
    const int id = localization.addLanguageListener([&] { ++notified; });
    localization.setLanguage("English");
    localization.setLanguage("");
    EXPECT_EQ(notified, 0);
    // A real change proves that the listener works, so the zero above means silence and not a dead
    // listener.
    localization.setLanguage("Chinese");
    EXPECT_EQ(notified, 1);
    // The callback holds a reference to the local notified, and the singleton lives on after this
    // function.
    localization.removeLanguageListener(id);
}

TEST_F(LocalizationTest, ExistsSeesMobileVariants) {
    // The table has a row Hint Mobile but none named Hint, so the match comes from the suffixed
    // key.
    EXPECT_TRUE(localization.exists("Hint"));
    EXPECT_TRUE(localization.exists("Play"));
    EXPECT_FALSE(localization.exists("Nothing"));
}

TEST_F(LocalizationTest, BrokenTableFallsBackToAOneLanguageTable) {
    table = "<Language/>";
    engine::LogCapture capture;
    EXPECT_EQ(localization.get("Play"), "");
    EXPECT_TRUE(capture.contains("text/Language.xml", engine::LogLevel::Error));
    // After the refused table the current language is tried as a file; the loader has none, so the
    // lookup above gave an empty text.
    EXPECT_EQ(loads["English"], 1);

    localization.setOneLanguage("Piglatin", "Play = Ayplay\n");
    EXPECT_EQ(localization.get("Play"), "Ayplay");
    EXPECT_EQ(localization.language(), "Piglatin");
    EXPECT_EQ(engine.store().getString("Language"), "Piglatin");
}

TEST_F(LocalizationTest, CsvTableReplacesTheTable) {
    // The columns are in the reverse order of kTable, so 走 shows that the header, not a fixed
    // position, picks the text.
    EXPECT_TRUE(localization.loadCsv("KEY,English,Chinese\nPlay,Go,走\n"));
    localization.setLanguage("Chinese");
    EXPECT_EQ(localization.get("Play"), "走");
    engine::LogCapture capture;
    EXPECT_FALSE(localization.loadCsv("just one field\n", "extra.csv"));
    EXPECT_TRUE(capture.contains("extra.csv:1:", engine::LogLevel::Error));
}

TEST_F(LocalizationTest, LabelsFollowTheLanguageAndKeepTheirSceneText) {
    engine.store().setString("Language", "Chinese");
    auto makeLabel = [&](const char* key) -> engine::Text& {
        engine::GameObject& object = engine.createObject(key);
        engine::Text& text = object.addComponent<engine::Text>();
        text.text = std::string("scene ") + key;
        // The key arrives after addComponent() has returned, so the label cannot use it while it
        // is being added.
        object.addComponent<LocalizedLabel>().key = key;
        return text;
    };
    engine::Text& play = makeLabel("Play");
    engine::Text& only = makeLabel("Only");
    engine::Text& none = makeLabel("");
    engine.step();
    EXPECT_EQ(play.text, "开始");
    EXPECT_EQ(only.text, "只有中文");
    EXPECT_EQ(none.text, "scene ");

    // No step() follows: the labels change during the call itself.
    localization.setLanguage("English");
    EXPECT_EQ(play.text, "Play");
    EXPECT_EQ(only.text, "scene Only");  // no English text: the scene's own
    EXPECT_EQ(none.text, "scene ");

    // A disabled label hears nothing, and catches up when enabled again.
    play.gameObject().getComponent<LocalizedLabel>()->setEnabled(false);
    localization.setLanguage("Chinese");
    EXPECT_EQ(play.text, "Play");
    play.gameObject().getComponent<LocalizedLabel>()->setEnabled(true);
    EXPECT_EQ(play.text, "开始");
}

TEST_F(LocalizationTest, FirstRunPicksTheDesktopLanguageAndKeepsAChoiceAfterwards) {
    const struct {
        const char* locale;
        const char* code;
        const char* language;
    } cases[] = {
        {"pt_BR.UTF-8", "pt", "Portuguese"}, {"vi_VN", "vi", "VietNamese"}, {"zh_CN.UTF-8", "zh", "Chinese"},
        {"en_GB:fr", "en", "English"},      {"de_DE", "de", "English"},     {"C", "", "English"},
        {"POSIX", "", "English"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // The code is the part in front of the region, so en_GB:fr gives en, while C and POSIX
        // name no language and give an empty code. That one and de, which has no translation, end
        // up as English.
        EXPECT_EQ(engine::languageCodeOf(c.locale), c.code);
        EXPECT_EQ(LanguageChooser::languageForCode(engine::languageCodeOf(c.locale)), c.language);
    }

    // The table has Chinese and English only: other desktops start in English rather than
    // in a language that would clear the table.
    EXPECT_EQ(LanguageChooser::firstRunLanguage("zh"), "Chinese");
    EXPECT_EQ(LanguageChooser::firstRunLanguage("pt"), "English");
    EXPECT_EQ(LanguageChooser::firstRunLanguage("vi"), "English");
    EXPECT_EQ(localization.knownLanguages(), (std::vector<std::string>{"Chinese", "English"}));

    // Stored before the chooser is created, so the chooser meets an existing choice and must leave
    // it alone.
    engine.store().setString("Language", "English");
    engine.createObject("chooser").addComponent<LanguageChooser>();
    engine.step();
    EXPECT_EQ(engine.store().getString("Language"), "English");
}

}  // namespace
}  // namespace game
