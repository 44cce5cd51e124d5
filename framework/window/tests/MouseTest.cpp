#include "framework/window/Button.h"
#include "framework/window/HorizontalWheel.h"
#include "framework/window/InputRouter.h"
#include "framework/window/MovingMessage.h"
#include "framework/window/Static.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWheelEvent>
#include <QWidget>

namespace {

class CMouseTest : public CGuiTest
{
protected:
    // A top-level window at (100, 100) with two children side by side.
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_top.CreateTop(100, 100, 300, 200));
        ASSERT_TRUE(m_left.CreateChild(m_top, 10, 10, 100, 30, 1));
        ASSERT_TRUE(m_right.CreateChild(m_top, 200, 10, 90, 30, 2));
    }
    void TearDown() override
    {
        m_right.DestroyWindow();
        m_left.DestroyWindow();
        m_top.DestroyWindow();
        CGuiTest::TearDown();
    }

    CProbeWnd m_top{{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_MOUSELEAVE, WM_MOUSEHOVER, WM_NCMOUSEMOVE}};
    CProbeWnd m_left{{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_CAPTURECHANGED}};
    CProbeWnd m_right{{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE}};
};

TEST_F(CMouseTest, AButtonUpGoesToTheWindowUnderTheCursorUnlessCaptured)
{
    struct Case
    {
        const char* name;
        bool captureOnDown;
        QPoint releaseAt; // screen
        int leftUps;
        int rightUps;
        int topUps;
    };
    const std::vector<Case> cases = {
        {"release over the sibling", false, {100 + 240, 100 + 20}, 0, 1, 0},
        {"release over the parent", false, {100 + 150, 100 + 150}, 0, 0, 1},
        {"release outside every window", false, {700, 550}, 0, 0, 0},
        {"captured: release over the sibling", true, {100 + 240, 100 + 20}, 1, 0, 0},
        {"captured: release outside every window", true, {700, 550}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_top.Clear();
        m_left.Clear();
        m_right.Clear();
        m_left.m_handler = [&c](CProbeWnd& self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_LBUTTONDOWN && c.captureOnDown) {
                self.SetCapture();
            }
            if (message == WM_LBUTTONUP && CWnd::GetCapture() == &self) {
                CWnd::ReleaseCapture();
            }
            return std::nullopt;
        };
        const QPoint press = ScreenPoint(m_left, 50, 15);
        // Qt keeps delivering to the pressed window; the layer routes by position.
        MousePress(m_left, press);
        MouseMove(m_left, c.releaseAt, Qt::LeftButton);
        MouseRelease(m_left, c.releaseAt);
        EXPECT_EQ(m_left.Count(WM_LBUTTONDOWN), 1);
        EXPECT_EQ(m_left.Count(WM_LBUTTONUP), c.leftUps);
        EXPECT_EQ(m_right.Count(WM_LBUTTONUP), c.rightUps);
        EXPECT_EQ(m_top.Count(WM_LBUTTONUP), c.topUps);
        if (c.captureOnDown) {
            // Captured messages carry the capturing window's client coordinates.
            const auto up = m_left.Last(WM_LBUTTONUP);
            ASSERT_TRUE(up.has_value());
            EXPECT_EQ(GET_X_LPARAM(up->lParam), c.releaseAt.x() - (100 + 10));
            EXPECT_EQ(CWnd::GetCapture(), nullptr);
        }
    }
}

TEST_F(CMouseTest, AStandardButtonClicksOnlyWhenReleasedOverIt)
{
    CProbeWnd parent({WM_COMMAND});
    ASSERT_TRUE(parent.CreateTop(400, 300, 200, 100));
    CButton button;
    ASSERT_TRUE(button.Create("OK", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), &parent, IDOK));
    const QPoint on = ScreenPoint(button, 40, 15);
    const QPoint off = ScreenPoint(parent, 150, 80);
    MousePress(button, on);
    MouseMove(button, off, Qt::LeftButton);
    MouseRelease(button, off);
    EXPECT_EQ(parent.Count(WM_COMMAND), 0);
    MousePress(button, on);
    MouseRelease(button, on);
    ASSERT_EQ(parent.Count(WM_COMMAND), 1);
    EXPECT_EQ(LOWORD(parent.Last(WM_COMMAND)->wParam), IDOK);
    button.DestroyWindow();
}

