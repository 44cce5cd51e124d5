#include "framework/gfx/FontMapper.h"
#include "framework/gfx/Bitmap.h"
#include "framework/gfx/DC.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

namespace {

TEST(FontMapperTest, FacesMapToTheInstalledCjkFamilies)
{
    struct Case
    {
        const char* requested;
        const char* family;
    };
    const Case cases[] = {
        {"Microsoft YaHei", "WenQuanYi Micro Hei"},
        {"微软雅黑", "WenQuanYi Micro Hei"},
        {"幼圆", "WenQuanYi Micro Hei"},
        {"MS Shell Dlg", "WenQuanYi Micro Hei"},
        {"microsoft yahei", "WenQuanYi Micro Hei"},
        {"SimHei", "WenQuanYi Zen Hei"},
        {"黑体", "WenQuanYi Zen Hei"},
        {"宋体", "WenQuanYi Zen Hei"},
        {"SimSun", "WenQuanYi Zen Hei"},
        {"DejaVu Sans", "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFontMapper::MapFace(c.requested), c.family) << c.requested;
    }
    // The mapped families are really installed, not substituted by fontconfig.
    for (const char* face : {"Microsoft YaHei", "宋体"}) {
        const QFont font = CFontMapper::MakeFont(face, 12);
        EXPECT_EQ(QFontInfo(font).family().toStdString(), CFontMapper::MapFace(face)) << face;
    }
}

TEST(FontMapperTest, SizesArePixelSizesAtNinetySixDpi)
{
    EXPECT_EQ(CFontMapper::MakeFont("Microsoft YaHei", -12).pixelSize(), 12);
    EXPECT_EQ(CFontMapper::MakeFont("Microsoft YaHei", 14).pixelSize(), 14);
    EXPECT_EQ(CFontMapper::PointTenthsToPixels(100), 13);
    EXPECT_EQ(CFontMapper::PointTenthsToPixels(90), 12);
    EXPECT_EQ(CFontMapper::MakeFont("SimHei", 12, 700).weight(), QFont::Bold);
}

TEST(FontMapperTest, TheMappedFontRendersChineseGlyphs)
{
    CFont font;
    ASSERT_TRUE(font.CreatePixelFont(20, "微软雅黑"));
    const QString text = QString::fromUtf8("微软雅黑");
    const QFontMetrics metrics(font.GetQFont());
    for (const QChar c : text) {
        EXPECT_TRUE(metrics.inFont(c)) << static_cast<int>(c.unicode());
    }
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(120, 30));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(CRect(0, 0, 120, 30), RGB(255, 255, 255));
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    const CSize extent = dc.GetTextExtent("微软雅黑");
    EXPECT_GE(extent.cx, 4 * 16);
    dc.TextOut(0, 0, "微软雅黑");
    // Each of the four glyphs leaves dark pixels in its own cell.
    for (int glyph = 0; glyph < 4; ++glyph) {
        int dark = 0;
        const int cell = extent.cx / 4;
        for (int y = 0; y < 30; ++y) {
            for (int x = glyph * cell; x < (glyph + 1) * cell; ++x) {
                dark += bitmap.Image().pixelColor(x, y).lightness() < 128 ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 20) << "glyph " << glyph;
    }
}

} // namespace
