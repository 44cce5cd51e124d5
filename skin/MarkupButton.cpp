#include "skin/MarkupButton.h"

#include "skin/SkinImageSource.h"

#include "markup/Markup.h"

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
    // The missing blank before Stretch is the program's own text; the engine reads it.
    SetMarkupText("<StackPanel><Image Source='" + SkinImageSource(m_enabled ? m_enabledImage : m_disabledImage) +
                  "' Width='" + std::to_string(client.Width()) + "' Height='" + std::to_string(client.Height()) +
                  "'Stretch='fill' /><TextBlock Foreground='" + (m_enabled ? "White" : "Darkgray") + "' Text='" +
                  markup::MarkupEscape(m_caption) +
                  "' Margin='30,-29,0,0' TextAlignment='Center' FontFamily='Microsoft YaHei'  FontSize='16' "
                  "FontWeight='Bold'/></StackPanel>");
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