TEST_F(CMouseTest, LeaveArrivesWhenTheCursorMovesOntoAChildOrOutOfTheClientArea)
{
    CProbeWnd framed({WM_MOUSELEAVE, WM_NCMOUSEMOVE});
    ASSERT_TRUE(framed.CreateTop(450, 100, 120, 100, WS_POPUP | WS_VISIBLE | WS_VSCROLL));
    struct Case
    {
        const char* name;
        CProbeWnd* window;
        QPoint start;
        QPoint to;
        int leaves;
    };
    const std::vector<Case> cases = {
        {"onto a child", &m_top, {100 + 150, 100 + 100}, {100 + 50, 100 + 20}, 1},
        {"within the client area", &m_top, {100 + 150, 100 + 100}, {100 + 160, 100 + 150}, 0},
        {"into the non-client strip", &framed, {450 + 20, 100 + 50}, {450 + 110, 100 + 50}, 1},
        {"out of every window", &m_top, {100 + 150, 100 + 100}, {750, 580}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProbeWnd& wnd = *c.window;
        wnd.m_handler = [](CProbeWnd& self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_MOUSEMOVE) {
                TRACKMOUSEEVENT track;
                track.dwFlags = TME_LEAVE;
                track.hwndTrack = self.m_hWnd;
                EXPECT_TRUE(TrackMouseEvent(&track));
            }
            return std::nullopt;
        };
        MouseMove(wnd, c.start);
        PumpFor(10);
        wnd.Clear();
        MouseMove(wnd, c.to);
        PumpUntil([&] { return wnd.Count(WM_MOUSELEAVE) > 0; }, 150);
        EXPECT_EQ(wnd.Count(WM_MOUSELEAVE), c.leaves);
        wnd.m_handler = nullptr;
        MouseMove(wnd, {790, 590});
        PumpFor(10);
    }
}

TEST_F(CMouseTest, HoverComesAfterTheHoverTimeInsideTheHoverRectangle)
{
    struct Case
    {
        const char* name;
        int nudgePx; // moved this far 200 ms after the start
        int earliestMs;
    };
    // Never early: the clock starts before the move that starts the wait.
    for (const Case& c : {Case{"resting", 0, 400}, Case{"a 1-px nudge stays inside", 1, 400},
                          Case{"a 5-px move starts over", 5, 600}}) {
        SCOPED_TRACE(c.name);
        bool requested = false;
        m_top.m_handler = [&requested](CProbeWnd& self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_MOUSEMOVE && !requested) {
                requested = true;
                TRACKMOUSEEVENT track;
                track.dwFlags = TME_HOVER | TME_LEAVE;
                track.hwndTrack = self.m_hWnd;
                track.dwHoverTime = HOVER_DEFAULT;
                TrackMouseEvent(&track);
            }
            return std::nullopt;
        };
        m_top.Clear();
        const QPoint start(100 + 150, 100 + 120);
        QElapsedTimer clock;
        clock.start();
        MouseMove(m_top, start);
        PumpUntil([&] { return m_top.Count(WM_MOUSEHOVER) > 0 || clock.elapsed() >= 200; }, 400);
        MouseMove(m_top, start + QPoint(c.nudgePx, 0));
        ASSERT_TRUE(PumpUntil([&] { return m_top.Count(WM_MOUSEHOVER) > 0; }, 3000));
        EXPECT_GE(clock.elapsed(), c.earliestMs);
        PumpFor(450);
        EXPECT_EQ(m_top.Count(WM_MOUSEHOVER), 1) << "hover tracking is one-shot";
        const auto hover = m_top.Last(WM_MOUSEHOVER);
        EXPECT_EQ(GET_X_LPARAM(hover->lParam), 150 + c.nudgePx);
        m_top.m_handler = nullptr;
        MouseMove(m_top, {790, 590});
        PumpFor(10);
    }
}

