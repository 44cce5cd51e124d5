#include "framework/window/ProgressCtrl.h"

#include <algorithm>

namespace {

constexpr COLORREF TRACK_COLOUR = RGB(230, 230, 230);

} // namespace

void CProgressCtrl::SetRange(short lower, short upper)
{
    SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper));
}

void CProgressCtrl::SetRange32(int lower, int upper)
{
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    PBRANGE range;
    const_cast<CProgressCtrl*>(this)->SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    lower = range.iLow;
    upper = range.iHigh;
}

int CProgressCtrl::SetPos(int position)
{
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position)));
}

int CProgressCtrl::GetPos() const
{
    return static_cast<int>(const_cast<CProgressCtrl*>(this)->SendMessage(PBM_GETPOS));
}

int CProgressCtrl::OffsetPos(int delta)
{
    return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta)));
}

int CProgressCtrl::Clamped(int position) const
{
    if (m_upper <= m_lower) {
        return m_lower;
    }
    return std::clamp(position, m_lower, m_upper);
}

LRESULT CProgressCtrl::ChangeRange(int lower, int upper)
{
    const LRESULT previous = MAKELPARAM(m_lower, m_upper);
    m_lower = lower;
    m_upper = upper;
    m_position = Clamped(m_position);
    Invalidate();
    return previous;
}

int CProgressCtrl::ChangePos(int position)
{
    const int previous = m_position;
    m_position = Clamped(position);
    if (m_position != previous) {
        Invalidate();
    }
    return previous;
}

LRESULT CProgressCtrl::ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case PBM_SETRANGE:
        // The 16-bit bounds are signed, as MAKELPARAM packed them.
        return ChangeRange(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                           static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam))));
    case PBM_SETRANGE32:
        return ChangeRange(static_cast<int>(static_cast<std::intptr_t>(wParam)), static_cast<int>(lParam));
    case PBM_GETRANGE:
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
            range->iLow = m_lower;
            range->iHigh = m_upper;
        }
        return wParam != 0 ? m_lower : m_upper;
    case PBM_SETPOS:
        return ChangePos(static_cast<int>(static_cast<std::intptr_t>(wParam)));
    case PBM_DELTAPOS:
        return ChangePos(m_position + static_cast<int>(static_cast<std::intptr_t>(wParam)));
    case PBM_GETPOS:
        return m_position;
    case WM_ERASEBKGND: {
        auto* dc = reinterpret_cast<CDC*>(wParam);
        if (dc == nullptr) {
            return 0;
        }
        CRect client;
        GetClientRect(&client);
        dc->FillSolidRect(client, TRACK_COLOUR);
        return 1;
    }
    default:
        break;
    }
    return CWnd::ClassWindowProc(message, wParam, lParam);
}
