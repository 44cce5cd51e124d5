#include "framework/window/ToolTipCtrl.h"

#include "framework/window/GuiApplication.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"
#include "tests/support/TempTree.h"

#include <QElapsedTimer>
#include <QImage>

namespace {

// A frame that hands its input (its children's included) to the tip.
class CRelayingFrame : public CProbeWnd
{
public:
    explicit CRelayingFrame(CToolTipCtrl& tip) : m_tip(tip) {}
    BOOL PreTranslateMessage(MSG* msg) override
    {
        m_tip.RelayEvent(*msg);
        return CProbeWnd::PreTranslateMessage(msg);
    }

private:
    CToolTipCtrl& m_tip;
};

class CToolTipCtrlTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_frame.CreateTop(100, 100, 300, 200));
        m_frame.SetFocus();
        ASSERT_TRUE(m_first.CreateChild(m_frame, 10, 10, 40, 20));
        ASSERT_TRUE(m_second.CreateChild(m_frame, 60, 10, 40, 20));
        ASSERT_TRUE(m_tip.Create());
        m_tip.AddTool(m_first, "first tool");
        m_tip.AddTool(m_second, "Change Full Screen");
        MouseMove(m_frame, ScreenPoint(m_frame, 200, 150));
    }
    void TearDown() override
    {
        m_tip.DestroyWindow();
        m_frame.DestroyWindow();
        CGuiTest::TearDown();
    }

    CToolTipCtrl m_tip;
    CRelayingFrame m_frame{m_tip};
    CProbeWnd m_first;
    CProbeWnd m_second;
};

TEST_F(CToolTipCtrlTest, ShowsAToolsTextBelowTheCursorAfterTheDelayAndHidesOffTheTools)
{
    const QPoint onSecond = ScreenPoint(m_second, 20, 10);
    QElapsedTimer resting;
    resting.start();
    MouseMove(m_second, onSecond);
    ASSERT_TRUE(PumpUntil([&] { return !m_tip.ShownText().empty(); }, 3000));
    EXPECT_GE(resting.elapsed(), CToolTipCtrl::INITIAL_DELAY_MS - 50) << "not before the cursor rested";
    EXPECT_EQ(m_tip.ShownText(), "Change Full Screen");
    CRect placed;
    m_tip.GetWindowRect(&placed);
    EXPECT_EQ(placed.left, onSecond.x());
    EXPECT_EQ(placed.top, onSecond.y() + CToolTipCtrl::BELOW_CURSOR);

    // What the screen shows: the frame, the pale background and dark text.
    PumpFor(50);
    CTempTree tree;
    const std::string path = tree.PathOf("tip.png");
    ASSERT_TRUE(CGuiApplication::SaveScreenshot(path));
    const QImage shot(QString::fromStdString(path));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixel(placed.left, placed.top), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(placed.left + 1, placed.top + 1), qRgb(0xFF, 0xFF, 0xE1));
    int ink = 0;
    for (int y = placed.top + 2; y < placed.bottom - 2; ++y)
        for (int x = placed.left + 2; x < placed.right - 2; ++x)
            ink += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(ink, 20) << "the text is drawn";

    // Onto the other tool: its own text; off every tool: hidden.
    MouseMove(m_first, ScreenPoint(m_first, 5, 5));
    EXPECT_TRUE(PumpUntil([&] { return m_tip.ShownText() == "first tool"; }, 3000));
    MouseMove(m_frame, ScreenPoint(m_frame, 200, 150));
    EXPECT_TRUE(PumpUntil([&] { return m_tip.ShownText().empty(); }));
    PumpFor(CToolTipCtrl::INITIAL_DELAY_MS + 100);
    EXPECT_TRUE(m_tip.ShownText().empty()) << "no tip away from the tools";
}

TEST_F(CToolTipCtrlTest, APressHidesTheTipUntilTheCursorLeavesTheTool)
{
    const QPoint onFirst = ScreenPoint(m_first, 5, 5);
    MouseMove(m_first, onFirst);
    ASSERT_TRUE(PumpUntil([&] { return !m_tip.ShownText().empty(); }, 3000));
    MousePress(m_first, onFirst);
    MouseRelease(m_first, onFirst);
    MouseMove(m_first, ScreenPoint(m_first, 6, 6));
    PumpFor(CToolTipCtrl::INITIAL_DELAY_MS + 200);
    EXPECT_TRUE(m_tip.ShownText().empty());

    MouseMove(m_frame, ScreenPoint(m_frame, 200, 150));
    MouseMove(m_first, onFirst);
    EXPECT_TRUE(PumpUntil([&] { return m_tip.ShownText() == "first tool"; }, 3000));
}

} // namespace
