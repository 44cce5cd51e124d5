#include "skin/SkinControl.h"

#include "framework/window/Wnd.h"

ISkinControl::~ISkinControl()
{
    m_parentBackgroundFlag = 0;
}

void ISkinControl::CreateUIFont()
{
    LOGFONT logFont = CFont::DefaultGuiFont().GetLogFont();
    logFont.lfFaceName = "微软雅黑";
    logFont.lfCharSet = 1; // DEFAULT_CHARSET
    logFont.lfHeight = -12;
    m_font.DeleteObject();
    if (!m_font.CreateFontIndirect(logFont)) {
        throw "创建字体失败";
    }
}

void ISkinControl::DrawParentBackground(HWND hwnd, CDC* dc) const
{
    if (hwnd == nullptr || m_parentBackgroundFlag == 0 || m_parentBackgroundDC == nullptr || dc == nullptr) {
        return;
    }
    CWnd* wnd = CWnd::FromHandle(hwnd);
    if (wnd == nullptr) {
        return;
    }
    CRect rect;
    wnd->GetWindowRect(&rect);
    if (CWnd* parent = wnd->GetParent()) {
        parent->ScreenToClient(&rect);
    }
    dc->BitBlt(0, 0, rect.Width(), rect.Height(), m_parentBackgroundDC, rect.left, rect.top, SRCCOPY);
}
