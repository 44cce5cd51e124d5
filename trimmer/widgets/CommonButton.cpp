#include "trimmer/widgets/CommonButton.h"

#include "skin/ButtonMarkup.h"

#include <cstdio>

namespace trimmer {

std::string ColourText(COLORREF colour)
{
    char text[8];
    std::snprintf(text, sizeof(text), "#%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

CCommonButton::CCommonButton() = default;

CCommonButton::~CCommonButton()
{
    DestroyWindow();
}

void CCommonButton::SetImages(const std::string& normal, const std::string& hover, const std::string& disabled)
{
    m_normalPicture = normal;
    m_hoverPicture = hover.empty() ? normal : hover;
    m_disabledPicture = disabled.empty() ? normal : disabled;
}

void CCommonButton::SetTextStyle(COLORREF colour, int fontSize, const std::string& fontFamily)
{
    m_fontFamily = fontFamily;
    m_fontSize = fontSize;
    m_foreground = ColourText(colour);
}

const std::string& CCommonButton::CurrentPicture() const
{
    if (m_enabled == 0) {
        return m_disabledPicture;
    }
    return m_hover != 0 ? m_hoverPicture : m_normalPicture;
}

std::string CCommonButton::BuildMarkup(int width, int height) const
{
    return CButtonMarkup::Push(PictureSource(GetExeFolder(), PICTURE_FOLDER + CurrentPicture()), width, height,
                               m_caption, m_foreground, m_fontFamily, m_fontSize);
}

void CCommonButton::UpdateMarkup()
{
    CRect client;
    if (GetSafeHwnd() != nullptr) {
        GetClientRect(&client);
    }
    SetMarkupText(BuildMarkup(client.Width(), client.Height()));
    HideAndShow();
}

void CCommonButton::Enable(bool enabled)
{
    m_enabled = enabled ? 1 : 0;
    if (GetSafeHwnd() != nullptr) {
        EnableWindow(enabled ? TRUE : FALSE);
    }
    if (!enabled) {
        m_hover = 0;
    }
    UpdateMarkup();
}

LRESULT CCommonButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        // Sent: the owner has handled the click before this returns.
        if (CWnd* parent = GetParent()) {
            parent->SendMessage(m_message, m_wParam, m_lParam);
        }
        return 0;
    case WM_LBUTTONUP:
        return 0;
    case WM_MOUSEMOVE:
        if (m_hover == 0) {
            m_hover = RequestHoverAndLeave(HOVER_MS);
        }
        ::SetCursor(LoadCursor(nullptr, IDC_HAND));
        TrackIfNeeded();
        return Default();
    case WM_MOUSELEAVE:
        m_hover = 0;
        UpdateMarkup();
        OnStaticMouseLeave();
        return Default();
    case WM_MOUSEHOVER:
        m_hover = 1;
        UpdateMarkup();
        OnStaticMouseHover();
        return 0;
    default:
        return CMarkupStatic::WindowProc(message, wParam, lParam);
    }
}

} // namespace trimmer