// A window whose client area ends 8 pixels before its right edge, like the
// paged list whose image scroll bar lives in that strip.
class CStripWindow : public CProbeWnd
{
public:
    CStripWindow() : CProbeWnd({WM_MOUSEMOVE, WM_NCMOUSEMOVE, WM_LBUTTONDOWN, WM_NCLBUTTONDOWN}) {}
    bool m_stripIsClient = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCCALCSIZE) {
            auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            params->rgrc[0].right -= 8;
            return 0;
        }
        if (message == WM_NCHITTEST && m_stripIsClient) {
            const LRESULT hit = CProbeWnd::WindowProc(message, wParam, lParam);
            return hit == HTNOWHERE ? HTCLIENT : hit;
        }
        return CProbeWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(CMouseTest, TheHitTestDecidesBetweenClientAndNonClientMessages)
{
    for (const bool stripIsClient : {false, true}) {
        SCOPED_TRACE(stripIsClient ? "strip turned into client" : "default hit test");
        CStripWindow wnd;
        wnd.m_stripIsClient = stripIsClient;
        ASSERT_TRUE(wnd.CreateTop(450, 350, 100, 60));
        CRect client;
        wnd.GetClientRect(&client);
        EXPECT_EQ(client.Width(), 92);
        const QPoint strip(450 + 96, 350 + 30);
        MouseMove(wnd, strip);
        MousePress(wnd, strip);
        MouseRelease(wnd, strip);
        if (stripIsClient) {
            ASSERT_EQ(wnd.Count(WM_LBUTTONDOWN), 1);
            EXPECT_EQ(GET_X_LPARAM(wnd.Last(WM_LBUTTONDOWN)->lParam), 96) << "x lies past the client width";
            EXPECT_EQ(wnd.Count(WM_NCMOUSEMOVE), 0);
        } else {
            ASSERT_EQ(wnd.Count(WM_NCLBUTTONDOWN), 1);
            EXPECT_EQ(static_cast<LRESULT>(wnd.Last(WM_NCLBUTTONDOWN)->wParam), HTNOWHERE);
            EXPECT_EQ(GET_X_LPARAM(wnd.Last(WM_NCLBUTTONDOWN)->lParam), strip.x()) << "screen coordinates";
            EXPECT_EQ(wnd.Count(WM_NCMOUSEMOVE), 1);
            EXPECT_EQ(wnd.Count(WM_LBUTTONDOWN), 0);
        }
    }
}

TEST_F(CMouseTest, CaptureRoutesEveryMouseMessageToItsWindow)
{
    m_left.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &m_left);
    MouseMove(m_top, ScreenPoint(m_right, 10, 10));
    EXPECT_EQ(m_right.Count(WM_MOUSEMOVE), 0);
    ASSERT_EQ(m_left.Count(WM_MOUSEMOVE), 1);
    EXPECT_EQ(GET_X_LPARAM(m_left.Last(WM_MOUSEMOVE)->lParam), 200 + 10 - 10);
    m_right.SetCapture();
    EXPECT_EQ(m_left.Count(WM_CAPTURECHANGED), 1);
    CWnd::ReleaseCapture();
    MouseMove(m_top, ScreenPoint(m_left, 10, 10));
    EXPECT_EQ(m_left.Count(WM_MOUSEMOVE), 2);
}

