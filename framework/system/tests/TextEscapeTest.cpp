#include "framework/system/TextEscape.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEscapeTest, EscapesMarkupCharactersOnly)
{
    using E = CTextEscape;
    EXPECT_EQ(E::Markup("数学 第1讲"), "数学 第1讲");
    EXPECT_EQ(E::Markup("a&b<c>\"d\"'e'"), "a&amp;b&lt;c&gt;&quot;d&quot;&#39;e&#39;");
    EXPECT_EQ(E::Markup("it's", E::EQuotes::DoubleOnly), "it's");
    EXPECT_EQ(E::Markup(std::string("a\x01\tb\nc\x1f", 8), E::EQuotes::DoubleAndSingle, E::EControls::Drop), "a\tb\nc");
    EXPECT_EQ(E::Markup(std::string("a\x01", 2)), std::string("a\x01", 2));
}

TEST(TextEscapeTest, ReadsHexDigits)
{
    EXPECT_EQ(CTextEscape::HexDigitValue('0'), 0);
    EXPECT_EQ(CTextEscape::HexDigitValue('a'), 10);
    EXPECT_EQ(CTextEscape::HexDigitValue('F'), 15);
    EXPECT_EQ(CTextEscape::HexDigitValue('g'), -1);
    EXPECT_EQ(CTextEscape::HexDigitValue(' '), -1);
}

} // namespace
