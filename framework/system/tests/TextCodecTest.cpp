#include "framework/system/TextCodec.h"

#include <gtest/gtest.h>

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
