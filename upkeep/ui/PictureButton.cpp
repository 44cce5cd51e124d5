#include "upkeep/ui/PictureButton.h"

#include "upkeep/ui/UpkeepFonts.h"

void CPictureButton::SetPictures(const std::string& normal, const std::string& hover, const std::string& pressed)
{
    m_normal.Load(normal);
    m_hover.Load(hover);
    m_pressed.Load(pressed);
    Invalidate();
}

void CPictureButton::SetCaption(const std::string& caption, COLORREF colour, int fontPx)
{
    m_caption = caption;
    m_captionColour = colour;
    m_font.CreatePixelFont(fontPx, UPKEEP_FONT_FACE);
    SetWindowText(caption);
    Invalidate();
}

CPictureButton::ELook CPictureButton::Look() const
{
    if (IsPressed()) {
        return ELook::Pressed;
    }
    return m_hovering ? ELook::Hover : ELook::Normal;
}

void CPictureButton::Paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    switch (Look()) {
    case ELook::Pressed:
        dc.DrawImage(m_pressed, client);
        break;
    case ELook::Hover:
        dc.DrawImage(m_hover, client);
        break;
    case ELook::Normal:
        dc.DrawImage(m_normal, client);
        break;
    }
    if (m_caption.empty()) {
        return;
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_captionColour);
    dc.SelectObject(&m_font);
    dc.DrawText(m_caption, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

LRESULT CPictureButton::ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
        if (!m_hovering) {
            m_hovering = true;
            TRACKMOUSEEVENT track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = m_hWnd;
            TrackMouseEvent(&track);
            Invalidate(FALSE);
        }
        break;
    case WM_MOUSELEAVE:
        m_hovering = false;
        Invalidate(FALSE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    default:
        break;
    }
    return CButton::ClassWindowProc(message, wParam, lParam);
}
