#include "trimmer/widgets/PlayPauseButton.h"

namespace trimmer {

void CPlayPauseButton::SetImages(const std::string& firstNormal, const std::string& firstHover,
                                 const std::string& secondNormal, const std::string& secondHover)
{
    m_firstNormal = firstNormal;
    m_firstHover = firstHover;
    m_secondNormal = secondNormal;
    m_secondHover = secondHover;
}

const std::string& CPlayPauseButton::CurrentPicture() const
{
    if (m_state != 0) {
        return m_hover != 0 ? m_firstHover : m_firstNormal;
    }
    return m_hover != 0 ? m_secondHover : m_secondNormal;
}

std::string CPlayPauseButton::BuildMarkup() const
{
    // The width attribute follows the closing quote of the source without a
    // blank, as the engine reads it.
    return "<StackPanel Background='#282f35'><Image Source='" + PictureSource(GetExeFolder(), CurrentPicture()) +
           "'Width='" + std::to_string(m_pictureWidth) + "' Height='" + std::to_string(m_pictureHeight) +
           "'/></StackPanel>";
}

void CPlayPauseButton::Refresh()
{
    SetMarkupText(BuildMarkup());
    if (GetSafeHwnd() != nullptr) {
        ShowWindow(SW_HIDE);
    }
}

LRESULT CPlayPauseButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN: {
        if (CWnd* parent = GetParent()) {
            parent->SendMessage(m_message, m_wParam, m_lParam);
        }
        // The owner has shown its new look already; the button's own
        // refresh must not leave it hidden.
        Refresh();
        ShowWindow(SW_SHOW);
        return Default();
    }
    case WM_MOUSEMOVE:
        if (m_hover == 0) {
            m_hover = RequestHoverAndLeave(HOVER_MS);
        }
        return CMarkupButton::WindowProc(message, wParam, lParam);
    case WM_MOUSEHOVER:
        m_hover = 1;
        Refresh();
        ShowWindow(SW_SHOW);
        OnStaticMouseHover();
        return 0;
    case WM_MOUSELEAVE:
        m_hover = 0;
        Refresh();
        ShowWindow(SW_SHOW);
        OnStaticMouseLeave();
        return Default();
    default:
        return CMarkupButton::WindowProc(message, wParam, lParam);
    }
}

} // namespace trimmer
