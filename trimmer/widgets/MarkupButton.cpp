#include "trimmer/widgets/MarkupButton.h"

#include "skin/ButtonMarkup.h"

namespace trimmer {

std::string CMarkupButton::BuildMarkup(int width, int height) const
{
    return CButtonMarkup::Captioned(
        PictureSource(GetExeFolder(), PICTURE_FOLDER + (m_enabledLook ? m_normalPicture : m_disabledPicture)), width,
        height, m_enabledLook, m_caption);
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
