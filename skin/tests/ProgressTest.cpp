#include "skin/CommonProgress.h"
#include "skin/tests/SkinTestSupport.h"

#include "framework/window/tests/ProbeWnd.h"
#include "markup/MarkupElement.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const BAR_FORMAT =
    "<StackPanel Width='%d' Height='%d'  Orientation='Horizontal'>\t<Rectangle Width='%d' Height='%d'>\t\t"
    "<Rectangle.Fill>\t\t\t<LinearGradientBrush StartPoint='1,0' EndPoint='1,1'>\t\t\t\t<GradientStop Color='%s' "
    "Offset='0'/>\t\t\t\t<GradientStop Color='black' Offset='10'/>\t\t\t</LinearGradientBrush>\t\t</Rectangle.Fill>"
    "\t</Rectangle>\t<Rectangle Width='%d' Height='%d'>\t\t<Rectangle.Fill>\t\t\t<LinearGradientBrush "
    "StartPoint='1,0' EndPoint='1,1'>\t\t\t\t<GradientStop Color='#eaeaea' Offset='0'/>\t\t\t\t<GradientStop "
    "Color='black' Offset='10'/>\t\t\t</LinearGradientBrush>\t\t</Rectangle.Fill>\t</Rectangle></StackPanel>";
const char* const BORDER_FORMAT = "<Border BorderThickness='1' BorderBrush='%s' Width='%d' Height='%d' Padding='%d'>";
const char* const LABEL_FORMAT =
    "<StackPanel Width='%d' Height='%d' Orientation='Horizontal' VerticalAlignment='Center'><TextBlock Width='%d' "
    "VerticalAlignment='Center' TextAlignment='%s' FontSize='%d' Foreground='%s' "
    "TextWrapping='Wrap'>%d%%</TextBlock></StackPanel>";

const char* const BAR_COLOUR = "#3E9AE8";
const char* const BORDER_COLOUR = "#FF0000";

// The bar is shaded by at most a tenth of its colour, the rest likewise.
bool IsFilled(QRgb pixel)
{
    return qRed(pixel) < 100 && qBlue(pixel) > 150;
}
bool IsBorder(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

class ProgressTest : public CSkinTest
{
protected:
    void SetUp() override
    {
        CSkinTest::SetUp();
        ASSERT_TRUE(m_owner.CreateTop(100, 100, 400, 200));
    }
    void TearDown() override
    {
        m_owner.DestroyWindow();
        CSkinTest::TearDown();
    }

    std::unique_ptr<CMarkupSpy<CCommonProgress>> Make(int width, int height, bool border = false, int padding = 0)
    {
        auto bar = std::make_unique<CMarkupSpy<CCommonProgress>>();
        EXPECT_TRUE(bar->Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + width, 10 + height), &m_owner, 0xFFFF));
        bar->SetBarColour(BAR_COLOUR);
        bar->SetBorder(border, padding, BORDER_COLOUR);
        return bar;
    }

    CProbeWnd m_owner;
};

