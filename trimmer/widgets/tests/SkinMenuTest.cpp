#include "trimmer/widgets/SkinMenu.h"
#include "trimmer/widgets/tests/WidgetTestSupport.h"

#include "framework/gfx/Bitmap.h"

#include <gtest/gtest.h>

namespace {

using trimmer::CSkinMenu;
using trimmer::CSkinMenuString;

class SkinMenuTest : public CWidgetTest
{
};

TEST_F(SkinMenuTest, EntriesAreThirtyHighAndAtLeastTheMinimumPlus37Wide)
{
    struct Case
    {
        int textWidth;
        int minimum;
        int width;
    };
    // "删除" 26 wide with the slide list's minimum 40: 77 x 30.
    for (const Case c :
         {Case{26, 40, 77}, Case{40, 40, 77}, Case{41, 40, 41}, Case{60, 112, 149}, Case{130, 112, 130}}) {
        EXPECT_EQ(CSkinMenu::EntryWidth(c.textWidth, c.minimum), c.width) << c.textWidth << " " << c.minimum;
    }
    CSkinMenu menu;
    menu.m_minimumWidth = 40;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem("删除", 1126, "", "", ""));
    MEASUREITEMSTRUCT measure{};
    measure.itemData = menu.Items().back().data;
    menu.MeasureItem(&measure);
    EXPECT_EQ(measure.itemHeight, 30u);
    EXPECT_EQ(measure.itemWidth, 77u) << "a two-character text stays below the minimum";
}

TEST_F(SkinMenuTest, PicturesAreCachedAndChosenByTheEntrysState)
{
    WritePicture("/n.png", 16, 16, QColor(102, 102, 102));
    WritePicture("/h.png", 16, 16, QColor(81, 172, 190));
    WritePicture("/d.png", 16, 16, QColor(200, 200, 200));
    CSkinMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem("重命名", 1125, Folder() + "/n.png", Folder() + "/h.png", Folder() + "/d.png"));
    ASSERT_TRUE(menu.AppendItem("删除", 1126, Folder() + "/n.png", Folder() + "/missing.png", Folder() + "/d.png"));
    const auto& first = *reinterpret_cast<const CSkinMenuString*>(menu.Items()[0].data);
    const auto& second = *reinterpret_cast<const CSkinMenuString*>(menu.Items()[1].data);
    EXPECT_EQ(first.normal, second.normal) << "one picture per path";
    EXPECT_EQ(menu.GetImage(""), nullptr);

    EXPECT_EQ(CSkinMenu::PictureFor(first, 0), first.normal);
    EXPECT_EQ(CSkinMenu::PictureFor(first, ODS_SELECTED), first.hover);
    EXPECT_EQ(CSkinMenu::PictureFor(first, ODS_SELECTED | ODS_DISABLED), first.disabled);
    EXPECT_EQ(CSkinMenu::PictureFor(first, ODS_GRAYED), first.disabled);
    EXPECT_EQ(CSkinMenu::PictureFor(second, ODS_SELECTED), second.normal) << "no usable hover picture";

    // A selected entry: white picture column and frame, the light blue field
    // two pixels inside, the hover picture centred in the first 24 pixels.
    CDC screen;
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(120, 30));
    memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 120, 30, RGB(0, 0, 0));
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemState = ODS_SELECTED;
    draw.hDC = &memory;
    draw.rcItem = CRect(0, 0, 120, 30);
    draw.itemData = menu.Items()[0].data;
    menu.DrawItem(&draw);
    const QImage& pixels = bitmap.Image();
    EXPECT_EQ(QColor(pixels.pixel(1, 1)), QColor(Qt::white));
    EXPECT_EQ(QColor(pixels.pixel(2, 2)), QColor(213, 233, 242));
    EXPECT_EQ(QColor(pixels.pixel(117, 27)), QColor(213, 233, 242));
    EXPECT_EQ(QColor(pixels.pixel(118, 28)), QColor(Qt::white));
    EXPECT_EQ(QColor(pixels.pixel(11, 14)), QColor(81, 172, 190));

    // Not selected: white everywhere but the normal picture.
    draw.itemState = 0;
    menu.DrawItem(&draw);
    EXPECT_EQ(QColor(pixels.pixel(2, 2)), QColor(Qt::white));
    EXPECT_EQ(QColor(pixels.pixel(11, 14)), QColor(102, 102, 102));
}

} // namespace
