#include "skin/AboutBox.h"

#include "framework/gfx/Brush.h"

CAboutBox::CAboutBox(UINT templateId, CWnd* parent, Look look) : CDialog(templateId, parent), m_look(look) {}

DialogControlTemplate CAboutBox::Label(UINT id, const std::string& text, RECT rectDlu, DWORD style)
{
    return DialogControlTemplate{"Static", text, id, WS_CHILD | WS_VISIBLE | style, 0, rectDlu};
}

DialogControlTemplate CAboutBox::DefaultButton(const std::string& text, RECT rectDlu)
{
    return DialogControlTemplate{"Button", text,   static_cast<UINT>(IDOK), WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON,
                                 0,        rectDlu};
}

void CAboutBox::RegisterTemplate(UINT id, SIZE sizeDlu, const std::string& caption,
                                 std::vector<DialogControlTemplate> controls, DWORD exStyle)
{
    if (CDialogTemplate::Find(id)) {
        return;
    }
    CDialogTemplate dialog;
    dialog.style = WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME;
    dialog.exStyle = exStyle;
    dialog.widthDlu = sizeDlu.cx;
    dialog.heightDlu = sizeDlu.cy;
    dialog.caption = caption;
    dialog.fontFace = "微软雅黑";
    dialog.fontPoints = 9;
    dialog.controls = std::move(controls);
    CDialogTemplate::Register(id, std::move(dialog));
}

BOOL CAboutBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_captionFont.CreatePixelFont(14, "Microsoft YaHei");
    return TRUE;
}

LRESULT CAboutBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_NCHITTEST: {
        // The whole width of the strip drags the box.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(&point);
        if (point.y >= 0 && point.y < m_look.captionHeightPx) {
            return HTCAPTION;
        }
        break;
    }
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CAboutBox::Paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(CRect(0, 0, client.Width(), m_look.captionHeightPx), m_look.captionColour);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(&m_captionFont);
    dc.SetTextColor(RGB(0xFF, 0xFF, 0xFF));
    CRect caption(10, 0, client.Width(), m_look.captionHeightPx);
    dc.DrawText(m_look.caption, &caption, DT_SINGLELINE | DT_VCENTER);
    PaintPicture(dc, client);
    const CBrush frame(m_look.frameColour);
    dc.FrameRect(client, &frame);
}
