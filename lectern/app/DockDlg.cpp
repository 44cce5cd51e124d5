#include "lectern/app/DockDlg.h"

#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"
#include "lectern/core/RecordingState.h"
#include "skin/SwallowEnterEscape.h"

#include "framework/window/BorderlessTemplate.h"
#include "framework/window/MovingMessage.h"

#include <glog/logging.h>

#include <cstdio>

namespace {

const CRect PAUSE_RECT(15, 5, 45, 35);
const CRect STOP_RECT(50, 5, 80, 35);
constexpr int TIME_X = 90;
constexpr int TIME_Y = 9;
constexpr int TIME_POINT_TENTHS = 110;
constexpr int SCREEN_RIGHT_MARGIN = 190;
constexpr int TOP = 20;

} // namespace

CDockDlg::CDockDlg(CWnd* notifyWnd) : CDialogEx(IDD, nullptr), m_pNotifyWnd(notifyWnd)
{
    RegisterTemplate();
}

CDockDlg::~CDockDlg()
{
    m_pPauseButton.reset();
    m_pStopButton.reset();
    DestroyWindow();
}

void CDockDlg::RegisterTemplate()
{
    // Sized at initialisation.
    CBorderlessTemplate{.sizePx = {WIDTH, HEIGHT}, .style = WS_POPUP | WS_SYSMENU}.RegisterOnce(IDD);
}

std::string CDockDlg::TimeText(int seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    return text;
}

int CDockDlg::ClampToScreen(RECT& rect, int screenWidth, int screenHeight)
{
    int edge = EDGE_NONE;
    if (rect.left <= 0) {
        rect.left = 0;
        rect.right = WIDTH;
        edge = EDGE_LEFT;
    }
    if (rect.top <= 0) {
        rect.top = 0;
        rect.bottom = HEIGHT;
    }
    if (rect.right >= screenWidth) {
        rect.right = screenWidth;
        rect.left = screenWidth - WIDTH;
        edge = EDGE_RIGHT;
    }
    if (rect.bottom >= screenHeight) {
        rect.bottom = screenHeight;
        rect.top = screenHeight - HEIGHT;
    }
    return edge;
}

bool CDockDlg::SlideStep(UINT timer, RECT& rect, int screenWidth)
{
    auto place = [&rect](int left) {
        rect.left = left;
        rect.right = left + WIDTH;
    };
    switch (timer) {
    case TIMER_SLIDE_IN_LEFT:
        if (rect.right - SLIDE_STEP > 0) {
            place(rect.left - SLIDE_STEP);
            return false;
        }
        place(STRIP - WIDTH);
        return true;
    case TIMER_SLIDE_IN_RIGHT:
        if (rect.left + SLIDE_STEP < screenWidth) {
            place(rect.left + SLIDE_STEP);
            return false;
        }
        place(screenWidth - STRIP);
        return true;
    case TIMER_SLIDE_OUT_LEFT:
        if (rect.left + SLIDE_STEP < 0) {
            place(rect.left + SLIDE_STEP);
            return false;
        }
        place(0);
        return true;
    case TIMER_SLIDE_OUT_RIGHT:
        if (rect.right - SLIDE_STEP > screenWidth) {
            place(rect.left - SLIDE_STEP);
            return false;
        }
        place(screenWidth - WIDTH);
        return true;
    default:
        return true;
    }
}

BOOL CDockDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // No task-bar button, above every other window.
    ModifyStyleEx(0, WS_EX_TOOLWINDOW);
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MoveWindow(GetSystemMetrics(SM_CXSCREEN) - SCREEN_RIGHT_MARGIN, TOP, WIDTH, HEIGHT, TRUE);
    CRect client;
    GetClientRect(&client);
    CRgn rounded;
    rounded.CreateRoundRectRgn(client.left, client.top, client.right + 1, client.bottom + 1, 6, 6);
    SetWindowRgn(&rounded, TRUE);
    ModifyStyleEx(0, WS_EX_LAYERED);

    m_background.LoadFromFile(g_ExeDir + "/images/hover2.png");
    if (!m_background.IsNull()) {
        m_nBgWidth = m_background.GetWidth();
        m_nBgHeight = m_background.GetHeight();
    }
    CClientDC windowDC(this);
    if (!m_memDC.CreateCompatibleDC(&windowDC) || !m_bitmap.CreateBitmap(m_nBgWidth, m_nBgHeight))
        LOG(WARNING) << "The recording bar has no bitmap to draw into.";
    else
        m_memDC.SelectObject(&m_bitmap);
    // "微软雅黑" is mapped to the suite's YaHei stand-in by the font mapper.
    m_font.CreatePointFont(TIME_POINT_TENTHS, "微软雅黑");

    m_pPauseButton = std::make_unique<CDockButton>(CDockButton::KIND_PAUSE);
    m_pPauseButton->Create(PAUSE_RECT, this);
    m_pStopButton = std::make_unique<CDockButton>(CDockButton::KIND_STOP);
    m_pStopButton->Create(STOP_RECT, this);
    UpdateLayer();
    return TRUE;
}

