#include "skin/StyledCheckButton.h"

#include "skin/SkinImageSource.h"

#include "markup/Markup.h"

CStyledCheckButton::~CStyledCheckButton()
{
    DestroyWindow();
}

void CStyledCheckButton::SetCheck(BOOL checked)
{
    m_checked = checked;
    SetMarkupText("<StackPanel Orientation='Horizontal' VerticalAlignment='center'><Image Source='" +
                  SkinImageSource(m_checked ? "chkbx_sel.png" : "chkbx_unsel.png") +
                  "' Width='22' Height='22'/><TextBlock Text='" + markup::MarkupEscape(m_caption) +
                  "' FontSize='14' Foreground='black' Margin='3,1,0,0'/></StackPanel>");
    HideAndShow();
}

LRESULT CStyledCheckButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONUP) {
        OnLButtonUp();
        return 0;
    }
    return CMarkupButton::WindowProc(message, wParam, lParam);
}

void CStyledCheckButton::OnLButtonUp()
{
    const HWND self = m_hWnd;
    if (m_notifyMessage != 0) {
        if (CWnd* parent = GetParent()) {
            parent->SendMessage(m_notifyMessage, m_notifyWParam, m_notifyLParam);
        }
    }
    // The owner's handler may have destroyed the button (and this object with it).
    if (!IsWindow(self)) {
        return;
    }
    if (m_radio && m_checked) {
        return;
    }
    SetCheck(!m_checked);
}
