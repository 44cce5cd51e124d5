#include "skin/CaptionStripDrag.h"

std::optional<LRESULT> CCaptionStripDrag::HitTest(CWnd& wnd, LPARAM lParam, int width, int height)
{
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    wnd.ScreenToClient(&point);
    if (CRect(0, 0, width, height).PtInRect(point)) {
        return HTCAPTION;
    }
    return std::nullopt;
}
