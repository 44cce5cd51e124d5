#include "skin/SkinComboBox_Edit.h"

CSkinComboBox_Edit::CSkinComboBox_Edit()
{
    CreateUIFont();
}

CSkinComboBox_Edit::~CSkinComboBox_Edit() = default;

void CSkinComboBox_Edit::SetBackColour(COLORREF colour)
{
    m_crBack = colour;
    m_brBack.CreateSolidBrush(colour);
    if (m_hWnd != nullptr) {
        Invalidate();
    }
}

bool CSkinComboBox_Edit::IsReadOnly() const
{
    return m_hWnd != nullptr && (GetStyle() & ES_READONLY) != 0;
}

const CBrush* CSkinComboBox_Edit::CtlColor(CDC* dc, UINT /*controlType*/)
{
    if (dc != nullptr) {
        dc->SetTextColor(IsReadOnly() ? m_readOnlyTextColour : m_normalTextColour);
        dc->SetBkColor(m_crBack);
    }
    return &m_brBack;
}

void CSkinComboBox_Edit::NotifyOwner(UINT message) const
{
    if (m_hOwner != nullptr && IsWindow(m_hOwner)) {
        ::SendMessage(m_hOwner, message, 0, 0);
    }
}

void CSkinComboBox_Edit::OnMouseMove()
{
    if (m_bTracking) {
        return;
    }
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    ::TrackMouseEvent(&track);
    m_bTracking = true;
    NotifyOwner(WM_EDIT_ENTERED);
}

void CSkinComboBox_Edit::OnMouseLeave()
{
    m_bTracking = false;
    NotifyOwner(WM_EDIT_LEFT);
}

bool CSkinComboBox_Edit::HandleReadOnly(UINT message, WPARAM wParam, LRESULT& result)
{
    result = 0;
    switch (message) {
    case WM_SETFOCUS:
        // The face never keeps the focus, so it never shows a caret.
        if (CWnd* previous = CWnd::FromHandle(reinterpret_cast<HWND>(wParam)); previous != nullptr) {
            previous->SetFocus();
        }
        return true;
    case WM_LBUTTONDOWN:
        if (m_hOwner != nullptr && IsWindow(m_hOwner)) {
            ::SendMessage(m_hOwner, WM_LBUTTONDOWN, wParam, MAKELPARAM(0, 0));
        }
        return true;
    case WM_LBUTTONDBLCLK:
        return true;
    case WM_SETCURSOR:
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
        result = TRUE;
        return true;
    case EM_SETSEL:
        result = 1;
        return true;
    default:
        return false;
    }
}

LRESULT CSkinComboBox_Edit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsReadOnly()) {
        LRESULT result = 0;
        if (HandleReadOnly(message, wParam, result)) {
            return result;
        }
    }
    switch (message) {
    case WM_MOUSEMOVE:
        OnMouseMove();
        return Default();
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return Default();
    case WM_ERASEBKGND:
        return TRUE;
    default:
        return CEdit::WindowProc(message, wParam, lParam);
    }
}
