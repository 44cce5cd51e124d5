#include "lectern/app/BorderDlg.h"

#include "framework/window/BorderlessTemplate.h"
#include "media/X11PrimaryScreen.h"

#include <glog/logging.h>

#include <algorithm>

namespace {

// The primary screen, the rectangle the screen recorder captures; the
// layer's primary screen when the X server cannot be asked.
CRect PrimaryScreen()
{
    CX11PrimaryScreen::Rect screen;
    if (CX11PrimaryScreen::Query("", screen) && screen.width > 0 && screen.height > 0)
        return CRect(screen.x, screen.y, screen.x + screen.width, screen.y + screen.height);
    return CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

} // namespace

CBorderDlg::CBorderDlg(CWnd* parent) : CDialogEx(IDD, parent)
{
    RegisterTemplate();
}

CBorderDlg::~CBorderDlg()
{
    DestroyWindow();
}

void CBorderDlg::RegisterTemplate()
{
    CBorderlessTemplate{.sizeDlu = {100, 60}, .style = WS_POPUP | WS_SYSMENU, .exStyle = WS_EX_TOOLWINDOW}.RegisterOnce(
        IDD);
}

BOOL CBorderDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetTransparentWnd(*this);
    MoveWindow(PrimaryScreen(), FALSE);
    ShowWindow(SW_SHOWNA);
    return TRUE;
}

void CBorderDlg::SetTransparentWnd(CWnd& wnd)
{
    LOG(INFO) << "CBorderDlg::SetTransparentWnd";
    if (wnd.GetSafeHwnd() == nullptr)
        return;
    wnd.ModifyStyleEx(0, WS_EX_LAYERED);
    wnd.SetLayeredWindowAttributes(RGB(0, 0, 0), 255, LWA_COLORKEY);
}

std::vector<CRect> CBorderDlg::DashRects(int width, int height)
{
    constexpr int ON = 3 * PEN_WIDTH;
    constexpr int PERIOD = 4 * PEN_WIDTH;
    // The pen's band around each edge: from 2 pixels outside to 3 inside at
    // the top and left (the outline runs along x = 0 and y = 0), 2 inside at
    // the right and bottom (it runs along x = width and y = height).
    const int half = PEN_WIDTH / 2;
    std::vector<CRect> dashes;
    const CRect screen(0, 0, width, height);
    auto add = [&](const CRect& rect) {
        CRect clipped;
        if (clipped.IntersectRect(rect, screen))
            dashes.push_back(clipped);
    };
    // Walk the outline clockwise; the dash pattern runs on around the corners.
    const int perimeter = 2 * (width + height);
    for (int start = 0; start < perimeter; start += PERIOD) {
        const int end = std::min(start + ON, perimeter);
        // Split the dash [start, end) over the edges it touches.
        const int edges[5] = {0, width, width + height, 2 * width + height, perimeter};
        for (int edge = 0; edge < 4; ++edge) {
            const int from = std::max(start, edges[edge]);
            const int to = std::min(end, edges[edge + 1]);
            if (from >= to)
                continue;
            const int a = from - edges[edge];
            const int b = to - edges[edge];
            switch (edge) {
            case 0: // top, left to right
                add(CRect(a, -half, b, PEN_WIDTH - half));
                break;
            case 1: // right, top to bottom
                add(CRect(width - half, a, width + PEN_WIDTH - half, b));
                break;
            case 2: // bottom, right to left
                add(CRect(width - b, height - half, width - a, height + PEN_WIDTH - half));
                break;
            default: // left, bottom to top
                add(CRect(-half, height - b, PEN_WIDTH - half, height - a));
                break;
            }
        }
    }
    return dashes;
}

LRESULT CBorderDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_CTLCOLORDLG:
        // Black: the colour key, so the face is transparent and click-through.
        return reinterpret_cast<LRESULT>(&m_brBlack);
    case WM_ERASEBKGND: {
        auto* dc = reinterpret_cast<CDC*>(wParam);
        if (dc == nullptr)
            return FALSE;
        CRect client;
        GetClientRect(&client);
        dc->FillSolidRect(client, RGB(0, 0, 0));
        return TRUE;
    }
    default:
        return CDialogEx::WindowProc(message, wParam, lParam);
    }
}

void CBorderDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, RGB(0, 0, 0));
    for (const CRect& dash : DashRects(client.Width(), client.Height()))
        dc.FillSolidRect(dash, FRAME_COLOUR);
}
