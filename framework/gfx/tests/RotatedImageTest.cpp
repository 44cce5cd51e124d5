#include "framework/gfx/RotatedImage.h"

#include "framework/gfx/Bitmap.h"
#include "framework/gfx/DC.h"
#include "framework/gfx/Image.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// A 40 x 40 memory DC with a 20 x 20 picture, left half red and right half
// blue, drawn turned into (10, 10, 30, 30).
class RotatedImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QImage picture(20, 20, QImage::Format_ARGB32);
        picture.fill(QColor(0, 0, 255));
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 10; ++x)
                picture.setPixelColor(x, y, QColor(255, 0, 0));
        }
        m_image.SetImage(picture);
    }

    QImage Draw(double degrees)
    {
        CBitmap bitmap;
        bitmap.CreateBitmap(40, 40);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
        CRotatedImage::Draw(dc, m_image, CRect(10, 10, 30, 30), degrees);
        return bitmap.Image().copy();
    }

    CImage m_image;
};

TEST_F(RotatedImageTest, TurnsClockwiseAboutTheCentre)
{
    struct Case
    {
        double degrees;
        QPoint red;
        QPoint blue;
    };
    for (const Case& c : {Case{0, {3, 10}, {16, 10}}, Case{90, {10, 3}, {10, 16}}, Case{180, {16, 10}, {3, 10}},
                          Case{270, {10, 16}, {10, 3}}}) {
        SCOPED_TRACE(c.degrees);
        const QImage drawn = Draw(c.degrees);
        EXPECT_EQ(drawn.pixelColor(QPoint(10, 10) + c.red), QColor(255, 0, 0));
        EXPECT_EQ(drawn.pixelColor(QPoint(10, 10) + c.blue), QColor(0, 0, 255));
    }
}

TEST_F(RotatedImageTest, WhatTheTurnMovesOutsideTheRectangleIsCutOff)
{
    // Turned by 45 degrees the corners would reach 4 pixels beyond each side.
    const QImage drawn = Draw(45);
    EXPECT_EQ(drawn.pixelColor(7, 20).alpha(), 0);
    EXPECT_EQ(drawn.pixelColor(20, 7).alpha(), 0);
    EXPECT_EQ(drawn.pixelColor(32, 20).alpha(), 0);
    EXPECT_EQ(drawn.pixelColor(20, 20).alpha(), 255);
    // The rectangle's own corners are left empty by the turned picture.
    EXPECT_EQ(drawn.pixelColor(10, 10).alpha(), 0);
}

// Scaled down to whole pixels per block, a two-colour code keeps exactly its
// two colours: no blended pixel appears at the blocks' edges.
TEST(ImageScaleTest, NearestScalingKeepsBlocksSharp)
{
    QImage blocks(8, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            blocks.setPixel(x, y, ((x / 2 + y / 2) % 2 == 0) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    CImage image;
    image.SetImage(blocks);
    const CImage scaled = image.ScaledNearest(4, 4);
    ASSERT_EQ(scaled.GetWidth(), 4);
    ASSERT_EQ(scaled.GetHeight(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(scaled.Image().pixel(x, y), ((x + y) % 2 == 0) ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                << x << "," << y;
    EXPECT_TRUE(CImage().ScaledNearest(4, 4).IsNull());
}

} // namespace
