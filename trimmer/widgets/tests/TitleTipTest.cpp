#include "trimmer/widgets/TitleTip.h"
#include "trimmer/widgets/MarkupStatic.h"
#include "trimmer/widgets/TitleTipGeometry.h"
#include "trimmer/widgets/tests/WidgetTestSupport.h"

#include "framework/window/tests/ProbeWnd.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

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
        CRect display;
    };
    STitleTipInput parentRight = Input(CRect(5, 100, 40, 130), 60);
    parentRight.parentClientLeft = 10;
    STitleTipInput lowScreen = Input(CRect(100, 100, 110, 130), 600);
    lowScreen.screenHeight = 60;
    const Case cases[] = {
        {"fits the control", Input(CRect(100, 100, 200, 130), 100), false, CRect()},
        {"one line, 3 pixels wider", Input(CRect(100, 100, 150, 130), 100), true, CRect(99, 130, 202, 148)},
        {"at most 20 average characters, wrapped", Input(CRect(100, 100, 150, 130), 300), true,
         CRect(99, 130, 239, 184)},
        {"moved left off the screen's right edge", Input(CRect(1800, 100, 1850, 130), 130), true,
         CRect(1782, 130, 1915, 148)},
        {"moved right into the parent", parentRight, true, CRect(10, 130, 73, 148)},
        {"no higher than the screen - 8", lowScreen, true, CRect(99, 130, 239, 182)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const STitleTipPlacement placement = ComputeTitleTipPlacement(c.input);
        EXPECT_EQ(placement.shown, c.shown);
        if (!c.shown) {
            continue;
        }
        EXPECT_EQ(placement.display, c.display);
        // The window: display + 60 by display + 26, at (left - 3, top - 1).
        EXPECT_EQ(placement.window,
                  CRect(c.display.left - 3, c.display.top - 1, c.display.left - 3 + c.display.Width() + 60,
                        c.display.top - 1 + c.display.Height() + 26));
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
    // The tip's parent is the control itself: the display starts at its left
    // edge rather than one pixel before it.
    EXPECT_EQ(tip.left, control.left - 3);
    EXPECT_EQ(tip.top, control.bottom - 1);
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

} // namespace
