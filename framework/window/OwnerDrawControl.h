#pragma once

#include "framework/window/Wnd.h"

// The owner-draw part shared by the list box and the combo box: the owner's
// WM_DRAWITEM, WM_MEASUREITEM and WM_DELETEITEM for the control are first
// offered to the control itself (reflected as OCM_DRAWITEM, ...), reaching
// DrawItem, MeasureItem and DeleteItem. The defaults leave them to the owner.
class COwnerDrawControl : public CWnd
{
public:
    virtual void DrawItem(DRAWITEMSTRUCT* item);
    virtual void MeasureItem(MEASUREITEMSTRUCT* item);
    virtual void DeleteItem(DELETEITEMSTRUCT* item);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
