#include "skin/ImageEx.h"
#include "skin/MemDCEx.h"
#include "skin/SkinControl.h"

#include "framework/window/tests/GuiTestSupport.h"
#include "tests/support/TempTree.h"

#include "framework/gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Nine 10 x 10 blocks: row by row top-left, top, top-right, left, centre, right, ...
const std::array<QRgb, 9> ZONES = {qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(0, 0, 255),
                                   qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255),
                                   qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(0, 0, 128)};
enum EZone
{
    TOP_LEFT,
    TOP,
    TOP_RIGHT,
    LEFT,
    CENTRE,
    RIGHT,
    BOTTOM_LEFT,
    BOTTOM,
    BOTTOM_RIGHT
};

std::string WriteNineZonePng(const CTempTree& tree)
{
    QImage image(30, 30, QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            image.setPixel(x, y, ZONES[static_cast<size_t>((y / 10) * 3 + x / 10)]);
        }
    }
    const std::string path = tree.PathOf("nine.png");
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
}

// A memory DC on a fresh white bitmap.
struct SCanvas
{
    SCanvas(int w, int h)
    {
        bitmap.CreateBitmap(w, h);
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    }
    QRgb At(int x, int y) const { return bitmap.Image().pixel(x, y); }
    CBitmap bitmap;
    CDC dc;
};

class SkinImageTest : public CGuiTest
{
protected:
    CTempTree m_tree;
};

