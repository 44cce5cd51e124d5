#include "trimmer/widgets/MarkupButton.h"

namespace trimmer {

std::string CMarkupButton::BuildMarkup(int width, int height) const
{
    // No blank before Stretch: the markup engine reads attributes without one.
    return "<StackPanel><Image Source='" +
           PictureSource(GetExeFolder(), PICTURE_FOLDER + (m_enabledLook ? m_normalPicture : m_disabledPicture)) +
           "' Width='" + std::to_string(width) + "' Height='" + std::to_string(height) + "'" +
           (m_enabledLook ? "Stretch='fill' /><TextBlock Foreground='White' Text='"
                          : "Stretch='fill' /><TextBlock Foreground='Darkgray' Text='") +
           markup::MarkupEscape(m_caption) +
           "' Margin='30,-29,0,0' TextAlignment='Center' FontFamily='Microsoft YaHei'  FontSize='16' "
           "FontWeight='Bold'/></StackPanel>";
}

void CMarkupButton::SetImagesAndText(const std::string& normal, const std::string& disabled, const std::string& caption)
{
    m_normalPicture = normal;
    m_disabledPicture = disabled;
    m_caption = caption;
    CRect window;
    if (GetSafeHwnd() != nullptr) {
        GetWindowRect(&window);
    }
    SetMarkupText(BuildMarkup(window.Width(), window.Height()));
}

void CMarkupButton::Refresh()
{
    const std::string normal = m_normalPicture;
    const std::string disabled = m_disabledPicture;
    const std::string caption = m_caption;
    SetImagesAndText(normal, disabled, caption);
}

void CMarkupButton::SetEnabledState(bool enabled)
{
    m_enabledLook = enabled;
    Refresh();
}

LRESULT CMarkupButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE) {
        ::SetCursor(LoadCursor(nullptr, IDC_HAND));
    }
    return CMarkupStatic::WindowProc(message, wParam, lParam);
}

} // namespace trimmer
