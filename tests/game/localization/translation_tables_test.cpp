/*
 * Runs the three table readers on literal texts and checks the rows, the reported problems and
 * their line numbers. The XML and CSV readers return an optional table and fill a problems list,
 * so one call can load some rows and complain about others. The one-language reader has no such
 * list. On a repeated key XML and CSV keep the first text, while the one-language reader keeps the
 * last.
 */
#include "game/localization/translation_tables.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

bool mentions(const std::vector<TableProblem>& problems, std::string_view fragment, int line = -1) {
    for (const TableProblem& problem : problems) {
        if (problem.message.find(fragment) != std::string::npos && (line < 0 || problem.line == line)) return true;
    }
    return false;
}

constexpr std::string_view kHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

TEST(XmlTable, ReadsRowsPerLanguageColumn) {
    const std::string text = std::string(kHeader) +
                             "<Language>\n"
                             "  <row key=\"KEY\"><t>Chinese</t><!-- spare --><t>English</t></row>\n"
                             "  <row key=\"Play\"><t>开始</t><t></t><t>Play</t></row>\n"
                             "  <!-- a comment row is skipped -->\n"
                             "  <row key=\"Amp\"><t>A &amp; B</t><t/><t>x <b>bold</b></t></row>\n"
                             "</Language>\n";
    std::vector<TableProblem> problems;
    const auto table = readXmlTable(text, problems);
    ASSERT_TRUE(table);
    EXPECT_TRUE(problems.empty());
    // The comment in the KEY row holds a place and gives an unnamed column, which is why the rows
    // below carry three texts.
    EXPECT_EQ(table->languages, (std::vector<std::string>{"Chinese", "", "English"}));
    EXPECT_EQ(table->rows.at("Play"), (std::vector<std::string>{"开始", "", "Play"}));
    // Entities stay as written; nested markup is kept raw.
    EXPECT_EQ(table->rows.at("Amp"), (std::vector<std::string>{"A &amp; B", "", "x <b>bold</b>"}));
    EXPECT_EQ(table->rows.size(), 3u);
}

TEST(XmlTable, RefusesDocumentsOfTheWrongShape) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"root without declaration", "<Language><row key=\"KEY\"><t>English</t></row><row key=\"a\"><t>A</t></row></Language>"},
        {"root with one row", std::string(kHeader) + "<Language><row key=\"KEY\"><t>English</t></row></Language>"},
        {"not xml at all", "hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TableProblem> problems;
        // A KEY row with nothing after it counts as no table, and a missing declaration is enough
        // to refuse rows that are otherwise sound.
        EXPECT_FALSE(readXmlTable(c.text, problems));
        EXPECT_FALSE(problems.empty());
    }
}

TEST(XmlTable, SkipsBadRowsWithTheirLineAndKeepsTheRest) {
    const std::string text = std::string(kHeader) +
                             "<Language>\n"
                             "<row key=\"KEY\"><t>English</t></row>\n"
                             "<row key=\"a\"><t>first</t></row>\n"
                             "<row key=\"a\"><t>second</t></row>\n"
                             "<row><t>no key</t></row>\n"
                             "<row key=\"b\"><t>B</t></row>\n"
                             "</Language>\n";
    std::vector<TableProblem> problems;
    const auto table = readXmlTable(text, problems);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows.at("a").front(), "first");
    EXPECT_EQ(table->rows.at("b").front(), "B");
    EXPECT_TRUE(mentions(problems, "Node: <row key=\"a\"><t>second</t></row>", 5));
    EXPECT_TRUE(mentions(problems, "Node: <row><t>no key</t></row>", 6));
}

TEST(XmlTable, MalformedDocumentReportsItsLineAndLoadsWhatCameBefore) {
    const std::string text = std::string(kHeader) +
                             "<Language>\n"
                             "<row key=\"KEY\"><t>English</t></row>\n"
                             "<row key=\"a\"><t>A</t></row>\n"
                             "<row key=\"b\"><t>B</row>\n";
    std::vector<TableProblem> problems;
    const auto table = readXmlTable(text, problems);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows.at("a").front(), "A");
    EXPECT_TRUE(mentions(problems, "malformed XML", 5));
}

TEST(OneLanguageTable, ReadsKeyTextLines) {
    const auto table = readOneLanguageTable(
        "// comment\r\n"
        "\n"
        "  Play = Start  \r\n"
        "Two = first\\nsecond\n"
        "no equals sign\n"
        " = no key\n"
        "NoText =   \n"
        "Eq = a=b\n"
        "Play = Go");
    // The split is at the first equals sign, so Eq keeps a=b, and the two characters \n become a
    // line break. Lines without a key, a text or an equals sign leave no entry, and the final line
    // counts without a newline.
    EXPECT_EQ(table, (OneLanguageTable{{"Play", "Go"}, {"Two", "first\nsecond"}, {"Eq", "a=b"}}));
}

TEST(CsvTable, ReadsQuotedFieldsAndTheHeader) {
    const std::string text =
        "anything,Chinese,English\n"
        "Play,开始,Play\n"
        "Quote,\"a, \"\"b\"\"\nc\",x\\ny\n"
        "lonely\n"
        "Open,\"runs to the end, with a comma";
    std::vector<TableProblem> problems;
    const auto table = readCsvTable(text, problems);
    ASSERT_TRUE(table);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(table->languages, (std::vector<std::string>{"Chinese", "English"}));
    EXPECT_EQ(table->rows.at("KEY"), (std::vector<std::string>{"Chinese", "English"}));
    // Inside quotes a comma and a line break are plain text, and a doubled quote is one quote.
    EXPECT_EQ(table->rows.at("Quote"), (std::vector<std::string>{"a, \"b\"\nc", "x\ny"}));
    // An unclosed quote runs to the end of the input, and the row keeps its one text although
    // there are two languages.
    EXPECT_EQ(table->rows.at("Open"), (std::vector<std::string>{"runs to the end, with a comma"}));
    EXPECT_FALSE(table->rows.contains("lonely"));
}

TEST(CsvTable, RefusesAHeaderWithoutLanguagesAndReportsDuplicateKeys) {
    std::vector<TableProblem> problems;
    EXPECT_FALSE(readCsvTable("KEY\nPlay,Start\n", problems));
    EXPECT_FALSE(readCsvTable("", problems));

    // Emptied so that the match below can come from this last call and not from the refused ones.
    problems.clear();
    const auto table = readCsvTable("KEY,English\nPlay,Start\nPlay,Again\n", problems);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows.at("Play").front(), "Start");
    EXPECT_TRUE(mentions(problems, "Unable to add 'Play' to the Localization dictionary.", 3));
}

}  // namespace
}  // namespace game