TEST_F(SkinImageTest, NineGridPiecesLandInTheirRegions)
{
    CImageEx image;
    ASSERT_TRUE(image.LoadFromFile(WriteNineZonePng(m_tree)));
    SCanvas canvas(120, 70);
    image.DrawNineGrid(&canvas.dc, 10, 10, 100, 50, 10, 10, 10, 10);
    struct SProbe
    {
        int x, y;
        QRgb colour;
    };
    const SProbe probes[] = {
        {15, 15, ZONES[TOP_LEFT]},    {60, 15, ZONES[TOP]},           {105, 15, ZONES[TOP_RIGHT]},
        {15, 35, ZONES[LEFT]},        {60, 35, ZONES[CENTRE]},        {105, 35, ZONES[RIGHT]},
        {15, 55, ZONES[BOTTOM_LEFT]}, {60, 55, ZONES[BOTTOM]},        {105, 55, ZONES[BOTTOM_RIGHT]},
        {5, 5, qRgb(255, 255, 255)},  {112, 62, qRgb(255, 255, 255)},
    };
    for (const SProbe& p : probes) {
        EXPECT_EQ(canvas.At(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

TEST_F(SkinImageTest, NineGridWithoutMarginsStretchesTheWholeImage)
{
    CImageEx image;
    ASSERT_TRUE(image.LoadFromFile(WriteNineZonePng(m_tree)));
    image.SetMargins(CRect(0, 0, 0, 0));
    SCanvas canvas(90, 60);
    image.DrawNineGridStored(CRect(0, 0, 90, 60), &canvas.dc);
    EXPECT_EQ(canvas.At(10, 8), ZONES[TOP_LEFT]);
    EXPECT_EQ(canvas.At(45, 30), ZONES[CENTRE]);
    EXPECT_EQ(canvas.At(80, 52), ZONES[BOTTOM_RIGHT]);
}

TEST_F(SkinImageTest, NineGridNarrowerThanItsMarginsSkipsTheMiddlePieces)
{
    CImageEx image;
    ASSERT_TRUE(image.LoadFromFile(WriteNineZonePng(m_tree)));
    SCanvas canvas(15, 50);
    image.DrawNineGrid(&canvas.dc, 0, 0, 15, 50, 10, 10, 10, 10);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 15; ++x) {
            const QRgb c = canvas.At(x, y);
            EXPECT_NE(c, ZONES[TOP]) << x << "," << y;
            EXPECT_NE(c, ZONES[CENTRE]) << x << "," << y;
            EXPECT_NE(c, ZONES[BOTTOM]) << x << "," << y;
        }
    }
    EXPECT_EQ(canvas.At(2, 25), ZONES[LEFT]);
    EXPECT_EQ(canvas.At(12, 25), ZONES[RIGHT]) << "the right edge is drawn after the left";
    EXPECT_EQ(canvas.At(2, 2), ZONES[TOP_LEFT]);
    EXPECT_EQ(canvas.At(12, 47), ZONES[BOTTOM_RIGHT]);
}

TEST_F(SkinImageTest, ASecondLoadIsRefusedAndAMissingFileDrawsNothing)
{
    const std::string nine = WriteNineZonePng(m_tree);
    QImage small(4, 3, QImage::Format_ARGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(QString::fromStdString(m_tree.PathOf("small.png"))));

    CImageEx image;
    EXPECT_TRUE(image.LoadFromFile(nine));
    EXPECT_FALSE(image.LoadFromFile(m_tree.PathOf("small.png")));
    EXPECT_EQ(image.GetWidth(), 30);
    EXPECT_EQ(image.GetHeight(), 30);

    CImageEx missing;
    EXPECT_FALSE(missing.LoadFromFile(m_tree.PathOf("none.png")));
    EXPECT_TRUE(missing.IsNull());
    EXPECT_EQ(missing.GetWidth(), 0);
    EXPECT_EQ(missing.GetHeight(), 0);
    SCanvas canvas(20, 20);
    EXPECT_FALSE(missing.Draw(&canvas.dc, 0, 0));
    missing.DrawNineGrid(&canvas.dc, 0, 0, 20, 20, 5, 5, 5, 5);
    EXPECT_EQ(canvas.At(10, 10), qRgb(255, 255, 255));
    EXPECT_TRUE(missing.LoadFromFile(m_tree.PathOf("small.png"))) << "a failed load leaves the object empty";
}

TEST_F(SkinImageTest, MemoryDCCopiesItsRectangleBackOnDestruction)
{
    SCanvas target(50, 50);
    {
        CMemDCEx memory(RGB(0, 0, 255), CRect(10, 10, 30, 30), &target.dc);
        memory.FillSolidRect(12, 12, 4, 4, RGB(255, 0, 0)); // target coordinates
        EXPECT_EQ(target.At(12, 12), qRgb(255, 255, 255)) << "nothing reaches the target before the end";
    }
    EXPECT_EQ(target.At(12, 12), qRgb(255, 0, 0));
    EXPECT_EQ(target.At(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(target.At(16, 16), qRgb(0, 0, 255));
    EXPECT_EQ(target.At(29, 29), qRgb(0, 0, 255));
    EXPECT_EQ(target.At(9, 9), qRgb(255, 255, 255));
    EXPECT_EQ(target.At(30, 30), qRgb(255, 255, 255));

    target.dc.IntersectClipRect(CRect(5, 6, 20, 25));
    {
        CMemDCEx memory(RGB(0, 255, 0), CRect(), &target.dc);
        EXPECT_EQ(memory.Covered(), CRect(5, 6, 20, 25));
    }
    EXPECT_EQ(target.At(5, 6), qRgb(0, 255, 0));
    EXPECT_EQ(target.At(19, 24), qRgb(0, 255, 0));
    EXPECT_EQ(target.At(20, 24), qRgb(0, 0, 255));
}

TEST_F(SkinImageTest, SkinControlFontColoursAndParentBackground)
{
    ISkinControl skin;
    skin.CreateUIFont();
    EXPECT_EQ(skin.m_font.GetLogFont().lfFaceName, "微软雅黑");
    EXPECT_EQ(skin.m_font.GetLogFont().lfHeight, -12);
    EXPECT_EQ(skin.m_normalTextColour, RGB(68, 68, 68));
    EXPECT_EQ(skin.m_borderColour, RGB(200, 200, 200));

    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "parent", WS_POPUP, CRect(100, 100, 300, 200), nullptr, 0));
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, "", WS_CHILD | WS_VISIBLE, CRect(30, 20, 70, 40), &parent, 1));
    SCanvas background(200, 100);
    background.dc.FillSolidRect(30, 20, 40, 20, RGB(1, 2, 3));
    SCanvas target(40, 20);

    skin.DrawParentBackground(child.GetSafeHwnd(), &target.dc);
    EXPECT_EQ(target.At(0, 0), qRgb(255, 255, 255)) << "nothing without the flag";

    skin.m_parentBackgroundDC = &background.dc;
    skin.m_parentBackgroundFlag = 1;
    skin.DrawParentBackground(child.GetSafeHwnd(), &target.dc);
    EXPECT_EQ(target.At(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(target.At(39, 19), qRgb(1, 2, 3));
}

} // namespace
