#include "skin/CommonButton.h"

#include "skin/ButtonMarkup.h"
#include "skin/SkinImageSource.h"

#include <cstdio>

CCommonButton::CCommonButton()
{
    m_enabled = true;
}

CCommonButton::~CCommonButton()
{
    DestroyWindow();
}

void CCommonButton::SetImages(const std::string& normal, const std::string& hover, const std::string& disabled)
{
    m_normalImage = normal;
    m_hoverImage = hover.empty() ? normal : hover;
    m_disabledImage = disabled.empty() ? normal : disabled;
}

void CCommonButton::SetText(const std::string& caption)
{
    m_caption = caption;
}

void CCommonButton::SetTextStyle(COLORREF colour, int fontSize, const std::string& fontFace)
{
    char text[8];
    std::snprintf(text, sizeof(text), "#%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    m_textColour = text;
    m_fontSize = fontSize;
    m_fontFace = fontFace;
}

const std::string& CCommonButton::CurrentImage() const
{
    if (!m_enabled) {
        return m_disabledImage;
    }
    return m_hovered ? m_hoverImage : m_normalImage;
}

void CCommonButton::UpdateMarkup()
{
    CRect client;
    if (GetSafeHwnd() != nullptr) {
        GetClientRect(&client);
    }
    SetMarkupText(CButtonMarkup::Push(SkinImageSource(CurrentImage()), client.Width(), client.Height(), m_caption,
                                      m_textColour, m_fontFace, m_fontSize));
    InvalidateInParent();
}

LRESULT CCommonButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
        ::SetCursor(LoadCursor(nullptr, IDC_HAND));
        if (!m_hovered) {
            m_hovered = true;
            UpdateMarkup();
        }
        return CMarkupStatic::WindowProc(message, wParam, lParam);
    case WM_MOUSELEAVE:
        m_hovered = false;
        UpdateMarkup();
        return CMarkupStatic::WindowProc(message, wParam, lParam);
    case WM_LBUTTONUP:
        // Posted, so the owner handles the click after this handler is done;
        // the enabled flag is not read here.
        if (CWnd* parent = GetParent()) {
            parent->PostMessage(m_notifyMessage, m_notifyWParam, m_notifyLParam);
        }
        return 0;
    default:
        return CMarkupStatic::WindowProc(message, wParam, lParam);
    }
}
