// Host callback texts: written in member order, read back exactly, and refused with a reason
// when they are not callbacks.
#include "packages/host/callback_json.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace packages {
namespace {

TEST(CallBackJson, WritesMembersInOrderAndReadsThemBack) {
    CallBackJson sent{"reward", "101", "说 \"hi\"\n\\ 暂无"};
    std::string text = sent.toText();
    EXPECT_LT(text.find("\"type\""), text.find("\"param\""));
    EXPECT_LT(text.find("\"param\""), text.find("\"msg\""));
    std::string error;
    std::optional<CallBackJson> read = CallBackJson::parse(text, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->type, sent.type);
    EXPECT_EQ(read->param, sent.param);
    EXPECT_EQ(read->msg, sent.msg);

    // Left-out type and msg read as empty; members the game does not know are ignored.
    read = CallBackJson::parse(R"({"param":"16","extra":[1,2]})", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->param, "16");
    EXPECT_TRUE(read->type.empty());
}

TEST(CallBackJson, RefusesWhatIsNotACallback) {
    const char* texts[] = {
        "",
        "not json",
        R"({"type":"reward","param":"101")",  // cut off
        R"(["reward","101",""])",
        R"("101")",
        R"({"type":"reward","msg":""})",      // no param
        R"({"param":101})",                   // a number, not a text
        R"({"param":null})",
        R"({"param":"101","type":7})",
        R"({"param":"101","msg":{}})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(CallBackJson::parse(text, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(CallBackJson, PositionIdsAreStrictDecimal32BitIntegers) {
    struct Case {
        const char* text;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"101", 101},         {"100010", 100010}, {"-1", -1},        {"0", 0},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt}, {"", std::nullopt},   {"+16", std::nullopt}, {" 16", std::nullopt},
        {"16 ", std::nullopt},  {"1e2", std::nullopt}, {"16.0", std::nullopt}, {"0x10", std::nullopt},
        {"-", std::nullopt},    {"abc", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsePositionId(c.text), c.expected);
    }
}

}  // namespace
}  // namespace packages
