#include "trimmer/ui/SkinScrollbar.h"

#include "framework/gfx/DC.h"

#include <algorithm>

namespace trimmer {

CSkinScrollbar::~CSkinScrollbar()
{
    DestroyWindow();
}

bool CSkinScrollbar::Create(const CRect& rect, CWnd* parent)
{
    if (CreateEx(0, "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, rect, parent, ID) == FALSE) {
        return false;
    }
    UpdateGeometry();
    return true;
}

void CSkinScrollbar::UpdateGeometry()
{
    CRect client;
    GetClientRect(&client);
    m_width = client.Width();
    m_height = client.Height();
    m_arrowSize = m_height;
    const int thumbWidth = m_thumb.Width();
    m_thumb = CRect(m_arrowSize, 1, m_arrowSize + thumbWidth, m_height - 1);
    SetRange(m_minimum, m_maximum);
}

void CSkinScrollbar::SetRange(int minimum, int maximum)
{
    m_minimum = std::max(0, minimum);
    m_maximum = std::max(m_minimum, std::max(0, maximum));
    if (GetSafeHwnd() != nullptr) {
        ShowWindow(m_minimum != 0 || m_maximum != 0 ? SW_SHOW : SW_HIDE);
    }
    const int track = TrackWidth();
    const double share = m_width + m_maximum > 0 ? static_cast<double>(m_width) / (m_width + m_maximum) : 1.0;
    const int thumbWidth = std::max(0, static_cast<int>(share * track));
    m_thumb.right = m_thumb.left + thumbWidth;
    const int travel = track - thumbWidth;
    // A thumb that fills the track has no travel: no ratio to divide by.
    m_ratio = travel > 0 ? static_cast<double>(m_maximum - m_minimum) / travel : 0.0;
    m_position = std::clamp(m_position, m_minimum, m_maximum);
    ThumbFromPosition();
}

void CSkinScrollbar::SetPosition(int position)
{
    m_position = std::clamp(position, m_minimum, m_maximum);
    ThumbFromPosition();
}

void CSkinScrollbar::PlaceThumb(int left)
{
    const int width = m_thumb.Width();
    const int track = TrackWidth();
    left = std::clamp(left, m_arrowSize, m_arrowSize + std::max(0, track - width));
    m_thumb.left = left;
    m_thumb.right = left + width;
    if (GetSafeHwnd() != nullptr) {
        Invalidate(FALSE);
    }
}

void CSkinScrollbar::ThumbFromPosition()
{
    // Truncated, with room for the rounding of the division.
    const int offset = m_ratio > 0 ? static_cast<int>((m_position - m_minimum) / m_ratio + 1e-9) : 0;
    PlaceThumb(m_arrowSize + offset);
}

int CSkinScrollbar::PositionFromThumb() const
{
    const int travel = TrackWidth() - m_thumb.Width();
    if (m_thumb.left - m_arrowSize >= travel) {
        return m_maximum;
    }
    return std::clamp(m_minimum + static_cast<int>((m_thumb.left - m_arrowSize) * m_ratio), m_minimum, m_maximum);
}

void CSkinScrollbar::Notify(int code, int value)
{
    if (CWnd* parent = GetParent()) {
        parent->SendMessage(NOTIFY_MESSAGE, MakeNotification(code, value), reinterpret_cast<LPARAM>(GetSafeHwnd()));
    }
}

LRESULT CSkinScrollbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        Paint(dc);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        UpdateGeometry();
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(GET_X_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp();
        return 0;
    case WM_CAPTURECHANGED:
        m_dragging = false;
        m_leftHeld = false;
        m_rightHeld = false;
        KillTimer(REPEAT_TIMER);
        return 0;
    case WM_TIMER:
        if (wParam == REPEAT_TIMER) {
            StepArrow();
            return 0;
        }
        break;
    case WM_NCHITTEST:
        return HTCLIENT;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CSkinScrollbar::Paint(CDC& dc)
{
    dc.FillSolidRect(CRect(0, 0, m_width, m_height), BACKGROUND);
    if (!m_leftArrow.IsNull()) {
        dc.DrawImage(m_leftArrow, 0, 0);
    }
    dc.FillSolidRect(CRect(m_arrowSize, 0, m_arrowSize + TrackWidth(), m_height), TRACK_COLOUR);
    if (!m_rightArrow.IsNull()) {
        dc.DrawImage(m_rightArrow, m_width - m_arrowSize, 0);
    }
    dc.FillSolidRect(m_thumb, THUMB_COLOUR);
}

void CSkinScrollbar::OnLButtonDown(int x, int y)
{
    SetCapture();
    m_pressX = x;
    m_pressThumbLeft = m_thumb.left;
    if (x < m_arrowSize) {
        m_leftHeld = true;
    } else if (x >= m_width - m_arrowSize) {
        m_rightHeld = true;
    } else if (m_thumb.PtInRect(CPoint(x, std::clamp(y, m_thumb.top, m_thumb.bottom - 1)))) {
        m_dragging = true;
        return;
    } else {
        PageTo(x);
        return;
    }
    StepArrow();
    SetTimer(REPEAT_TIMER, REPEAT_MS);
}

void CSkinScrollbar::PageTo(int x)
{
    const bool left = x < m_thumb.left;
    const int width = m_thumb.Width();
    const int wanted = x - width / 2;
    const int trackEnd = m_arrowSize + TrackWidth();
    if (wanted < m_arrowSize) {
        m_position = m_minimum;
        PlaceThumb(m_arrowSize);
        Notify(PAGE_LEFT, m_minimum);
        return;
    }
    if (wanted + width > trackEnd) {
        m_position = m_maximum;
        PlaceThumb(trackEnd - width);
        Notify(PAGE_RIGHT, m_maximum);
        return;
    }
    PlaceThumb(wanted);
    m_position = PositionFromThumb();
    Notify(left ? PAGE_LEFT : PAGE_RIGHT, m_position);
}

void CSkinScrollbar::StepArrow()
{
    if (m_leftHeld) {
        const int step = m_position > m_minimum ? 1 : 0;
        // The parent reads the position before the step (target = position - value).
        Notify(LINE_LEFT, step);
        m_position -= step;
    } else if (m_rightHeld) {
        const int step = m_position < m_maximum ? 1 : 0;
        Notify(LINE_RIGHT, step);
        m_position += step;
    } else {
        return;
    }
    ThumbFromPosition();
}

void CSkinScrollbar::OnMouseMove(int x)
{
    if (!m_dragging) {
        return;
    }
    // The thumb follows the pointer from where it was grabbed; past an end it
    // stays there, and only a change of position is reported.
    const int before = m_thumb.left;
    PlaceThumb(m_pressThumbLeft + (x - m_pressX));
    if (m_thumb.left == before) {
        return;
    }
    m_position = PositionFromThumb();
    Notify(THUMB_POSITION, m_position);
}

void CSkinScrollbar::OnLButtonUp()
{
    m_dragging = false;
    m_leftHeld = false;
    m_rightHeld = false;
    KillTimer(REPEAT_TIMER);
    ReleaseCapture();
}

} // namespace trimmer
