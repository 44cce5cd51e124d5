#include "framework/window/OwnerDrawControl.h"

void COwnerDrawControl::DrawItem(DRAWITEMSTRUCT* /*item*/)
{
    ReflectNotHandled();
}

void COwnerDrawControl::MeasureItem(MEASUREITEMSTRUCT* /*item*/)
{
    ReflectNotHandled();
}

void COwnerDrawControl::DeleteItem(DELETEITEMSTRUCT* /*item*/)
{
    ReflectNotHandled();
}

LRESULT COwnerDrawControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case OCM_DRAWITEM:
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case OCM_MEASUREITEM:
        MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case OCM_DELETEITEM:
        DeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
