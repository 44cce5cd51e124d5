#include "framework/system/AsciiText.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiTextTest, TrimDropsTheGivenBlanksAtBothEndsOnly)
{
    struct Case
    {
        std::string_view text;
        std::string_view blanks;
        std::string_view trimmed;
    };
    const Case CASES[] = {
        {"", CAsciiText::WHITE_SPACE, ""},
        {" \t\n\v\f\r", CAsciiText::WHITE_SPACE, ""},
        {"\t a b \r\n", CAsciiText::WHITE_SPACE, "a b"},
        {"x", CAsciiText::WHITE_SPACE, "x"},
        // U+3000 (ideographic space) and a NUL are not ASCII white space.
        {"\xE3\x80\x80课\xE3\x80\x80", CAsciiText::WHITE_SPACE, "\xE3\x80\x80课\xE3\x80\x80"},
        {std::string_view("\0a\0", 3), CAsciiText::WHITE_SPACE, std::string_view("\0a\0", 3)},
        {" \ta\t ", " ", "\ta\t"},
        {"  ", " ", ""},
    };
    for (const Case& c : CASES) {
        EXPECT_EQ(CAsciiText::Trim(c.text, c.blanks), c.trimmed) << '"' << c.text << '"';
    }
    EXPECT_TRUE(CAsciiText::IsSpace('\v'));
    EXPECT_FALSE(CAsciiText::IsSpace('\0'));
    EXPECT_FALSE(CAsciiText::IsSpace('\xA0'));
}

TEST(AsciiTextTest, CaseChangesTouchAsciiLettersOnly)
{
    // "Ä" is C3 84 and "ä" C3 A4 in UTF-8: neither byte may change.
    EXPECT_EQ(CAsciiText::ToLower("Math-ÄZ_09 课"), "math-Äz_09 课");
    EXPECT_EQ(CAsciiText::ToUpper("math-äz_09 课"), "MATH-äZ_09 课");
    EXPECT_EQ(CAsciiText::ToLower(""), "");
}

TEST(AsciiTextTest, ComparisonsFoldAsciiLettersToLowerCase)
{
    struct Case
    {
        std::string_view left;
        std::string_view right;
        int order;
    };
    const Case CASES[] = {
        {"Keep-Alive", "keep-alive", 0},
        {"", "", 0},
        {"abc", "ABCD", -1},
        {"b", "A", 1},
        // Letters fold to lower case, so "_" (0x5F) sorts before any letter.
        {"_", "a", -1},
        {"_", "A", -1},
        // Bytes above 0x7F compare unsigned, after every ASCII byte, unfolded.
        {"z", "é", -1},
        {"Ä", "ä", -1},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::string(c.left) + " / " + std::string(c.right));
        const int order = CAsciiText::CompareNoCase(c.left, c.right);
        EXPECT_EQ((order > 0) - (order < 0), c.order);
        EXPECT_EQ(CAsciiText::EqualsNoCase(c.left, c.right), c.order == 0);
    }
    EXPECT_TRUE(CAsciiText::StartsWithNoCase("HTTP://host/", "http://"));
    EXPECT_TRUE(CAsciiText::StartsWithNoCase("abc", ""));
    EXPECT_FALSE(CAsciiText::StartsWithNoCase("htt", "http"));
    EXPECT_FALSE(CAsciiText::StartsWithNoCase("https://", "http:/x"));
}

} // namespace
