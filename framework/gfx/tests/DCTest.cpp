#include "framework/gfx/DC.h"
#include "framework/gfx/Bitmap.h"
#include "framework/gfx/Image.h"
#include "framework/gfx/Rgn.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// A memory DC on a fresh bitmap.
class CMemoryCanvas
{
public:
    CMemoryCanvas(int width, int height)
    {
        m_bitmap.CreateBitmap(width, height);
        m_dc.CreateCompatibleDC(nullptr);
        m_dc.SelectObject(&m_bitmap);
    }
    CDC& DC() { return m_dc; }
    QColor At(int x, int y) const { return m_bitmap.Image().pixelColor(x, y); }
    // The bounding box of pixels darker than the given lightness.
    QRect DarkBox(int below = 128) const
    {
        QRect box;
        for (int y = 0; y < m_bitmap.Height(); ++y) {
            for (int x = 0; x < m_bitmap.Width(); ++x) {
                const QColor c = At(x, y);
                if (c.alpha() > 0 && c.lightness() < below) {
                    box = box.united(QRect(x, y, 1, 1));
                }
            }
        }
        return box;
    }

private:
    CBitmap m_bitmap;
    CDC m_dc;
};

TEST(DCTest, FreshBitmapsAreTransparentAndFillsAreOpaque)
{
    CMemoryCanvas canvas(10, 10);
    EXPECT_EQ(canvas.At(3, 3).alpha(), 0);
    canvas.DC().FillSolidRect(CRect(0, 0, 5, 10), RGB(1, 2, 3));
    EXPECT_EQ(canvas.At(3, 3), QColor(1, 2, 3, 255));
    EXPECT_EQ(canvas.At(7, 3).alpha(), 0);
    EXPECT_EQ(canvas.DC().GetPixel(3, 3), RGB(1, 2, 3));
}

TEST(DCTest, WindowOriginAndClippingMoveAndLimitDrawing)
{
    struct Case
    {
        const char* name;
        std::function<void(CDC&)> setUp;
        QPoint painted;
        QPoint untouched;
    };
    const std::vector<Case> cases = {
        {"window origin shifts logical coordinates", [](CDC& dc) { dc.SetWindowOrg(5, 0); }, {0, 0}, {6, 0}},
        {"excluded rectangle stays untouched", [](CDC& dc) { dc.ExcludeClipRect(CRect(0, 0, 4, 4)); }, {8, 8}, {2, 2}},
        {"intersected rectangle limits the fill",
         [](CDC& dc) { dc.IntersectClipRect(CRect(0, 0, 4, 4)); },
         {2, 2},
         {8, 8}},
        {"clip region",
         [](CDC& dc) {
             CRgn region;
             region.CreateRectRgn(5, 5, 10, 10);
             dc.SelectClipRgn(&region);
         },
         {7, 7},
         {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoryCanvas canvas(12, 12);
        CDC& dc = canvas.DC();
        {
            CDCStateGuard guard(dc);
            c.setUp(dc);
            dc.FillSolidRect(CRect(0, 0, 10, 10), RGB(255, 0, 0));
        }
        EXPECT_EQ(canvas.At(c.painted.x(), c.painted.y()), QColor(255, 0, 0));
        EXPECT_EQ(canvas.At(c.untouched.x(), c.untouched.y()).alpha(), 0);
        // The guard restored the state: the whole bitmap is drawable again.
        dc.FillSolidRect(CRect(11, 11, 12, 12), RGB(0, 0, 255));
        EXPECT_EQ(canvas.At(11, 11), QColor(0, 0, 255));
    }
}

TEST(DCTest, ClipBoxIsReportedInLogicalCoordinates)
{
    CMemoryCanvas canvas(100, 50);
    CDC& dc = canvas.DC();
    CRect box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 100, 50));
    dc.SetWindowOrg(10, 5);
    dc.IntersectClipRect(CRect(20, 10, 40, 30));
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(20, 10, 40, 30));
    dc.ExcludeClipRect(CRect(0, 0, 200, 200));
    EXPECT_EQ(dc.GetClipBox(&box), NULLREGION);
}

