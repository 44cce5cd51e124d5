#include "framework/gfx/Rgn.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TEST(RgnTest, ShapesContainTheirInsideAndNotTheirCorners)
{
    struct Case
    {
        const char* name;
        std::function<void(CRgn&)> make;
        std::vector<QPoint> inside;
        std::vector<QPoint> outside;
    };
    const std::vector<Case> cases = {
        {"rectangle", [](CRgn& r) { r.CreateRectRgn(0, 0, 10, 10); }, {{0, 0}, {9, 9}}, {{10, 10}, {-1, 0}}},
        {"ellipse",
         [](CRgn& r) { r.CreateEllipticRgn(0, 0, 96, 96); },
         {{48, 48}, {48, 1}, {1, 48}},
         {{2, 2}, {94, 94}}},
        {"round rectangle",
         [](CRgn& r) { r.CreateRoundRectRgn(0, 0, 100, 50, 20, 20); },
         {{50, 25}, {1, 25}, {50, 1}},
         {{0, 0}, {99, 49}}},
        {"empty", [](CRgn& r) { r.CreateRectRgn(5, 5, 5, 9); }, {}, {{5, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRgn region;
        c.make(region);
        for (const QPoint& p : c.inside) {
            EXPECT_TRUE(region.PtInRegion(p.x(), p.y())) << p.x() << "," << p.y();
        }
        for (const QPoint& p : c.outside) {
            EXPECT_FALSE(region.PtInRegion(p.x(), p.y())) << p.x() << "," << p.y();
        }
    }
}

TEST(RgnTest, CombiningAndOffsetting)
{
    CRgn a;
    a.CreateRectRgn(0, 0, 10, 10);
    CRgn b;
    b.CreateRectRgn(5, 0, 15, 10);
    CRgn result;
    EXPECT_EQ(result.CombineRgn(a, b, RGN_AND), SIMPLEREGION);
    RECT box;
    result.GetRgnBox(&box);
    EXPECT_EQ(CRect(box), CRect(5, 0, 10, 10));
    EXPECT_EQ(result.CombineRgn(a, b, RGN_DIFF), SIMPLEREGION);
    EXPECT_FALSE(result.PtInRegion(7, 5));
    EXPECT_TRUE(result.PtInRegion(2, 5));
    EXPECT_EQ(result.CombineRgn(a, a, RGN_DIFF), NULLREGION);
    EXPECT_EQ(result.CombineRgn(a, b, 99), RGN_ERROR);
    a.OffsetRgn(100, 0);
    EXPECT_TRUE(a.PtInRegion(105, 5));
}

TEST(RgnTest, AColourKeyKeepsEveryOtherPixel)
{
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 0));
    image.setPixelColor(1, 0, QColor(255, 0, 0));
    image.setPixelColor(2, 1, QColor(0, 0, 255));
    image.setPixelColor(3, 1, QColor(0, 0, 255, 0));
    CRgn region;
    ASSERT_TRUE(region.CreateFromColourKey(image, RGB(0, 0, 0)));
    EXPECT_TRUE(region.PtInRegion(1, 0));
    EXPECT_TRUE(region.PtInRegion(2, 1));
    EXPECT_FALSE(region.PtInRegion(0, 0));
    EXPECT_FALSE(region.PtInRegion(3, 1)) << "fully transparent pixels count as the key";
}

} // namespace