BOOL CDockDlg::PreTranslateMessage(MSG* msg)
{
    if (SwallowEnterEscape(msg))
        return TRUE;
    return CDialogEx::PreTranslateMessage(msg);
}

void CDockDlg::SetElapsedSeconds(int seconds)
{
    m_strTime = TimeText(seconds);
    Invalidate(FALSE);
}

LRESULT CDockDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_TIMER:
        OnTimer(static_cast<UINT>(wParam));
        break;
    case WM_MOUSEMOVE:
        // A move without the button down: any drag has ended.
        if ((wParam & MK_LBUTTON) == 0)
            m_bDragging = false;
        OnMouseMove();
        break;
    case WM_MOUSEHOVER:
        OnMouseHover();
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(lParam);
        return 0;
    case WM_LBUTTONUP:
        m_bDragging = false;
        if (m_bSliding)
            return 0;
        break;
    case WM_MOVING:
        OnMoving(reinterpret_cast<RECT*>(lParam));
        break;
    case WM_DOCK_BUTTON_CLICK:
        return OnDockButtonClick(wParam);
    default:
        break;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

void CDockDlg::OnPaint()
{
    {
        CPaintDC dc(this);
    }
    UpdateLayer();
}

void CDockDlg::UpdateLayer()
{
    if (!m_bitmap.IsCreated())
        return;
    const CRect all(0, 0, m_nBgWidth, m_nBgHeight);
    m_memDC.FillSolidRect(all, RGB(0, 0, 0));
    m_background.Draw(&m_memDC, 0, 0);
    for (CDockButton* button : {m_pPauseButton.get(), m_pStopButton.get()}) {
        if (button != nullptr)
            button->Draw(m_memDC);
    }
    {
        CDCStateGuard guard(m_memDC);
        m_memDC.SelectObject(&m_font);
        m_memDC.SetBkMode(TRANSPARENT);
        m_memDC.SetTextColor(RGB(255, 255, 255));
        m_memDC.TextOut(TIME_X, TIME_Y, m_strTime);
    }
    m_alpha = m_bHover ? HOVER_ALPHA : NORMAL_ALPHA;
    CRect window;
    GetWindowRect(&window);
    const POINT position = window.TopLeft();
    const POINT source{0, 0};
    const SIZE size{m_nBgWidth, m_nBgHeight};
    UpdateLayeredWindow(&m_memDC, &source, &position, &size, m_alpha);
}

void CDockDlg::OnTimer(UINT id)
{
    if (id > TIMER_SLIDE_OUT_RIGHT)
        return;
    CRect window;
    GetWindowRect(&window);
    RECT rect = window;
    const bool done = SlideStep(id, rect, GetSystemMetrics(SM_CXSCREEN));
    MoveWindow(rect.left, window.top, WIDTH, window.Height(), TRUE);
    if (!done)
        return;
    KillTimer(id);
    m_bSliding = false;
    m_bDocked = id == TIMER_SLIDE_IN_LEFT || id == TIMER_SLIDE_IN_RIGHT;
}

void CDockDlg::OnMouseMove()
{
    if (m_bTracking)
        return;
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE | TME_HOVER;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = HOVER_MS;
    m_bTracking = TrackMouseEvent(&track) != FALSE;
}

void CDockDlg::OnMouseHover()
{
    m_bHover = true;
    Invalidate(FALSE);
    if (!m_bDocked || m_bSliding)
        return;
    if (m_nDockEdge == EDGE_LEFT)
        StartSlide(TIMER_SLIDE_OUT_LEFT);
    else if (m_nDockEdge == EDGE_RIGHT)
        StartSlide(TIMER_SLIDE_OUT_RIGHT);
}

void CDockDlg::OnMouseLeave()
{
    m_bTracking = false;
    POINT cursor;
    CRect window;
    GetWindowRect(&window);
    // Onto a button: still over the bar.
    if (GetCursorPos(&cursor) && window.PtInRect(cursor)) {
        Invalidate(FALSE);
        return;
    }
    m_bHover = false;
    if (!m_bDocked && !m_bSliding) {
        if (m_nDockEdge == EDGE_LEFT)
            StartSlide(TIMER_SLIDE_IN_LEFT);
        else if (m_nDockEdge == EDGE_RIGHT)
            StartSlide(TIMER_SLIDE_IN_RIGHT);
    }
    Invalidate(FALSE);
}

void CDockDlg::StartSlide(UINT timer)
{
    m_bSliding = true;
    SetTimer(timer, SLIDE_MS);
}

void CDockDlg::OnLButtonDown(LPARAM lParam)
{
    Default();
    if (m_bSliding)
        return;
    m_bDragging = true;
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(&point);
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CDockDlg::OnMoving(RECT* rect)
{
    if (!m_bDragging || m_bSliding || rect == nullptr)
        return;
    m_nDockEdge = ClampToScreen(*rect, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

LRESULT CDockDlg::OnDockButtonClick(WPARAM code)
{
    if ((g_state == RS_RECORDING || g_state == RS_PAUSED) && m_pNotifyWnd != nullptr &&
        m_pNotifyWnd->GetSafeHwnd() != nullptr)
        m_pNotifyWnd->PostMessage(m_nNotifyMsg, code, 0);
    return 1;
}
