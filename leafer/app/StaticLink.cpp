#include "leafer/app/StaticLink.h"

#include "framework/system/DesktopOpener.h"
#include "framework/window/MessageBeep.h"

#include <glog/logging.h>

void CStaticLink::PreSubclassWindow()
{
    // Clicks reach a static only when it notifies.
    ModifyStyle(0, SS_NOTIFY);
}

LRESULT CStaticLink::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        OnLButtonDown();
        return 0;
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    case WM_MOUSELEAVE:
        m_cursorLeft = true;
        return 0;
    case WM_SETCURSOR:
        ::SetCursor(LoadCursor(nullptr, IDC_HAND));
        return TRUE;
    case OCM_CTLCOLORSTATIC:
        return OnCtlColor(reinterpret_cast<CDC*>(wParam));
    default:
        return CStatic::WindowProc(message, wParam, lParam);
    }
}

LRESULT CStaticLink::OnCtlColor(CDC* dc)
{
    if (dc != nullptr) {
        dc->SetTextColor(m_colour);
        dc->SetBkMode(TRANSPARENT);
    }
    return 0; // no brush: the dialog shows through
}

void CStaticLink::OnLButtonDown()
{
    if (m_target.empty()) {
        LOG(INFO) << "No address is set for the link \"" << GetWindowText() << "\"; nothing is opened";
        return;
    }
    if (!CDesktopOpener::Open(m_target)) {
        LOG(WARNING) << "The desktop could not open " << m_target;
        MessageBeep(MB_ICONERROR);
        return;
    }
    SetColour(VISITED_COLOUR);
    m_cursorLeft = false;
    TRACKMOUSEEVENT track{};
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    TrackMouseEvent(&track);
    SetTimer(HOVER_TIMER_ID, HOVER_CHECK_MS);
}

void CStaticLink::OnTimer(UINT_PTR id)
{
    if (id != HOVER_TIMER_ID || IsCursorOver())
        return;
    KillTimer(HOVER_TIMER_ID);
    SetColour(UNVISITED_COLOUR);
}

bool CStaticLink::IsCursorOver() const
{
    if (m_cursorLeft)
        return false;
    POINT cursor{};
    return GetCursorPos(&cursor) && WindowFromPoint(cursor) == m_hWnd;
}

void CStaticLink::SetColour(COLORREF colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    Invalidate();
}