TEST_F(CMouseTest, TheCaptionDragsTheWindowAndTransparentStaticsLetItThrough)
{
    struct Case
    {
        const char* name;
        DWORD staticStyle; // a static covering the caption strip; 0 = none
        QPoint press;      // client point
        bool moves;
    };
    const std::vector<Case> cases = {
        {"caption strip", 0, {50, 20}, true},
        {"body", 0, {50, 100}, false},
        {"under a plain static", WS_CHILD | WS_VISIBLE, {50, 20}, true},
        {"under a notifying static", WS_CHILD | WS_VISIBLE | SS_NOTIFY, {50, 20}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProbeWnd box({WM_LBUTTONDOWN, WM_NCLBUTTONDOWN});
        box.m_handler = [](CProbeWnd& self, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (message != WM_NCHITTEST) {
                return std::nullopt;
            }
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            self.ScreenToClient(&point);
            if (CRect(0, 0, 200, 40).PtInRect(point)) {
                return HTCAPTION;
            }
            return std::nullopt;
        };
        ASSERT_TRUE(box.CreateTop(420, 300, 200, 150));
        CStatic cover;
        if (c.staticStyle != 0) {
            ASSERT_TRUE(cover.Create("", c.staticStyle, CRect(0, 0, 200, 150), &box));
        }
        const QPoint start = ScreenPoint(box, c.press.x(), c.press.y());
        CWnd& receiver = c.staticStyle != 0 ? static_cast<CWnd&>(cover) : box;
        MousePress(receiver, start);
        MouseMove(receiver, start + QPoint(15, 5), Qt::LeftButton);
        MouseMove(receiver, start + QPoint(30, 12), Qt::LeftButton);
        MouseRelease(receiver, start + QPoint(30, 12));
        CRect window;
        box.GetWindowRect(&window);
        EXPECT_EQ(window.TopLeft(), c.moves ? CPoint(450, 312) : CPoint(420, 300));
        EXPECT_EQ(box.Count(WM_NCLBUTTONDOWN), c.moves ? 1 : 0);
        EXPECT_EQ(box.Count(WM_LBUTTONDOWN), c.press.y() >= 40 ? 1 : 0);
        cover.DestroyWindow();
    }
}

// WM_MOVING comes before every step of a caption drag and may change where
// the window goes; WM_MOVE follows with the place it went to.
TEST_F(CMouseTest, ACaptionDragAsksWmMovingBeforeEachMove)
{
    CProbeWnd box({WM_MOVING, WM_MOVE});
    box.m_handler = [](CProbeWnd& self, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_NCHITTEST) {
            return HTCAPTION;
        }
        if (message == WM_MOVING) {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (rect->left < 0) {
                rect->right -= rect->left;
                rect->left = 0;
            }
            return TRUE;
        }
        (void)self;
        return std::nullopt;
    };
    ASSERT_TRUE(box.CreateTop(40, 100, 100, 50));
    const QPoint start = ScreenPoint(box, 20, 20);
    MousePress(box, start);
    CRect window;
    for (const int dx : {-20, -40, -60, -80}) {
        MouseMove(box, start + QPoint(dx, 0), Qt::LeftButton);
        box.GetWindowRect(&window);
        EXPECT_EQ(window, CRect(std::max(0, 40 + dx), 100, std::max(0, 40 + dx) + 100, 150)) << dx;
    }
    MouseRelease(box, start + QPoint(-80, 0));
    EXPECT_EQ(box.Count(WM_MOVING), 4);
    ASSERT_TRUE(box.Last(WM_MOVE));
    EXPECT_EQ(GET_X_LPARAM(box.Last(WM_MOVE)->lParam), 0);
}

