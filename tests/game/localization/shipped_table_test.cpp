// The shipped translation table against the shipped scenes: every label that asks for a key
// finds a row with a text in every language, so no label silently stays in Chinese.
#include "game/localization/translation_tables.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace game {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened comes back as an empty string; for a scene, the JSON parse below
// then yields a discarded value and the test fails on it.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ShippedTable, EveryLabelKeyOfTheScenesHasARowInEveryLanguage) {
    const fs::path assets = EMBERFROST_BAKED_ASSETS;
    if (!fs::exists(assets / "text" / "Language.xml")) GTEST_SKIP() << "the table is baked with the game";
    std::vector<TableProblem> problems;
    const auto table = readXmlTable(readFile(assets / "text" / "Language.xml"), problems);
    ASSERT_TRUE(table);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(problems.empty()) << problems.front().message;
    EXPECT_EQ(table->languages, (std::vector<std::string>{"Chinese", "English"}));

    int keys = 0;
    for (const char* folder : {"scenes", "prefabs"}) {
        for (const fs::directory_entry& file : fs::directory_iterator(assets / folder)) {
            if (file.path().extension() != ".json") continue;
            // The last argument turns exceptions off: broken JSON gives a discarded value, so the
            // check below can name the file.
            const nlohmann::json document = nlohmann::json::parse(readFile(file.path()), nullptr, false);
            ASSERT_FALSE(document.is_discarded()) << file.path();
            if (!document.is_object()) continue;  // the build list
            // The defaults let a document without objects, or an object without components, pass
            // with nothing to check.
            for (const nlohmann::json& object : document.value("objects", nlohmann::json::array())) {
                for (const nlohmann::json& component : object.value("components", nlohmann::json::array())) {
                    if (component.value("type", "") != "UICustomLocalize") continue;
                    const std::string key = component.value("fields", nlohmann::json::object()).value("key", "");
                    SCOPED_TRACE(file.path().filename().string() + " " + object.value("id", "") + " '" + key + "'");
                    ++keys;
                    const auto row = table->rows.find(key);
                    ASSERT_NE(row, table->rows.end()) << "no row";
                    // A row short of texts has to fail by its length: the loop below would pass
                    // over a missing last column.
                    ASSERT_EQ(row->second.size(), table->languages.size());
                    for (const std::string& text : row->second) EXPECT_FALSE(text.empty());
                }
            }
        }
    }
    // Without a single label found, the loops above would pass with nothing compared.
    EXPECT_GT(keys, 0);
}

}  // namespace
}  // namespace game
