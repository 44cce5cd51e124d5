#include "lectern/core/SlideMessage.h"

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
