#include "trimmer/widgets/TitleTip.h"
#include "trimmer/widgets/MarkupStatic.h"
#include "trimmer/widgets/TitleTipGeometry.h"
#include "trimmer/widgets/tests/WidgetTestSupport.h"

#include "framework/window/tests/ProbeWnd.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using trimmer::ComputeTitleTipPlacement;
using trimmer::STitleTipInput;
using trimmer::STitleTipPlacement;

// Lines of 18 pixels; the text needs textWidth pixels on one line.
STitleTipInput Input(const CRect& control, int textWidth)
{
    STitleTipInput input;
    input.control = control;
    input.textWidth = textWidth;
    input.textHeight = 18;
    input.averageCharWidth = 7;
    input.screenWidth = 1920;
    input.screenHeight = 1080;
    input.parentClientLeft = 0;
    input.wrappedHeight = [textWidth](int width) { return 18 * ((textWidth + width - 1) / width); };
    return input;
}

TEST(TitleTipGeometryTest, TheTipShowsOnlyForAWideTextBelowItsControlAndOnTheScreen)
{
    struct Case
    {
        const char* name;
        STitleTipInput input;
        bool shown;
        CRect window;
    };
    STitleTipInput parentRight = Input(CRect(5, 100, 40, 130), 60);
    parentRight.parentClientLeft = 10;
    STitleTipInput lowScreen = Input(CRect(100, 100, 110, 130), 600);
    lowScreen.screenHeight = 60;
    // The bubble adds 6 + 6 pixels of width and 6 (pointer) + 4 + 4 of height.
    const Case cases[] = {
        {"fits the control", Input(CRect(100, 100, 200, 130), 100), false, CRect()},
        {"one line, 3 pixels wider", Input(CRect(100, 100, 150, 130), 100), true, CRect(99, 130, 214, 162)},
        {"a short text keeps the pointer's width", Input(CRect(100, 100, 110, 130), 16), true,
         CRect(99, 130, 139, 162)},
        {"at most 20 average characters, wrapped", Input(CRect(100, 100, 150, 130), 300), true,
         CRect(99, 130, 251, 198)},
        {"moved left off the screen's right edge", Input(CRect(1800, 100, 1850, 130), 130), true,
         CRect(1767, 130, 1912, 162)},
        {"moved right into the parent", parentRight, true, CRect(10, 130, 85, 162)},
        {"no higher than the screen - 8", lowScreen, true, CRect(99, 130, 251, 182)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const STitleTipPlacement placement = ComputeTitleTipPlacement(c.input);
        EXPECT_EQ(placement.shown, c.shown);
        if (!c.shown) {
            continue;
        }
        EXPECT_EQ(placement.window, c.window);
        // The text inside the margins, below the pointer.
        EXPECT_EQ(placement.display,
                  CRect(c.window.left + 6, c.window.top + 10, c.window.right - 6, c.window.bottom - 4));
    }
}

class TitleTipTest : public CWidgetTest
{
protected:
    void SetUp() override
    {
        CWidgetTest::SetUp();
        ASSERT_TRUE(m_frame.CreateTop(100, 100, 400, 300));
        m_static.SetExeFolder(Folder());
        ASSERT_TRUE(m_static.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(50, 40, 80, 70), &m_frame, 0xFFFF));
        m_frame.SetFocus();
        if (QWidget* widget = m_frame.GetWidget()) {
            widget->activateWindow();
        }
    }
    void TearDown() override
    {
        m_static.DestroyWindow();
        m_frame.DestroyWindow();
        CWidgetTest::TearDown();
    }

    bool TipVisible() const { return m_static.GetTitleTip() != nullptr && m_static.GetTitleTip()->IsWindowVisible(); }
    // Moves away from the control (its leave notification) and onto it again.
    bool Hover(int x)
    {
        MouseMove(m_frame, ScreenPoint(m_frame, 300, 250));
        PumpFor(50);
        MouseMove(m_frame, ScreenPoint(m_static, x, 10));
        return PumpUntil([&] { return TipVisible(); }, 2000);
    }

    CProbeWnd m_frame{{WM_KEYDOWN}};
    trimmer::CMarkupStatic m_static;
};

TEST_F(TitleTipTest, AHintThatFitsShowsNoTip)
{
    m_static.SetHintText("撤");
    MouseMove(m_frame, ScreenPoint(m_static, 10, 10));
    PumpFor(300);
    EXPECT_FALSE(TipVisible());
}

