#include "trimmer/ui/TrimmerLayout.h"

#include <gtest/gtest.h>

namespace {

using trimmer::STrimmerLayout;

CRect Box(int x, int y, int w, int h)
{
    return CRect(x, y, x + w, y + h);
}

TEST(TrimmerLayoutTableTest, PanesStripAndSaveButtonInBothModes)
{
    struct SCase
    {
        const char* mode;
        STrimmerLayout layout;
        CRect screenPane, cameraPane, strip, saveButton, slideList;
    };
    const SCase cases[] = {
        {"normal", STrimmerLayout::Normal(), Box(320, 103, 560, 350), Box(7, 103, 256, 192), Box(270, 532, 660, 135),
         Box(480, 680, 240, 40), Box(0, 334, 270, 396)},
        {"maximised 1920x1080", STrimmerLayout::Maximised(1920, 1080), Box(570, 103, 1120, 700), Box(42, 103, 256, 192),
         Box(340, 882, 1580, 135), Box(1010, 1030, 240, 40), Box(0, 334, 340, 746)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(c.layout.rightPane, c.screenPane);
        EXPECT_EQ(c.layout.leftPane, c.cameraPane);
        EXPECT_EQ(c.layout.timeline, c.strip);
        EXPECT_EQ(c.layout.saveButton, c.saveButton);
        EXPECT_EQ(c.layout.slideList, c.slideList);
    }
}

} // namespace
