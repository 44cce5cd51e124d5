#include "framework/gfx/Bitmap.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QImage>

namespace {

class CPaintTest : public CGuiTest
{
};

QColor PixelAt(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

TEST_F(CPaintTest, NonClientEraseAndPaintRunInThatOrderForWhatIsInvalid)
{
    struct Case
    {
        const char* name;
        std::function<void(CWnd&)> invalidate;
        std::vector<UINT> expected;
    };
    const std::vector<Case> cases = {
        {"invalidate without erase", [](CWnd& w) { w.InvalidateRect(nullptr, FALSE); }, {WM_PAINT}},
        {"invalidate with erase", [](CWnd& w) { w.InvalidateRect(nullptr, TRUE); }, {WM_ERASEBKGND, WM_PAINT}},
        {"redraw with frame",
         [](CWnd& w) { w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME); },
         {WM_NCPAINT, WM_ERASEBKGND, WM_PAINT}},
        {"nothing invalid", [](CWnd&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProbeWnd wnd({WM_NCPAINT, WM_ERASEBKGND, WM_PAINT});
        ASSERT_TRUE(wnd.CreateTop(20, 20, 120, 80, WS_POPUP | WS_VISIBLE | WS_BORDER));
        wnd.UpdateWindow();
        wnd.Clear();
        c.invalidate(wnd);
        wnd.UpdateWindow();
        EXPECT_EQ(wnd.Messages(), c.expected);
        wnd.Clear();
        wnd.UpdateWindow();
        EXPECT_TRUE(wnd.Messages().empty()) << "a second update repainted what was valid";
    }
}

TEST_F(CPaintTest, AChildWithoutBackgroundShowsItsParentAndRepaintsStartTransparent)
{
    CProbeWnd parent;
    parent.m_handler = [](CProbeWnd& self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT) {
            return std::nullopt;
        }
        CPaintDC dc(&self);
        dc.FillSolidRect(CRect(0, 0, 200, 100), RGB(200, 0, 0));
        return 0;
    };
    bool childPaintsSquare = true;
    CProbeWnd child;
    child.m_handler = [&childPaintsSquare](CProbeWnd& self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT) {
            return std::nullopt;
        }
        CPaintDC dc(&self);
        if (childPaintsSquare) {
            dc.FillSolidRect(CRect(0, 0, 10, 10), RGB(0, 0, 220));
        }
        return 0;
    };
    ASSERT_TRUE(parent.CreateTop(50, 50, 200, 100));
    ASSERT_TRUE(child.CreateChild(parent, 40, 20, 60, 40));
    parent.UpdateWindow();
    child.UpdateWindow();

    // The child's own pixels: its square, and transparency where it drew nothing.
    EXPECT_EQ(PixelAt(child.GetSurface(), 5, 5), QColor(0, 0, 220));
    EXPECT_EQ(PixelAt(child.GetSurface(), 30, 30).alpha(), 0);

    // Composited: the parent shows through the child.
    const QImage shown = parent.RenderWindow();
    EXPECT_EQ(PixelAt(shown, 40 + 5, 20 + 5), QColor(0, 0, 220));
    EXPECT_EQ(PixelAt(shown, 40 + 30, 20 + 30), QColor(200, 0, 0));

    // A repaint of an invalidated area starts from transparent.
    childPaintsSquare = false;
    child.InvalidateRect(nullptr, FALSE);
    child.UpdateWindow();
    EXPECT_EQ(PixelAt(child.GetSurface(), 5, 5).alpha(), 0);
    EXPECT_EQ(PixelAt(parent.RenderWindow(), 45, 25), QColor(200, 0, 0));
}

TEST_F(CPaintTest, DrawingThroughAWindowDCOutsidePaintLandsInTheSurface)
{
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(10, 10, 100, 60, WS_POPUP | WS_VISIBLE | WS_VSCROLL));
    wnd.UpdateWindow();
    CDC* client = wnd.GetDC();
    client->FillSolidRect(CRect(0, 0, 5, 5), RGB(0, 128, 0));
    wnd.ReleaseDC(client);
    // The client area stops before the 17-pixel scroll-bar strip.
    CRect rect;
    wnd.GetClientRect(&rect);
    EXPECT_EQ(rect, CRect(0, 0, 100 - 17, 60));
    CDC* window = wnd.GetWindowDC();
    window->FillSolidRect(CRect(95, 0, 100, 5), RGB(0, 0, 128));
    wnd.ReleaseDC(window);
    EXPECT_EQ(PixelAt(wnd.GetSurface(), 2, 2), QColor(0, 128, 0));
    EXPECT_EQ(PixelAt(wnd.GetSurface(), 97, 2), QColor(0, 0, 128));
}

