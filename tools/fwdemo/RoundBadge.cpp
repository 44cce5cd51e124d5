#include "tools/fwdemo/RoundBadge.h"

BOOL CRoundBadge::Open(int x, int y, CWnd* owner)
{
    if (!CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, "", WS_POPUP, CRect(x, y, x + SIZE_PX, y + SIZE_PX), owner, 0)) {
        return FALSE;
    }
    CRgn ellipse;
    ellipse.CreateEllipticRgn(-1, -1, SIZE_PX + 2, SIZE_PX + 2);
    SetWindowRgn(&ellipse, TRUE);
    m_bitmap.CreateBitmap(SIZE_PX, SIZE_PX);
    m_memory.CreateCompatibleDC(nullptr);
    m_memory.SelectObject(&m_bitmap);
    CPen ring(PS_SOLID, 4, RGB(255, 255, 255));
    CBrush red(RGB(220, 40, 40));
    m_memory.SelectObject(&ring);
    m_memory.SelectObject(&red);
    m_memory.Ellipse(CRect(2, 2, SIZE_PX - 2, SIZE_PX - 2));
    CBrush white(RGB(255, 255, 255));
    m_memory.SelectObject(&white);
    m_memory.Ellipse(CRect(34, 34, SIZE_PX - 34, SIZE_PX - 34));
    const POINT source{0, 0};
    const POINT position{x, y};
    const SIZE size{SIZE_PX, SIZE_PX};
    UpdateLayeredWindow(&m_memory, &source, &position, &size, 200);
    ShowWindow(SW_SHOWNA);
    return TRUE;
}
