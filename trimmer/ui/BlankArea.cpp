#include "trimmer/ui/BlankArea.h"

namespace trimmer {

bool CBlankArea::CreateIn(CWnd* parent)
{
    return Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), parent, 0xFFFF) != FALSE;
}

LRESULT CBlankArea::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(client, m_colour);
        return 0;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

} // namespace trimmer
