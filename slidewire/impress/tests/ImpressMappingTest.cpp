// The office's slide-show values as the object model gives them.
#include "slidewire/impress/ImpressMapping.h"

#include <gtest/gtest.h>

TEST(ImpressMappingTest, PenColoursTurnRedIntoTheLowByte)
{
    const std::pair<std::int32_t, std::int32_t> colours[] = {
        {0xFF0000, 255},      // red: the wire's "255"
        {0x00FF00, 0x00FF00}, // green stays in the middle
        {0x0000FF, 0xFF0000}, // blue goes up
        {0x123456, 0x563412}, {0x000000, 0},
        {0xFFFFFF, 0xFFFFFF}, {static_cast<std::int32_t>(0xFF123456), 0x563412}, // no alpha reaches the wire
    };
    for (const auto& [office, objectModel] : colours)
        EXPECT_EQ(CImpressMapping::ObjectModelColor(office), objectModel) << std::hex << office;
}

TEST(ImpressMappingTest, ThePenWinsOverAHiddenMouse)
{
    EXPECT_EQ(CImpressMapping::PointerType(true, true), ppSlideShowPointerPen);
    EXPECT_EQ(CImpressMapping::PointerType(true, false), ppSlideShowPointerPen);
    EXPECT_EQ(CImpressMapping::PointerType(false, false), ppSlideShowPointerNone);
    EXPECT_EQ(CImpressMapping::PointerType(false, true), ppSlideShowPointerArrow);
}

TEST(ImpressMappingTest, ParagraphsAreSeparatedByCarriageReturnsAndLineBreaksBecomeVerticalTabs)
{
    const std::pair<std::vector<std::string>, std::string> texts[] = {
        {{}, ""},
        {{""}, ""},
        {{"第一章"}, "第一章"},
        {{"概述。本课", "第二段"}, "概述。本课\r第二段"},
        {{"一行\n二行", ""}, "一行\v二行\r"},
        {{"", "后"}, "\r后"},
    };
    for (const auto& [paragraphs, text] : texts)
        EXPECT_EQ(CImpressMapping::ObjectModelText(paragraphs), text);
}