TEST_F(TitleTipTest, AWideHintShowsBelowTheControlAndHidesOnKeysButtonsAndLeaving)
{
    m_static.SetHintText("有课程尚未保存，确认退出?");
    ASSERT_NE(CWnd::GetFocus(), nullptr);
    ASSERT_TRUE(Hover(10));
    CRect control;
    m_static.GetWindowRect(&control);
    CRect tip;
    m_static.GetTitleTip()->GetWindowRect(&tip);
    // The tip's parent is the control itself: the bubble starts at its left
    // edge rather than one pixel before it, right below it.
    EXPECT_EQ(tip.left, control.left);
    EXPECT_EQ(tip.top, control.bottom);
    EXPECT_EQ(m_static.GetTitleTip()->Text(), " 有课程尚未保存，确认退出? ");

    // A key hides it and still reaches the window with the focus.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(m_frame.GetWidget(), &key);
    EXPECT_TRUE(PumpUntil([&] { return !TipVisible(); }));
    EXPECT_EQ(m_frame.Count(WM_KEYDOWN), 1);

    ASSERT_TRUE(Hover(12)) << "shown again after the cursor came back";
    MousePress(m_frame, ScreenPoint(m_frame, 5, 5));
    MouseRelease(m_frame, ScreenPoint(m_frame, 5, 5));
    EXPECT_TRUE(PumpUntil([&] { return !TipVisible(); }));

    ASSERT_TRUE(Hover(16));
    MouseMove(m_frame, ScreenPoint(m_frame, 300, 250));
    EXPECT_TRUE(PumpUntil([&] { return !TipVisible(); }));
}

// The bubble as the program draws it (the program folder's picture), read
// back from the tip's surface: for each hint, the tip is the size of its text
// and margins, framed on every side, not a white box reaching past the text.
class TitleTipPictureTest : public TitleTipTest
{
protected:
    void SetUp() override
    {
        TitleTipTest::SetUp();
        m_static.SetExeFolder(TAVRO_BIN_DIR);
    }
};

bool IsWhite(QRgb c)
{
    return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245;
}
bool IsFrame(QRgb c)
{
    return !IsWhite(c) && qRed(c) > 190 && qGreen(c) > 190 && qBlue(c) > 190 && qAlpha(c) == 255;
}
bool IsInk(QRgb c)
{
    return qRed(c) < 180 && qGreen(c) < 180 && qBlue(c) < 180 && qAlpha(c) == 255;
}

TEST_F(TitleTipPictureTest, TheBubbleFitsItsTextAndIsFramedOnEverySide)
{
    struct Case
    {
        const char* hint;
        int lines;
    };
    const Case cases[] = {{"标记终点", 1}, {"裁剪", 1}, {"有课程尚未保存，确认退出? 有课程尚未保存，确认退出?", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        m_static.SetHintText(c.hint);
        ASSERT_TRUE(Hover(10));
        trimmer::CTitleTip& tip = *m_static.GetTitleTip();
        PumpFor(50);
        const QImage surface = tip.GetSurface();
        ASSERT_FALSE(surface.isNull());
        const int w = surface.width();
        const int h = surface.height();

        // Where the text's ink is.
        int left = w, right = -1, top = h, bottom = -1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (IsInk(surface.pixel(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        ASSERT_GE(right, left) << "no text drawn";
        // Only the margins (and the centring of the last pixels) around the
        // text; a line is at most about 20 pixels high.
        const int lineMax = 22;
        EXPECT_LE(left, trimmer::TIP_MARGIN_X + 8);
        EXPECT_LE(w - 1 - right, trimmer::TIP_MARGIN_X + 8);
        EXPECT_GE(top, trimmer::TIP_POINTER_HEIGHT);
        EXPECT_LE(h, c.lines * lineMax + trimmer::TIP_POINTER_HEIGHT + 2 * trimmer::TIP_MARGIN_Y);
        EXPECT_LE(h - 1 - bottom, trimmer::TIP_MARGIN_Y + 8);
        EXPECT_GT(bottom - top + 1, (c.lines - 1) * 12) << "the text is not wrapped into its lines";

        // Framed on the left, right and bottom edges, white inside.
        for (const QPoint& edge :
             {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1), QPoint(w - 1, h - 2), QPoint(1, h - 1)}) {
            EXPECT_TRUE(IsFrame(surface.pixel(edge)))
                << "edge (" << edge.x() << ", " << edge.y() << ") is " << std::hex << surface.pixel(edge);
        }
        EXPECT_TRUE(IsWhite(surface.pixel(2, h - 3)));
        EXPECT_TRUE(IsWhite(surface.pixel(w - 3, trimmer::TIP_POINTER_HEIGHT + 2)));
        // The pointer above the frame, 20 pixels from the left: white inside,
        // nothing of the bubble beside it.
        EXPECT_TRUE(IsWhite(surface.pixel(20, 4)));
        EXPECT_FALSE(IsWhite(surface.pixel(4, 3)));
        EXPECT_FALSE(IsWhite(surface.pixel(w - 4, 3)));
        tip.Hide();
        PumpFor(50);
    }
}

} // namespace
