#include "trimmer/ui/EditEx.h"

namespace trimmer {

CEditEx::~CEditEx()
{
    DestroyWindow();
}

void CEditEx::ApplyFont()
{
    m_font.DeleteObject();
    m_font.CreatePointFont(m_fontHeight, m_faceName);
    if (GetSafeHwnd() != nullptr) {
        SetFont(&m_font);
    }
}

void CEditEx::SetColours(COLORREF text, COLORREF background)
{
    m_textColour = text;
    m_backgroundColour = background;
    m_background.CreateSolidBrush(background);
    if (GetSafeHwnd() != nullptr) {
        Invalidate();
    }
}

const CBrush* CEditEx::CtlColor(CDC* dc, UINT /*controlType*/)
{
    dc->SetTextColor(m_textColour);
    dc->SetBkColor(m_backgroundColour);
    dc->SetBkMode(TRANSPARENT);
    return &m_background;
}

BOOL CEditEx::PreTranslateMessage(MSG* msg)
{
    if (msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        if (CWnd* parent = GetParent()) {
            parent->PostMessage(WM_EDIT_COMMIT, 0, 0);
        }
        return TRUE;
    }
    return CEdit::PreTranslateMessage(msg);
}

LRESULT CEditEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KILLFOCUS) {
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        if (CWnd* parent = GetParent()) {
            parent->PostMessage(WM_EDIT_KILLFOCUS, 0, 0);
        }
        return result;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

} // namespace trimmer