TEST_F(ProgressTest, TheBarIsItsMarkupTextWithTheFilledWidth)
{
    struct Case
    {
        int width;
        int height;
        bool border;
        int padding;
        UINT position;
        int filled;
    };
    for (const Case& c : {Case{203, 12, false, 0, 33, 66}, Case{202, 12, true, 0, 40, 80},
                          Case{206, 14, true, 2, 50, 100}, Case{150, 10, false, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + (c.border ? " framed" : ""));
        auto bar = Make(c.width, c.height, c.border, c.padding);
        bar->SetPos(c.position);
        bar->UpdateMarkup();
        std::string expected =
            Format(BAR_FORMAT, c.width, c.height, c.filled, c.height, BAR_COLOUR, c.width - c.filled, c.height);
        if (c.border) {
            expected = Format(BORDER_FORMAT, BORDER_COLOUR, c.width, c.height, c.padding) + expected + "</Border>";
        }
        ASSERT_EQ(bar->m_texts.size(), 1u);
        EXPECT_EQ(bar->m_texts.back(), expected);
        EXPECT_NE(bar->GetMarkupElement(), nullptr);
    }
}

TEST_F(ProgressTest, APositionBeforeTheBarIsOnlyStoredAndOneAboveHundredChangesNothing)
{
    auto bar = Make(200, 12);
    bar->SetPos(30);
    EXPECT_EQ(bar->GetPos(), 30u);
    EXPECT_TRUE(bar->m_texts.empty());
    EXPECT_EQ(bar->GetMarkupElement(), nullptr);
    EXPECT_EQ(bar->GetLabel(), nullptr);

    bar->UpdateMarkup();
    const QImage drawn = Rendered(m_owner);
    EXPECT_TRUE(IsFilled(drawn.pixel(10 + 59, 16)));
    EXPECT_FALSE(IsFilled(drawn.pixel(10 + 60, 16))) << "the next UpdateMarkup draws the stored 30 %";

    bar->SetPos(101);
    EXPECT_EQ(bar->GetPos(), 30u);
    EXPECT_EQ(bar->m_texts.size(), 1u);
    EXPECT_EQ(Rendered(m_owner), drawn);
}

// The filled part ends at position x width / 100 (truncated), measured inside
// the border when there is one, whether UpdateMarkup draws it or SetPos
// changes it; at 100 % it fills exactly the inside of the border.
TEST_F(ProgressTest, TheFillEndsAtThePositionsShareOfTheWidth)
{
    struct Case
    {
        const char* name;
        int width;
        bool border;
        int padding;
        UINT position;
        bool bySetPos;
        int fillStart; // columns of the bar
        int fillEnd;
    };
    const Case cases[] = {
        {"odd width", 203, false, 0, 33, false, 0, 66},
        {"odd width, moved", 203, false, 0, 67, true, 0, 136},
        {"29 of 100 is 29", 100, false, 0, 29, true, 0, 29},
        {"full", 120, false, 0, 100, true, 0, 120},
        {"framed full, drawn", 202, true, 0, 100, false, 1, 201},
        {"framed full, moved", 202, true, 0, 100, true, 1, 201},
        {"framed and padded half", 206, true, 2, 50, true, 3, 103},
        {"framed and padded full", 206, true, 2, 100, true, 3, 203},
        {"back to a quarter", 202, true, 0, 25, true, 1, 51},
    };
    const int height = 12;
    const int y = 10 + height / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = Make(c.width, height, c.border, c.padding);
        bar->SetPos(c.bySetPos ? 80 : c.position);
        bar->UpdateMarkup();
        if (c.bySetPos) {
            bar->SetPos(c.position);
            EXPECT_EQ(bar->m_texts.size(), 1u) << "SetPos changes the tree, it builds no new one";
        }
        const QImage drawn = Rendered(m_owner);
        for (int x = c.fillStart; x < c.fillEnd; ++x) {
            ASSERT_TRUE(IsFilled(drawn.pixel(10 + x, y))) << "column " << x;
        }
        EXPECT_FALSE(IsFilled(drawn.pixel(10 + c.fillEnd, y))) << "column " << c.fillEnd;
        if (c.border) {
            EXPECT_TRUE(IsBorder(drawn.pixel(10, y)));
            EXPECT_TRUE(IsBorder(drawn.pixel(10 + c.width - 1, y)));
            EXPECT_TRUE(IsBorder(drawn.pixel(10 + c.width / 2, 10)));
        }
        // The rest is light grey, shaded like the bar.
        if (c.fillEnd < c.width - 1 - (c.border ? c.padding + 1 : 0)) {
            const QRgb rest = drawn.pixel(10 + c.width - 2 - (c.border ? c.padding + 1 : 0), y);
            EXPECT_GT(qRed(rest), 190);
            EXPECT_LT(qRed(rest), 235);
        }
        bar.reset();
    }
}

TEST_F(ProgressTest, TheFillIsShadedFromTopToBottom)
{
    auto bar = Make(200, 20);
    bar->SetPos(50);
    bar->UpdateMarkup();
    const QImage drawn = Rendered(m_owner);
    const QRgb top = drawn.pixel(10 + 20, 10);
    const QRgb bottom = drawn.pixel(10 + 20, 10 + 19);
    // The brush runs to black at offset 10, so the bar ends at 90 % of its colour.
    EXPECT_NEAR(qBlue(top), 0xE8, 3);
    EXPECT_NEAR(qBlue(bottom), 0xE8 * 0.9, 3);
    EXPECT_GT(qRed(top), qRed(bottom));
}

TEST_F(ProgressTest, TheLabelShowsThePercentage)
{
    auto bar = Make(200, 20);
    bar->SetLabel(true, "#102030", "Center", 14);
    bar->SetPos(25);
    bar->UpdateMarkup();
    CMarkupStatic* label = bar->GetLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetDlgCtrlID(), 0xFFFFu);
    EXPECT_TRUE(label->IsWindowVisible());
    CRect rect;
    label->GetClientRect(&rect);
    EXPECT_EQ(rect, CRect(0, 0, 200, 20));
    ASSERT_NE(label->GetMarkupElement(), nullptr);
    EXPECT_EQ(markup::VisualChild(label->GetMarkupElement(), 0)->PlainText(), "25%");

    // The label is the percentage's markup text: it draws exactly what that text draws.
    CMarkupStatic expected;
    ASSERT_TRUE(expected.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 40, 210, 60), &m_owner, 0xFFFF));
    expected.SetMarkupText(Format(LABEL_FORMAT, 200, 20, 200, "Center", 14, "#102030", 25));
    EXPECT_EQ(Rendered(*label), Rendered(expected));

    // SetPos repaints the label at once, with no paint cycle in between.
    bar->SetPos(60);
    EXPECT_EQ(markup::VisualChild(label->GetMarkupElement(), 0)->PlainText(), "60%");
    expected.SetMarkupText(Format(LABEL_FORMAT, 200, 20, 200, "Center", 14, "#102030", 60));
    expected.UpdateWindow();
    EXPECT_EQ(label->GetSurface(), expected.GetSurface()) << "the label is repainted with the new text";
    bar->SetPos(101);
    EXPECT_EQ(markup::VisualChild(label->GetMarkupElement(), 0)->PlainText(), "60%");

    bar->UpdateMarkup();
    EXPECT_EQ(bar->GetLabel(), label) << "made once";
    expected.DestroyWindow();
}

} // namespace
