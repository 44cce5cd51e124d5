#include "skin/MarkupButton.h"

#include "skin/ButtonMarkup.h"
#include "skin/SkinImageSource.h"

void CMarkupButton::SetImagesAndText(const std::string& enabledImage, const std::string& disabledImage,
                                     const std::string& caption)
{
    m_enabledImage = enabledImage;
    m_disabledImage = disabledImage;
    m_caption = caption;
    CRect client;
    if (GetSafeHwnd() != nullptr) {
        GetClientRect(&client);
    }
    SetMarkupText(CButtonMarkup::Captioned(SkinImageSource(m_enabled ? m_enabledImage : m_disabledImage),
                                           client.Width(), client.Height(), m_enabled, m_caption));
}

void CMarkupButton::Refresh()
{
    const std::string enabledImage = m_enabledImage;
    const std::string disabledImage = m_disabledImage;
    const std::string caption = m_caption;
    SetImagesAndText(enabledImage, disabledImage, caption);
}

void CMarkupButton::SetEnabledState(bool enabled)
{
    m_enabled = enabled;
    Refresh();
}

LRESULT CMarkupButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE) {
        ::SetCursor(LoadCursor(nullptr, IDC_HAND));
    }
    return CMarkupStatic::WindowProc(message, wParam, lParam);
}
