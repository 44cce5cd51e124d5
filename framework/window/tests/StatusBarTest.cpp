#include "framework/window/StatusBar.h"

#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QImage>

namespace {

class CStatusBarTest : public CGuiTest
{
protected:
    void TearDown() override
    {
        m_bar.DestroyWindow();
        m_frame.DestroyWindow();
        CGuiTest::TearDown();
    }

    CProbeWnd m_frame;
    CStatusBar m_bar;
};

TEST_F(CStatusBarTest, SitsAtTheBottomWithTheMessagePaneTakingWhatTheIndicatorsLeave)
{
    ASSERT_TRUE(m_frame.CreateTop(50, 50, 300, 200));
    ASSERT_TRUE(m_bar.Create(&m_frame));
    m_bar.SetIndicators({"就绪", "CAP", "NUM", "SCRL"});
    EXPECT_EQ(m_bar.GetDlgCtrlID(), CStatusBar::DEFAULT_ID);
    CRect bar;
    m_bar.GetWindowRect(&bar);
    m_frame.ScreenToClient(&bar);
    EXPECT_EQ(bar, CRect(0, 200 - CStatusBar::HEIGHT, 300, 200));

    // Panes in order, none overlapping, the last ending near the right edge.
    ASSERT_EQ(m_bar.GetCount(), 4);
    int right = -1;
    for (int i = 0; i < 4; ++i) {
        const CRect pane = m_bar.GetItemRect(i);
        SCOPED_TRACE(i);
        EXPECT_FALSE(pane.IsRectEmpty());
        EXPECT_GT(pane.left, right);
        right = pane.right;
    }
    EXPECT_EQ(right, 300 - CStatusBar::PANE_GAP);
    EXPECT_GT(m_bar.GetItemRect(0).Width(), 150) << "the message pane takes the rest";
    EXPECT_GT(m_bar.GetItemRect(3).Width(), m_bar.GetItemRect(1).Width()) << "SCRL is wider than CAP";
    EXPECT_TRUE(m_bar.GetItemRect(4).IsRectEmpty());

    // The bar follows a resized frame.
    m_frame.MoveWindow(50, 50, 400, 250);
    m_bar.Reposition();
    m_bar.GetWindowRect(&bar);
    m_frame.ScreenToClient(&bar);
    EXPECT_EQ(bar, CRect(0, 250 - CStatusBar::HEIGHT, 400, 250));

    // A pane's text is drawn in it.
    EXPECT_TRUE(m_bar.SetPaneText(0, "托盘"));
    EXPECT_FALSE(m_bar.SetPaneText(9, "x"));
    EXPECT_EQ(m_bar.GetPaneText(0), "托盘");
    m_bar.UpdateWindow();
    const QImage surface = m_bar.GetSurface().convertToFormat(QImage::Format_RGB32);
    const CRect message = m_bar.GetItemRect(0);
    int ink = 0;
    for (int y = message.top + 2; y < message.bottom - 2; ++y)
        for (int x = message.left + 2; x < message.left + 40; ++x)
            ink += qGray(surface.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(ink, 10);
}

} // namespace
