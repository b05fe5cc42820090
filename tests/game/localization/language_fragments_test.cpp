/*
 * Feeds small hand-written fragments to mergeLanguageFragments() and checks either the merged
 * table or the first error with its file and line. fragment() wraps rows into a whole document,
 * and a table of cases says which outcome to expect. A successful merge goes on through
 * readXmlTable(), so rows, columns and key order are judged on what the reader gives. A second
 * test checks that faults in several rows and files are collected in one run.
 */
#include "game/localization/language_fragments.hpp"

#include "game/localization/translation_tables.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

std::string fragment(std::string_view rows) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Language>\n" + std::string(rows) + "</Language>\n";
}

// Both rows end in a newline and so take one line each, and their first text repeats the key, as
// the merge demands.
constexpr std::string_view kGold = "  <Row key=\"金币不足\"><Text>金币不足</Text><Text>Not enough gold</Text></Row>\n";
constexpr std::string_view kPlay = "  <Row key=\"开始\"><Text>开始</Text><Text>Play</Text></Row>\n";

TEST(LanguageFragments, MergeResultOrErrorWithFileAndLine) {
    const struct {
        const char* name;
        std::vector<LanguageFragment> fragments;
        std::vector<std::string> rowKeys;  // expected rows when it merges
        std::string error;                 // expected fragment of the first error otherwise
    } cases[] = {
        {"two fragments", {{"a.xml", fragment(kGold)}, {"b.xml", fragment(kPlay)}}, {"开始", "金币不足"}, ""},
        {"a KEY row naming the shipped columns is accepted",
         {{"a.xml", fragment("  <Row key=\"KEY\"><Text>Chinese</Text><Text>English</Text></Row>\n" + std::string(kGold))}},
         {"金币不足"},
         ""},
        {"the same row twice is kept once", {{"a.xml", fragment(kGold)}, {"b.xml", fragment(kGold)}}, {"金币不足"}, ""},
        {"an empty fragment", {{"a.xml", fragment("")}}, {}, ""},
        {"unclosed element", {{"a.xml", fragment(std::string(kGold) + "  <Row key=\"x\"><Text>x</Text>\n")}}, {}, "a.xml:5: malformed XML"},
        {"not xml", {{"a.xml", "hello"}}, {}, "a.xml:1:"},
        {"key given two texts",
         {{"a.xml", fragment(kGold)}, {"b.xml", fragment(std::string(kPlay) + "  <Row key=\"金币不足\"><Text>金币不足</Text><Text>No gold</Text></Row>\n")}},
         {},
         "b.xml:4: row '金币不足' is given other texts ('金币不足' / 'No gold') than at a.xml:3"},
        {"missing English", {{"a.xml", fragment("  <Row key=\"开始\"><Text>开始</Text></Row>\n")}}, {}, "a.xml:3: row '开始' has 1 texts"},
        {"empty English", {{"a.xml", fragment("  <Row key=\"开始\"><Text>开始</Text><Text></Text></Row>\n")}}, {}, "has no English text"},
        {"first text is not the key", {{"a.xml", fragment("  <Row key=\"开始\"><Text>开 始</Text><Text>Play</Text></Row>\n")}}, {}, "the key is the text itself"},
        {"row without key", {{"a.xml", fragment("  <Row><Text>开始</Text><Text>Play</Text></Row>\n")}}, {}, "a.xml:3: a row without a key"},
        {"entity in a text", {{"a.xml", fragment("  <Row key=\"甲\"><Text>甲</Text><Text>A &amp; B</Text></Row>\n")}}, {}, "holds an entity"},
        {"markup in a text", {{"a.xml", fragment("  <Row key=\"甲\"><Text>甲</Text><Text>A <b>B</b></Text></Row>\n")}}, {}, "texts are plain"},
        {"KEY row with other columns",
         {{"a.xml", fragment("  <Row key=\"KEY\"><Text>English</Text><Text>Chinese</Text></Row>\n")}},
         {},
         "the KEY row names the columns 'English, Chinese'"},
        {"wrong root", {{"a.xml", "<Table><Row key=\"甲\"><Text>甲</Text><Text>A</Text></Row></Table>"}}, {}, "must be <Language>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LanguageMergeResult result = mergeLanguageFragments(c.fragments);
        if (!c.error.empty()) {
            ASSERT_FALSE(result.errors.empty());
            EXPECT_NE(result.errors.front().find(c.error), std::string::npos) << result.errors.front();
            // A failed merge hands back no text at all, even where other rows were good.
            EXPECT_TRUE(result.xml.empty());
            continue;
        }
        ASSERT_TRUE(result.errors.empty()) << result.errors.front();
        // The KEY row does not count: the case that supplies one together with the gold row
        // expects 1.
        EXPECT_EQ(result.rowCount, c.rowKeys.size());
        // The merged text is what the game reads: check it through the game's own reader.
        std::vector<TableProblem> problems;
        const auto table = readXmlTable(result.xml, problems);
        if (c.rowKeys.empty()) {
            EXPECT_FALSE(table);  // a lone KEY row is no table; the game falls back
            continue;
        }
        ASSERT_TRUE(table);
        EXPECT_TRUE(problems.empty());
        // The two-fragment case has no KEY row of its own, so the merge has to supply one for
        // these columns to be read.
        EXPECT_EQ(table->languages, shippedLanguages());
        std::vector<std::string> keys;
        for (const auto& [key, texts] : table->rows) {
            if (key != "KEY") keys.push_back(key);
        }
        // Order matters here: 开始 is expected before 金币不足 although its fragment is given second.
        EXPECT_EQ(keys, c.rowKeys);
    }
}

TEST(LanguageFragments, ReportsEveryFaultNotJustTheFirst) {
    const LanguageMergeResult result = mergeLanguageFragments({
        {"a.xml", fragment("  <Row><Text>甲</Text><Text>A</Text></Row>\n  <Row key=\"乙\"><Text>乙</Text></Row>\n")},
        {"b.xml", "<Language>"},
    });
    ASSERT_EQ(result.errors.size(), 3u);
    EXPECT_NE(result.errors[0].find("a.xml:3:"), std::string::npos);
    EXPECT_NE(result.errors[1].find("a.xml:4:"), std::string::npos);
    EXPECT_NE(result.errors[2].find("b.xml:1:"), std::string::npos);
}

}  // namespace
}  // namespace game