TEST(DCTest, BitBltCopiesAlphaAndAlphaBlendMixes)
{
    CMemoryCanvas source(4, 4);
    source.DC().FillSolidRect(CRect(0, 0, 2, 4), RGB(0, 200, 0));
    CMemoryCanvas target(4, 4);
    target.DC().FillSolidRect(CRect(0, 0, 4, 4), RGB(200, 0, 0));
    ASSERT_TRUE(target.DC().BitBlt(0, 0, 4, 4, &source.DC(), 0, 0, SRCCOPY));
    EXPECT_EQ(target.At(1, 1), QColor(0, 200, 0));
    EXPECT_EQ(target.At(3, 1).alpha(), 0) << "SRCCOPY copies the source's transparency";

    CMemoryCanvas blended(4, 4);
    blended.DC().FillSolidRect(CRect(0, 0, 4, 4), RGB(200, 0, 0));
    ASSERT_TRUE(blended.DC().AlphaBlend(0, 0, 4, 4, &source.DC(), 0, 0, 4, 4, 128));
    const QColor mixed = blended.At(1, 1);
    EXPECT_NEAR(mixed.red(), 100, 3);
    EXPECT_NEAR(mixed.green(), 100, 3);
    EXPECT_EQ(blended.At(3, 1), QColor(200, 0, 0)) << "transparent source pixels leave the target";
}

TEST(DCTest, PixelsWrittenIntoABitmapsRowsAreWhatADCCopies)
{
    CBitmap picture;
    EXPECT_EQ(picture.Bits(), nullptr);
    ASSERT_TRUE(picture.CreateBitmap(3, 2));
    ASSERT_GE(picture.BytesPerLine(), 3 * 4);
    // Blue, green, red, alpha in memory: the second row's middle pixel.
    std::uint8_t* pixel = picture.Bits() + picture.BytesPerLine() + 4;
    pixel[0] = 30;
    pixel[1] = 20;
    pixel[2] = 10;
    pixel[3] = 255;
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    memory.SelectObject(&picture);
    CMemoryCanvas target(3, 2);
    ASSERT_TRUE(target.DC().BitBlt(0, 0, 3, 2, &memory, 0, 0, SRCCOPY));
    EXPECT_EQ(target.At(1, 1), QColor(10, 20, 30, 255));
}

TEST(DCTest, AFrameOfRgb32BytesIsCopiedOpaqueWhateverItsFourthByte)
{
    // A 2 x 2 frame as a decoder hands it over: B, G, R, X with X = 0 and
    // rows padded to 12 bytes.
    const std::uint8_t frame[] = {
        30, 20, 10, 0, 60, 50, 40,  0, 0xEE, 0xEE, 0xEE, 0xEE, // row 0 and its padding
        90, 80, 70, 0, 0,  0,  255, 0, 0xEE, 0xEE, 0xEE, 0xEE, // row 1
    };
    CBitmap picture;
    ASSERT_TRUE(picture.CreateFromRgb32(frame, 2, 2, 12));
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    memory.SelectObject(&picture);
    // Onto a transparent canvas: the copy alone decides what is there.
    CMemoryCanvas copied(2, 2);
    ASSERT_TRUE(copied.DC().BitBlt(0, 0, 2, 2, &memory, 0, 0, SRCCOPY));
    EXPECT_EQ(copied.At(0, 0), QColor(10, 20, 30, 255));
    EXPECT_EQ(copied.At(1, 0), QColor(40, 50, 60, 255));
    EXPECT_EQ(copied.At(0, 1), QColor(70, 80, 90, 255));
    EXPECT_EQ(copied.At(1, 1), QColor(255, 0, 0, 255));
    CMemoryCanvas stretched(8, 8);
    ASSERT_TRUE(stretched.DC().StretchBlt(0, 0, 8, 8, &memory, 0, 0, 2, 2, SRCCOPY));
    for (const QPoint p : {QPoint(0, 0), QPoint(7, 0), QPoint(0, 7), QPoint(7, 7), QPoint(4, 4)}) {
        EXPECT_EQ(stretched.At(p.x(), p.y()).alpha(), 255) << p.x() << "," << p.y();
    }

    // A frame of the same size is written in place; bad frames leave no bitmap.
    const std::uint8_t next[] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
    ASSERT_TRUE(picture.CreateFromRgb32(next, 2, 2, 8));
    EXPECT_EQ(picture.Image().pixelColor(1, 1), QColor(12, 11, 10, 255));
    EXPECT_FALSE(picture.CreateFromRgb32(next, 2, 2, 7)) << "a pitch shorter than a row";
    EXPECT_FALSE(picture.IsCreated());
    EXPECT_FALSE(picture.CreateFromRgb32(nullptr, 2, 2, 8));
    EXPECT_FALSE(picture.CreateFromRgb32(next, 0, 2, 8));
}

