#include "skin/WNDCloseButton.h"

#include "skin/SkinImageSource.h"

CWNDCloseButton::~CWNDCloseButton()
{
    DestroyWindow();
}

void CWNDCloseButton::UpdateMarkup()
{
    SetMarkupText("<StackPanel><Image Source='" + SkinImageSource(m_hovered ? "shut_ico2.png" : "shut_ico1.png") +
                  "' Width='16' Height='16'/></StackPanel>");
    InvalidateInParent();
}

LRESULT CWNDCloseButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
        // Only the entry changes the look; later moves keep it.
        if (!m_hovered) {
            m_hovered = true;
            UpdateMarkup();
        }
        return CMarkupButton::WindowProc(message, wParam, lParam);
    case WM_MOUSELEAVE:
        m_hovered = false;
        UpdateMarkup();
        return CMarkupButton::WindowProc(message, wParam, lParam);
    case WM_LBUTTONUP:
        if (CWnd* parent = GetParent()) {
            parent->PostMessage(WM_CLOSE, 0, 0);
        }
        return Default();
    default:
        return CMarkupButton::WindowProc(message, wParam, lParam);
    }
}
