#include "slideshow/SlideMessage.h"

#include <gtest/gtest.h>

namespace {

using namespace SlideMessage;

TEST(SlideMessageTest, ComposesEncodesAndDecodesEveryKindOfMessage)
{
    struct Case
    {
        std::string Text;
        std::string Payload; // without the closing NUL
        std::string Decoded;
    };
    const std::string showBegin = ComposeText(PPT_SHOW_BEGIN, {"2.0.3", "/home/u/讲义.pptx"});
    const std::string changed = ComposeText(PPT_SLIDE_CHANGED, {"3", "数学"});
    const std::string thumb = ComposeText(PPT_SLIDE_THUMB, {"3", "A＆B", "1", "255"});
    const Case cases[] = {
        {showBegin, "&12.0.3\xA3\xFC\xA3\xFC/home/u/\xBD\xB2\xD2\xE5.pptx", "&12.0.3｜｜/home/u/讲义.pptx"},
        {changed, "&03\xA3\xFC\xA3\xFC\xCA\xFD\xD1\xA7", "&03｜｜数学"},
        {thumb,
         "&33\xA3\xFC\xA3\xFC"
         "A\xA3\xA6"
         "B\xA3\xFC\xA3\xFC"
         "1\xA3\xFC\xA3\xFC"
         "255",
         "&33｜｜A＆B｜｜1｜｜255"},
        {ComposeText(PPT_SHOW_END, {}), "&5", "&5"},
        {"  &6  ", "&6", "&6"},
    };
    for (const Case& c : cases) {
        auto payload = EncodePayload(c.Text);
        ASSERT_TRUE(payload.has_value()) << c.Text;
        EXPECT_EQ(*payload, c.Payload + '\0') << c.Text;
        EXPECT_EQ(DecodePayload(*payload), c.Decoded);
    }
    EXPECT_FALSE(EncodePayload("   ").has_value());
}

TEST(SlideMessageTest, CutsLongTextsOnACharacterBoundary)
{
    // "&0" and 126 two-byte characters fill the 254 bytes exactly.
    std::string title;
    for (int i = 0; i < 127; ++i)
        title += "数";
    auto exact = EncodePayload("&0" + title);
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(exact->size(), 255u);
    EXPECT_EQ(DecodePayload(*exact), "&0" + title.substr(0, 3 * 126));

    // One byte more in front: the 254th byte would split a character.
    auto cut = EncodePayload("&0a" + title);
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->size(), 254u);
    EXPECT_EQ(cut->back(), '\0');
    EXPECT_EQ(DecodePayload(*cut), "&0a" + title.substr(0, 3 * 125));

    // A four-byte character never splits either.
    auto emoji = EncodePayload("&0" + std::string(250, 'a') + "\xF0\x9F\x98\x80");
    ASSERT_TRUE(emoji.has_value());
    EXPECT_EQ(emoji->size(), 253u);
}

TEST(SlideMessageTest, TheWholePayloadKeepsEveryByteOfALongText)
{
    // A path of 300 bytes and a title of four-byte characters (Hangul is not
    // in GBK) pass uncut; short texts equal the cut payload.
    const std::string path = "/" + std::string(290, 'p') + "/a.pptx";
    auto begin = EncodeWholePayload(ComposeText(PPT_SHOW_BEGIN, {"16.0", path}));
    ASSERT_TRUE(begin.has_value());
    EXPECT_EQ(*begin, "&116.0\xA3\xFC\xA3\xFC" + path + '\0');

    std::string hangul;
    for (int i = 0; i < 80; ++i)
        hangul += "\xED\x95\x9C"; // U+D55C
    auto title = EncodeWholePayload("&0" + hangul);
    ASSERT_TRUE(title.has_value());
    EXPECT_EQ(title->size(), 2u + 80u * 4u + 1u);
    EXPECT_EQ(DecodePayload(*title), "&0" + hangul);

    EXPECT_EQ(EncodeWholePayload(" &5 "), EncodePayload("&5"));
    EXPECT_FALSE(EncodeWholePayload("   ").has_value());
}

TEST(SlideMessageTest, PresentationEndingsCompareInLowerCase)
{
    const std::pair<const char*, bool> cases[] = {
        {"/a/b.ppt", true},       {"/a/B.PPS", true}, {"x.pptx", true}, {"x.PpSx", true}, {"x.pptm", true},
        {"x.ppsm", true},         {"x.odp", true},    {"x.ODP", true},  {"x.pdf", false}, {"x.ppt.bak", false},
        {"Presentation1", false}, {".ppt", true},     {"pptx", false},  {"", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(HasPresentationEnding(path), expected) << path;
}

TEST(SlideMessageTest, DecodingDropsACutOffCharacterAndSplitsFields)
{
    EXPECT_EQ(DecodePayload(std::string("&0\xCA\xFD\xD1", 5)), "&0数");
    EXPECT_EQ(DecodePayload(std::string("&5\0garbage", 10)), "&5");

    auto message = Parse("&35｜｜标题｜｜｜｜0");
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->Code, PPT_SLIDE_THUMB);
    EXPECT_EQ(message->Fields, (std::vector<std::string>{"5", "标题", "", "0"}));
    EXPECT_FALSE(Parse("5｜｜x").has_value());
    EXPECT_FALSE(Parse("&").has_value());
    EXPECT_EQ(Parse("&5")->Fields, (std::vector<std::string>{""}));
}

} // namespace