TEST(DCTest, EmptyOrInvertedRectanglesDrawNothing)
{
    CMemoryCanvas source(4, 4);
    source.DC().FillSolidRect(CRect(0, 0, 4, 4), RGB(0, 200, 0));
    struct Case
    {
        const char* name;
        std::function<bool(CDC&)> draw; // what the call reports
    };
    const std::vector<Case> cases = {
        {"fill with right left of left",
         [](CDC& dc) {
             dc.FillSolidRect(CRect(6, 2, 2, 6), RGB(0, 0, 0));
             return false;
         }},
        {"fill with bottom above top",
         [](CDC& dc) {
             dc.FillSolidRect(CRect(2, 6, 6, 2), RGB(0, 0, 0));
             return false;
         }},
        {"fill of negative width",
         [](CDC& dc) {
             dc.FillSolidRect(6, 2, -4, 4, RGB(0, 0, 0));
             return false;
         }},
        {"clear of an inverted rectangle",
         [](CDC& dc) {
             dc.ClearToTransparent(CRect(6, 6, 2, 2));
             return false;
         }},
        {"blend of a zero-wide source",
         [&](CDC& dc) { return dc.AlphaBlend(0, 0, 8, 8, &source.DC(), 0, 0, 0, 4, 255); }},
        {"blend of a negative-high source",
         [&](CDC& dc) { return dc.AlphaBlend(0, 0, 8, 8, &source.DC(), 0, 0, 4, -2, 255); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoryCanvas canvas(8, 8);
        canvas.DC().FillSolidRect(CRect(0, 0, 8, 8), RGB(200, 0, 0));
        EXPECT_FALSE(c.draw(canvas.DC()));
        int changed = 0;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                changed += canvas.At(x, y) != QColor(200, 0, 0) ? 1 : 0;
            }
        }
        EXPECT_EQ(changed, 0);
    }
}

