#include "framework/system/JsonText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Nested(char open, char close, size_t depth)
{
    return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonTextTest, WellFormedTextParses)
{
    Json::Value root;
    ASSERT_TRUE(CJsonText::Parse(R"({"token": "abc", "list": [1, 2]})", root));
    EXPECT_EQ(root["token"].asString(), "abc");
    EXPECT_EQ(root["list"].size(), 2u);
    // Nesting a document of the suite could hold stays readable.
    ASSERT_TRUE(CJsonText::Parse(Nested('[', ']', 50), root));
    EXPECT_TRUE(root.isArray());
}

TEST(JsonTextTest, MalformedAndHostileTextIsRefusedWithoutThrowing)
{
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut short", R"({"token": "ab)"},
        {"not JSON", "<html>502 Bad Gateway</html>"},
        {"arrays nested 100000 deep", Nested('[', ']', 100000)},
        {"objects nested 100000 deep",
         [] {
             std::string text;
             for (int i = 0; i < 100000; ++i)
                 text += "{\"a\":";
             return text + "1" + std::string(100000, '}');
         }()},
        {"deep and unterminated", std::string(100000, '[')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value root("left over");
        bool parsed = true;
        EXPECT_NO_THROW(parsed = CJsonText::Parse(c.text, root));
        EXPECT_FALSE(parsed);
        EXPECT_TRUE(root.isNull());
    }
}

} // namespace
