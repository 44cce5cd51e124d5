#include "framework/system/TextCodec.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

struct RoundTripCase
{
    const char* utf8;
    const char* ansi;
};

TEST(TextCodecTest, ConvertsBothWaysWithGbkBytesForGbkText)
{
    const RoundTripCase cases[] = {
        {"数学", "\xCA\xFD\xD1\xA7"},
        {"第一讲", "\xB5\xDA\xD2\xBB\xBD\xB2"},
        {"课程目录", "\xBF\xCE\xB3\xCC\xC4\xBF\xC2\xBC"},
        {"｜｜＆", "\xA3\xFC\xA3\xFC\xA3\xA6"},
        {"plain ascii 123", "plain ascii 123"},
        {"", ""},
        // Outside GBK: four-byte GB18030 sequences keep the character.
        {"\xF0\x9F\x98\x80", "\x94\x39\xFC\x36"},
    };
    for (const RoundTripCase& c : cases) {
        EXPECT_EQ(CTextCodec::Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
        bool invalid = true;
        EXPECT_EQ(CTextCodec::AnsiToUtf8(c.ansi, &invalid), c.utf8) << c.utf8;
        EXPECT_FALSE(invalid) << c.utf8;
    }
}

TEST(TextCodecTest, CountsAnsiBytesAsTheLengthLimitsDo)
{
    EXPECT_EQ(CTextCodec::AnsiByteLength("数学abc"), 7u);
    EXPECT_EQ(CTextCodec::AnsiByteLength("\xF0\x9F\x98\x80"), 4u);
    EXPECT_EQ(CTextCodec::AnsiByteLength(""), 0u);
}

TEST(TextCodecTest, CutsAnsiTextOnlyBetweenCharacters)
{
    struct CutCase
    {
        const char* utf8;
        std::size_t maxBytes;
        const char* ansi;
    };
    const CutCase cases[] = {
        {"a数学", 3, "a\xCA\xFD"},
        {"a数学", 4, "a\xCA\xFD"},
        {"a数学", 5, "a\xCA\xFD\xD1\xA7"},
        {"ab\xF0\x9F\x98\x80", 5, "ab"},
        {"ab\xF0\x9F\x98\x80"
         "c",
         6, "ab\x94\x39\xFC\x36"},
        {"abc", 0, ""},
        {"abc", 255, "abc"},
    };
    for (const CutCase& c : cases)
        EXPECT_EQ(CTextCodec::Utf8ToAnsiLimited(c.utf8, c.maxBytes), c.ansi) << c.utf8 << " " << c.maxBytes;
}

// What a byte-limited edit needs: the text cut to a byte limit and kept in
// UTF-8, a typed character in UTF-8, its selection (UTF-16 positions) in the
// UTF-8 text.
TEST(TextCodecTest, CutsUtf8TextToAnAnsiByteLimit)
{
    struct CutCase
    {
        const char* utf8;
        std::size_t maxBytes;
        const char* kept;
    };
    const CutCase cases[] = {
        {"a数学", 3, "a数"},
        {"a数学", 4, "a数"},
        {"a数学", 5, "a数学"},
        {"ab\xF0\x9F\x98\x80"
         "c",
         5, "ab"},
        {"ab\xF0\x9F\x98\x80"
         "c",
         6, "ab\xF0\x9F\x98\x80"},
        {"abc", 0, ""},
        {"", 10, ""},
        // A broken sequence counts as the "?" it becomes.
        {"a\xE6\x95"
         "b",
         2, "a\xE6\x95"},
    };
    for (const CutCase& c : cases)
        EXPECT_EQ(CTextCodec::Utf8WithinAnsiBytes(c.utf8, c.maxBytes), c.kept) << c.utf8 << " " << c.maxBytes;
}

TEST(TextCodecTest, EncodesOneCharacterInUtf8)
{
    EXPECT_EQ(CTextCodec::CharacterToUtf8(U'a'), "a");
    EXPECT_EQ(CTextCodec::CharacterToUtf8(U'\u00e9'), "\xC3\xA9");
    EXPECT_EQ(CTextCodec::CharacterToUtf8(U'数'), "数");
    EXPECT_EQ(CTextCodec::CharacterToUtf8(U'\U0001F600'), "\xF0\x9F\x98\x80");
    EXPECT_EQ(CTextCodec::CharacterToUtf8(char32_t{0xD800}), "?");
    EXPECT_EQ(CTextCodec::CharacterToUtf8(char32_t{0x110000}), "?");
}

TEST(TextCodecTest, FindsUtf16PositionsInUtf8Text)
{
    // "a", "数" (3 bytes, 1 unit), an emoji (4 bytes, 2 units), "b".
    const std::string text = "a数\xF0\x9F\x98\x80"
                             "b";
    const std::size_t expected[] = {0, 1, 4, 8, 8, 9, 9};
    for (std::size_t position = 0; position < std::size(expected); ++position)
        EXPECT_EQ(CTextCodec::Utf8OffsetOfUtf16(text, position), expected[position]) << position;
}

TEST(TextCodecTest, ReplacesBrokenInputInsteadOfFailing)
{
    // A lone continuation byte and a truncated sequence in UTF-8.
    EXPECT_EQ(CTextCodec::Utf8ToAnsi("a\x80"
                                     "b\xE6\x95"),
              "a?b?");

    bool invalid = false;
    // 0x80 is no GB18030 lead byte; a lead byte at the very end is truncated.
    EXPECT_EQ(CTextCodec::AnsiToUtf8("a\x80"
                                     "b\xCA",
                                     &invalid),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_TRUE(invalid);
}

TEST(TextCodecTest, TellsValidUtf8FromOtherBytes)
{
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"/home/张三/café/\xF0\xA0\x80\x80", true},
        {"caf\xE9", false},          // Latin-1
        {"\xC0\xAF", false},         // overlong "/"
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\xE4\xB8", false},         // cut short at the end
        {std::string(3000, 'a') + "\xFF", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(CTextCodec::IsValidUtf8(text), valid) << text;
}

TEST(TextCodecTest, ConvertsLongTextsAcrossInternalBuffers)
{
    std::string utf8;
    for (int i = 0; i < 3000; ++i)
        utf8 += "数";
    std::string ansi = CTextCodec::Utf8ToAnsi(utf8);
    ASSERT_EQ(ansi.size(), 6000u);
    EXPECT_EQ(CTextCodec::AnsiToUtf8(ansi), utf8);
}

} // namespace
