#include "framework/window/HoverTip.h"
#include "framework/window/InputRouter.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QApplicationStateChangeEvent>
#include <QCoreApplication>

#include <functional>
#include <vector>

namespace {

class CPaintCountingTip : public CHoverTip
{
public:
    int paints = 0;

protected:
    void OnPaint() override
    {
        CPaintDC dc(this);
        ++paints;
    }
};

class CHoverTipTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_frame.CreateTop(100, 100, 300, 200));
        m_frame.SetFocus();
        ASSERT_TRUE(m_tip.CreateTip());
        // The cursor rests on a 40x20 control at (20, 20) of the frame.
        m_control = CRect(ScreenPoint(m_frame, 20, 20).x(), ScreenPoint(m_frame, 20, 20).y(),
                          ScreenPoint(m_frame, 60, 40).x(), ScreenPoint(m_frame, 60, 40).y());
        MouseMove(m_frame, ScreenPoint(m_frame, 30, 30));
    }
    void TearDown() override
    {
        m_tip.DestroyWindow();
        m_frame.DestroyWindow();
        CGuiTest::TearDown();
    }
    bool Show()
    {
        m_tip.SetHoverRect(m_control);
        m_tip.ShowAt(CRect(m_control.left, m_control.bottom, m_control.left + 80, m_control.bottom + 30));
        return PumpUntil([&] { return m_tip.IsWindowVisible() && m_tip.paints > 0; });
    }

    CProbeWnd m_frame{{WM_KEYDOWN, WM_LBUTTONDOWN, WM_ACTIVATE}};
    CPaintCountingTip m_tip;
    CRect m_control;
};

TEST_F(CHoverTipTest, ShowsWhereToldWithoutTakingTheFocusOrTheInput)
{
    ASSERT_TRUE(Show());
    CRect placed;
    m_tip.GetWindowRect(&placed);
    EXPECT_EQ(placed, CRect(m_control.left, m_control.bottom, m_control.left + 80, m_control.bottom + 30));
    EXPECT_EQ(CWnd::GetFocus(), &m_frame) << "the focus stays where it was";
    const DWORD exStyle = m_tip.GetExStyle();
    for (const DWORD style : {WS_EX_TOOLWINDOW, WS_EX_TOPMOST, WS_EX_NOACTIVATE, WS_EX_TRANSPARENT}) {
        EXPECT_EQ(exStyle & style, style) << std::hex << style;
    }
    // A press on the tip's place goes to the frame beneath it.
    m_frame.Clear();
    const QPoint onTip(placed.left + 5, placed.top + 5);
    MousePress(m_frame, onTip);
    MouseRelease(m_frame, onTip);
    EXPECT_EQ(m_frame.Count(WM_LBUTTONDOWN), 1);
}

TEST_F(CHoverTipTest, HidesOnKeysButtonsDeactivationAndWhenTheCursorLeaves)
{
    struct Case
    {
        const char* name;
        std::function<void()> input;
    };
    const std::vector<Case> cases = {
        {"a key press",
         [&] {
             SKeyInput key;
             key.action = EKeyAction::Press;
             key.virtualKey = 'A';
             key.text = U"a";
             CInputRouter::Instance().HandleKey(m_frame.m_hWnd, key);
         }},
        {"a button press",
         [&] {
             MousePress(m_frame, ScreenPoint(m_frame, 30, 30));
             MouseRelease(m_frame, ScreenPoint(m_frame, 30, 30));
         }},
        {"the program loses the activation",
         [] {
             QApplicationStateChangeEvent event(Qt::ApplicationInactive);
             QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
         }},
        {"the cursor leaves the hover rectangle (found by the poll)",
         [&] { MouseMove(m_frame, ScreenPoint(m_frame, 250, 150)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseMove(m_frame, ScreenPoint(m_frame, 30, 30));
        ASSERT_TRUE(Show());
        PumpFor(150);
        EXPECT_TRUE(m_tip.IsWindowVisible()) << "stays while the cursor rests on the control";
        m_frame.Clear();
        c.input();
        EXPECT_TRUE(PumpUntil([&] { return !m_tip.IsWindowVisible(); }));
    }
}

} // namespace
