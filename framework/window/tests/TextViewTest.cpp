#include "framework/window/TextView.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QImage>

#include <string>

namespace {

constexpr COLORREF BACK = RGB(0xE7, 0xF0, 0xF1);
constexpr int VIEW_W = 300;
constexpr int VIEW_H = 200;

class CTextViewTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateTop(50, 50, 400, 300));
        ASSERT_TRUE(
            m_view.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(10, 10, 10 + VIEW_W, 10 + VIEW_H), &m_parent, 5));
        m_view.SetBackgroundColor(BACK);
        m_view.SetTextColor(RGB(0x38, 0x40, 0x46));
    }
    void TearDown() override
    {
        m_view.DestroyWindow();
        m_parent.DestroyWindow();
        CGuiTest::TearDown();
    }
    static std::string ManyLines(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += "line " + std::to_string(i) + "\n";
        }
        return text;
    }
    CProbeWnd m_parent;
    CTextView m_view;
};

TEST_F(CTextViewTest, RunsArePlainTextWithTheirOwnSizes)
{
    m_view.SetRuns({{"Title 2.0\n", 30}, {"<b>not bold</b> &amp;\nsecond", 18}});

    const std::vector<STextViewLine> lines = m_view.GetLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Title 2.0");
    EXPECT_EQ(lines[1].text, "<b>not bold</b> &amp;") << "nothing is read as markup or entities";
    EXPECT_EQ(lines[2].text, "second");
    EXPECT_GT(lines[0].height, lines[1].height) << "the 30-px run makes a taller line than the 18-px one";
    EXPECT_EQ(lines[2].top, lines[1].top + lines[1].height);
    EXPECT_EQ(m_view.GetText(), "Title 2.0\n<b>not bold</b> &amp;\nsecond");
}

TEST_F(CTextViewTest, TextWrapsInsideTheInnerMargins)
{
    constexpr int LEFT = 60;
    constexpr int RIGHT = 50;
    constexpr int TOP = 30;
    m_view.SetMargins(LEFT, TOP, RIGHT, 10);
    m_view.SetRuns({{"wrap these many words across several lines of the view 更新日志更新日志更新日志更新日志", 18}});
    ASSERT_GE(m_view.GetLines().size(), 3u) << "a 190-px wide text column wraps the sentence";

    const QImage image = m_view.RenderWindow();
    const int clientW = VIEW_W - GetSystemMetrics(SM_CXVSCROLL);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < clientW; ++x) {
            if (image.pixel(x, y) == QColor(0xE7, 0xF0, 0xF1).rgb()) {
                continue;
            }
            ASSERT_TRUE(x >= LEFT && x < clientW - RIGHT && y >= TOP) << "ink at " << x << "," << y;
            ++inked;
        }
    }
    EXPECT_GT(inked, 200);
}

TEST_F(CTextViewTest, WheelScrollBarAndNewTextMoveTheView)
{
    m_view.SetRuns({{ManyLines(40), 18}});
    const int content = m_view.GetContentHeight();
    ASSERT_GT(content, VIEW_H * 2);

    m_view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(m_view.GetScrollPos(SB_VERT), 3 * CTextView::WHEEL_LINE_PX);
    m_view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA * 5), 0);
    EXPECT_EQ(m_view.GetScrollPos(SB_VERT), 0) << "never above the start";

    // A click on the bar below the thumb pages down by the view's height.
    const int barX = VIEW_W - GetSystemMetrics(SM_CXVSCROLL) + 5;
    MousePress(m_view, ScreenPoint(m_view, barX, VIEW_H - 5));
    MouseRelease(m_view, ScreenPoint(m_view, barX, VIEW_H - 5));
    EXPECT_EQ(m_view.GetScrollPos(SB_VERT), VIEW_H);

    // Dragging the thumb to the bottom shows the end of the text.
    m_view.ScrollToTop();
    MousePress(m_view, ScreenPoint(m_view, barX, 3));
    MouseMove(m_view, ScreenPoint(m_view, barX, VIEW_H + 50), Qt::LeftButton);
    MouseRelease(m_view, ScreenPoint(m_view, barX, VIEW_H + 50));
    EXPECT_EQ(m_view.GetScrollPos(SB_VERT), content - VIEW_H);
    SCROLLINFO info;
    ASSERT_TRUE(m_view.GetScrollInfo(SB_VERT, &info));
    EXPECT_EQ(static_cast<int>(info.nPage), VIEW_H);

    m_view.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(m_view.GetScrollPos(SB_VERT), 0);
    m_view.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    m_view.SetRuns({{"short", 18}});
    EXPECT_EQ(m_view.GetScrollPos(SB_VERT), 0) << "new text starts at its top";
    m_view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(m_view.GetScrollPos(SB_VERT), 0) << "a text that fits does not scroll";
}

} // namespace
