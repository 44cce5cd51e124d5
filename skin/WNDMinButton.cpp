#include "skin/WNDMinButton.h"

#include "skin/SkinImageSource.h"

CWNDMinButton::~CWNDMinButton()
{
    DestroyWindow();
}

void CWNDMinButton::UpdateMarkup(bool hovered)
{
    SetMarkupText("<StackPanel><Image Source='" + SkinImageSource(hovered ? "min_icoNew2.png" : "min_icoNew1.png") +
                  "' Width='16' Height='16'/></StackPanel>");
    InvalidateInParent();
}

LRESULT CWNDMinButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
        if (!m_hovered) {
            m_hovered = true;
            UpdateMarkup(true);
        }
        return CMarkupButton::WindowProc(message, wParam, lParam);
    case WM_MOUSELEAVE:
        m_hovered = false;
        UpdateMarkup(false);
        return CMarkupButton::WindowProc(message, wParam, lParam);
    case WM_LBUTTONUP:
        if (CWnd* parent = GetParent()) {
            parent->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        }
        return Default();
    default:
        return CMarkupButton::WindowProc(message, wParam, lParam);
    }
}