TEST(DCTest, DrawTextFollowsItsFormatFlags)
{
    CFont font;
    font.CreatePixelFont(14, "Microsoft YaHei");
    CMemoryCanvas canvas(200, 60);
    CDC& dc = canvas.DC();
    dc.SelectObject(&font);
    dc.FillSolidRect(CRect(0, 0, 200, 60), RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);

    // Measuring: a single line versus words broken into a narrow box.
    CRect single(0, 0, 60, 0);
    dc.DrawText("one two three four", &single, DT_SINGLELINE | DT_CALCRECT);
    CRect wrapped(0, 0, 60, 0);
    const int wrappedHeight = dc.DrawText("one two three four", &wrapped, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GT(single.Width(), 60);
    EXPECT_LE(wrapped.Width(), 60);
    EXPECT_GE(wrappedHeight, 2 * single.Height());
    EXPECT_EQ(wrapped.Height(), wrappedHeight);

    // Centred both ways in a rectangle.
    dc.DrawText("X", CRect(0, 0, 200, 60), DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    const QRect ink = canvas.DarkBox();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 100, 3);
    EXPECT_NEAR(ink.center().y(), 30, 4);

    // Opaque background mode fills behind the text; transparent does not.
    CMemoryCanvas opaque(60, 30);
    opaque.DC().SelectObject(&font);
    opaque.DC().SetBkMode(OPAQUE);
    opaque.DC().SetBkColor(RGB(0, 0, 255));
    opaque.DC().TextOut(0, 0, "i");
    EXPECT_EQ(opaque.At(0, 1), QColor(0, 0, 255));
    CMemoryCanvas transparent(60, 30);
    transparent.DC().SelectObject(&font);
    transparent.DC().SetBkMode(TRANSPARENT);
    transparent.DC().TextOut(0, 0, "i");
    EXPECT_EQ(transparent.At(0, 1).alpha(), 0);
}

TEST(DCTest, TextMetricsDescribeTheSelectedFont)
{
    CFont font;
    font.CreatePixelFont(12, "Microsoft YaHei");
    CMemoryCanvas canvas(10, 10);
    canvas.DC().SelectObject(&font);
    TEXTMETRIC metrics;
    ASSERT_TRUE(canvas.DC().GetTextMetrics(&metrics));
    EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
    EXPECT_GE(metrics.tmHeight, 12);
    EXPECT_LE(metrics.tmHeight, 18);
    EXPECT_GT(metrics.tmAveCharWidth, 0);
    EXPECT_EQ(metrics.tmOverhang, 0);
    EXPECT_EQ(canvas.DC().GetDeviceCaps(LOGPIXELSY), 96);
    // String measures: the outline lies inside the measured box; more text is wider.
    const CSize measured = canvas.DC().MeasureString("第1/3页");
    const CRect outline = canvas.DC().GetTextPathBounds("第1/3页");
    EXPECT_FALSE(outline.IsRectEmpty());
    EXPECT_LE(outline.right, measured.cx + 1);
    EXPECT_LE(outline.bottom, measured.cy + 1);
    EXPECT_GE(outline.top, 0);
    EXPECT_GT(canvas.DC().MeasureString("第1/30页").cx, measured.cx);
    EXPECT_TRUE(canvas.DC().GetTextPathBounds("").IsRectEmpty());
    EXPECT_FALSE(canvas.DC().IsPrinting());
}

TEST(DCTest, ImagesDrawWholeScaledOrFromASourceRectangle)
{
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.setPixelColor(0, 0, QColor(255, 0, 0));
    picture.setPixelColor(1, 0, QColor(0, 255, 0));
    picture.setPixelColor(0, 1, QColor(0, 0, 255));
    picture.setPixelColor(1, 1, QColor(0, 0, 0, 0));
    CImage image;
    image.SetImage(picture);
    struct Case
    {
        const char* name;
        std::function<void(CDC&)> draw;
        QPoint at;
        QColor expected;
    };
    const std::vector<Case> cases = {
        {"whole at a point", [&](CDC& dc) { dc.DrawImage(image, 3, 3); }, {4, 3}, QColor(0, 255, 0)},
        {"scaled into a rectangle",
         [&](CDC& dc) { dc.DrawImage(image, CRect(0, 0, 20, 20)); },
         {2, 17},
         QColor(0, 0, 255)},
        {"source rectangle scaled",
         [&](CDC& dc) { dc.DrawImage(image, CRect(0, 0, 20, 20), CRect(1, 0, 2, 1)); },
         {10, 10},
         QColor(0, 255, 0)},
        {"transparent pixels blend",
         [&](CDC& dc) { dc.DrawImage(image, CRect(0, 0, 20, 20)); },
         {18, 18},
         QColor(9, 9, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoryCanvas canvas(20, 20);
        canvas.DC().FillSolidRect(CRect(0, 0, 20, 20), RGB(9, 9, 9));
        c.draw(canvas.DC());
        EXPECT_EQ(canvas.At(c.at.x(), c.at.y()), c.expected);
    }
    CImage empty;
    CMemoryCanvas canvas(4, 4);
    canvas.DC().DrawImage(empty, CRect(0, 0, 4, 4));
    EXPECT_EQ(canvas.At(1, 1).alpha(), 0);
}

TEST(DCTest, HollowRectanglesDrawOnlyTheirOutline)
{
    CMemoryCanvas canvas(10, 10);
    CDC& dc = canvas.DC();
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    dc.SelectObject(static_cast<const CBrush*>(nullptr));
    EXPECT_TRUE(dc.Rectangle(1, 1, 9, 9));
    EXPECT_EQ(canvas.At(1, 1), QColor(0, 0, 0));
    EXPECT_EQ(canvas.At(8, 8), QColor(0, 0, 0));
    EXPECT_EQ(canvas.At(9, 9).alpha(), 0);
    EXPECT_EQ(canvas.At(5, 5).alpha(), 0);
}

} // namespace