TEST_F(CPaintTest, LayeredWindowsKeepPerPixelAlphaAndTheirConstantAlpha)
{
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(-100, -100, 10, 10, WS_POPUP, WS_EX_LAYERED));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(40, 40));
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    memory.SelectObject(&bitmap);
    memory.FillSolidRect(CRect(0, 0, 20, 40), RGB(255, 0, 0));
    const POINT source{0, 0};
    const POINT position{30, 40};
    const SIZE size{40, 40};
    ASSERT_TRUE(wnd.UpdateLayeredWindow(&memory, &source, &position, &size, 200));
    EXPECT_EQ(wnd.GetLayeredAlpha(), 200);
    CRect window;
    wnd.GetWindowRect(&window);
    EXPECT_EQ(window, CRect(30, 40, 70, 80));
    // Painting a layered window keeps what the layered update put there.
    wnd.ShowWindow(SW_SHOWNA);
    wnd.Invalidate();
    wnd.UpdateWindow();
    EXPECT_EQ(PixelAt(wnd.GetSurface(), 5, 5), QColor(255, 0, 0));
    EXPECT_EQ(PixelAt(wnd.GetSurface(), 30, 5).alpha(), 0);
    ASSERT_TRUE(wnd.SetLayeredWindowAttributes(0, 255, LWA_ALPHA));
    EXPECT_EQ(wnd.GetLayeredAlpha(), 255);

    CProbeWnd plain;
    ASSERT_TRUE(plain.CreateTop(0, 0, 10, 10, WS_POPUP));
    EXPECT_FALSE(plain.UpdateLayeredWindow(&memory, &source, &position, &size, 200));
}

TEST_F(CPaintTest, WindowShapesClipInput)
{
    struct Case
    {
        const char* name;
        std::function<void(CRgn&)> make;
        QPoint inside;
        QPoint outside;
    };
    const std::vector<Case> cases = {
        {"ellipse", [](CRgn& r) { r.CreateEllipticRgn(-1, -1, 98, 98); }, {48, 48}, {3, 3}},
        {"round rectangle", [](CRgn& r) { r.CreateRoundRectRgn(0, 0, 97, 97, 40, 40); }, {2, 48}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProbeWnd wnd;
        ASSERT_TRUE(wnd.CreateTop(300, 300, 96, 96));
        CRgn shape;
        c.make(shape);
        EXPECT_EQ(wnd.SetWindowRgn(&shape, TRUE), 1);
        EXPECT_EQ(WindowFromPoint({300 + c.inside.x(), 300 + c.inside.y()}), wnd.m_hWnd);
        EXPECT_NE(WindowFromPoint({300 + c.outside.x(), 300 + c.outside.y()}), wnd.m_hWnd);
    }
}

TEST_F(CPaintTest, MinimiseAndRestoreAreReportedWithoutAWindowManager)
{
    CProbeWnd wnd({WM_SIZE});
    ASSERT_TRUE(wnd.CreateTop(10, 10, 100, 50));
    wnd.Clear();
    wnd.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_EQ(wnd.Count(WM_SIZE), 1);
    EXPECT_EQ(wnd.Last(WM_SIZE)->wParam, SIZE_MINIMIZED);
    EXPECT_TRUE(wnd.IsIconic());
    wnd.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    PumpFor(20);
    EXPECT_EQ(wnd.Last(WM_SIZE)->wParam, SIZE_RESTORED);
    EXPECT_FALSE(wnd.IsIconic());
}

} // namespace