TEST_F(CMouseTest, TheCursorGoesBackToTheClassCursorOnEveryMove)
{
    m_top.m_handler = [](CProbeWnd&, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_MOUSEMOVE && GET_X_LPARAM(lParam) < 100) {
            SetCursor(LoadCursor(nullptr, IDC_HAND));
        }
        return std::nullopt;
    };
    QWidget* widget = m_top.GetWidget();
    MouseMove(m_top, {100 + 50, 100 + 100});
    EXPECT_EQ(widget->cursor().shape(), Qt::PointingHandCursor);
    MouseMove(m_top, {100 + 150, 100 + 100});
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CMouseTest, DisabledWindowsGetNoInput)
{
    m_top.EnableWindow(FALSE);
    MousePress(m_left, ScreenPoint(m_left, 5, 5));
    MouseRelease(m_left, ScreenPoint(m_left, 5, 5));
    EXPECT_EQ(m_left.Count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(m_top.Count(WM_LBUTTONDOWN), 0);
    m_top.EnableWindow(TRUE);
    MousePress(m_left, ScreenPoint(m_left, 5, 5));
    EXPECT_EQ(m_left.Count(WM_LBUTTONDOWN), 1);
    MouseRelease(m_left, ScreenPoint(m_left, 5, 5));
}

TEST_F(CMouseTest, ATransparentWindowPassesEveryMouseMessageToTheWindowBeneath)
{
    // A window over the left child: its own child, or a top-level window.
    struct Case
    {
        const char* name;
        bool topLevel;
        DWORD exStyle;
        bool passes;
    };
    const std::vector<Case> cases = {
        {"transparent child", false, WS_EX_TRANSPARENT, true},
        {"transparent top-level window", true, WS_EX_TRANSPARENT | WS_EX_TOPMOST, true},
        {"transparent non-activating top-level window", true, WS_EX_TRANSPARENT | WS_EX_NOACTIVATE, true},
        {"plain child", false, 0, false},
        {"plain top-level window", true, WS_EX_TOPMOST, false},
    };
    CInputRouter& router = CInputRouter::Instance();
    const QPoint point = ScreenPoint(m_left, 40, 15);
    const auto mouse = [&](EMouseAction action, EMouseButton button, WPARAM buttons) {
        SMouseInput input;
        input.action = action;
        input.button = button;
        input.buttons = buttons;
        input.screen = {point.x(), point.y()};
        router.HandleMouse(input);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_left.Clear();
        CProbeWnd cover({WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEWHEEL});
        const CRect over(0, 0, 80, 30);
        if (c.topLevel) {
            CRect screen(over);
            m_left.ClientToScreen(&screen);
            ASSERT_TRUE(cover.CreateEx(c.exStyle, "", WS_POPUP | WS_VISIBLE, screen, nullptr, 0));
        } else {
            ASSERT_TRUE(cover.CreateEx(c.exStyle, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), &m_top, 9));
        }
        EXPECT_EQ(WindowFromPoint({point.x(), point.y()}), c.passes ? m_left.m_hWnd : cover.m_hWnd);
        mouse(EMouseAction::Move, EMouseButton::None, 0);
        mouse(EMouseAction::Press, EMouseButton::Left, MK_LBUTTON);
        mouse(EMouseAction::Release, EMouseButton::Left, 0);
        SWheelInput wheel;
        wheel.delta = -120;
        wheel.screen = {point.x(), point.y()};
        router.HandleWheel(wheel);
        const int beneath = c.passes ? 1 : 0;
        EXPECT_EQ(m_left.Count(WM_MOUSEMOVE), beneath);
        EXPECT_EQ(m_left.Count(WM_LBUTTONDOWN), beneath);
        EXPECT_EQ(m_left.Count(WM_LBUTTONUP), beneath);
        EXPECT_EQ(cover.Count(WM_LBUTTONDOWN), 1 - beneath);
        EXPECT_EQ(cover.Count(WM_MOUSEWHEEL), 1 - beneath);
        if (c.passes) {
            EXPECT_TRUE(cover.m_received.empty()) << "not even hit-tested";
        }
        cover.DestroyWindow();
    }
}

// A sideways turn reaches the window under the cursor as WM_MOUSEHWHEEL with
// its amount; left to the default procedure it goes on to the parent.
TEST_F(CMouseTest, ASidewaysWheelTurnIsItsOwnMessage)
{
    CProbeWnd child({WM_MOUSEWHEEL, WM_MOUSEHWHEEL});
    CProbeWnd parent({WM_MOUSEWHEEL, WM_MOUSEHWHEEL});
    ASSERT_TRUE(parent.CreateChild(m_top, 10, 60, 200, 100, 3));
    ASSERT_TRUE(child.CreateChild(parent, 10, 10, 100, 50, 4));
    const QPoint at = ScreenPoint(child, 20, 20);
    QWheelEvent wheel(QPointF(20, 20), QPointF(at), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(child.GetWidget(), &wheel);
    EXPECT_EQ(child.Messages(), std::vector<UINT>{WM_MOUSEHWHEEL});
    EXPECT_EQ(parent.Messages(), std::vector<UINT>{WM_MOUSEHWHEEL});
    ASSERT_TRUE(child.Last(WM_MOUSEHWHEEL));
    EXPECT_EQ(static_cast<short>(HIWORD(child.Last(WM_MOUSEHWHEEL)->wParam)), -120);
    child.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace
