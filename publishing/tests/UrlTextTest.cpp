#include "publishing/UrlText.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlTextTest, EncodesQueryValuesFromUtf8)
{
    struct Case
    {
        std::string text;
        std::string encoded;
    };
    const Case cases[] = {
        {"Math 1/001/a.mp4", "Math+1%2F001%2Fa.mp4"},
        {"数学/001/a.mp4", "%E6%95%B0%E5%AD%A6%2F001%2Fa.mp4"},
        {"a+b=c&d", "a%2Bb%3Dc%26d"},
        {"qZk+NkcGgWq6PiVxeFDCbJzQ2J0=", "qZk%2BNkcGgWq6PiVxeFDCbJzQ2J0%3D"},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"·", "%C2%B7"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrlEncodeUtf8(c.text), c.encoded) << c.text;
        // The browser form differs only in the blank.
        std::string browser = c.encoded;
        for (std::size_t at = browser.find('+'); at != std::string::npos; at = browser.find('+', at + 3))
            browser.replace(at, 1, "%20");
        EXPECT_EQ(UrlPercentEncodeUtf8(c.text), browser) << c.text;
    }
    EXPECT_EQ(UrlPercentEncodeUtf8("a b\xFF"), "a%20b%EF%BF%BD");
}

TEST(UrlTextTest, InvalidUtf8IsReplacedNeverPassedThrough)
{
    struct Case
    {
        std::string text;
        std::string sanitized;
    };
    const Case cases[] = {
        {"ok \xC2\xB7 \xE6\x95\xB0 \xF0\x9F\x98\x80", "ok \xC2\xB7 \xE6\x95\xB0 \xF0\x9F\x98\x80"},
        {"\xE0\x82\xB7", "\xEF\xBF\xBD"}, // overlong "·"
        {"a\xC0\xAF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},                                // overlong "/"
        {"\xED\xA0\x80", "\xEF\xBF\xBD"},     // surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD"}, // above U+10FFFF
        {"x\xE6\x95", "x\xEF\xBF\xBD"},       // truncated
        {"\x80\x80y", "\xEF\xBF\xBDy"},       // stray continuation bytes
        {"\xFFz", "\xEF\xBF\xBDz"},
    };
    for (const Case& c : cases) {
        bool hadInvalid = false;
        EXPECT_EQ(SanitizeUtf8(c.text, &hadInvalid), c.sanitized);
        EXPECT_EQ(hadInvalid, c.text != c.sanitized);
    }
    EXPECT_EQ(UrlEncodeUtf8("a\xC0\xAF"), "a%EF%BF%BD");
}

TEST(UrlTextTest, AnsiConversionsRoundTripChinese)
{
    const std::string utf8 = "课件·Math";
    const std::string ansi = Utf8ToAnsi(utf8);
    EXPECT_EQ(ansi.substr(0, 2), "\xBF\xCE");
    EXPECT_EQ(AnsiToUtf8(ansi), utf8);
}

} // namespace
