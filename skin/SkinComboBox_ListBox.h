#pragma once

#include "skin/SkinControl.h"

#include "framework/window/ListBox.h"

// The drop list of a skinned combo box, taken over by the combo. It draws the
// items itself (the selected one in white on the accent colour, a one-pixel
// margin of the list around every item), tells the combo when it is hidden
// (WM_USER + 3, sent) and posts a right-button release over it to the combo
// (WM_USER + 4, wParam = the item index or -1).
class CSkinComboBox_ListBox : public CListBox, public ISkinControl
{
public:
    static constexpr UINT WM_LIST_HIDDEN = WM_USER + 3;
    static constexpr UINT WM_LIST_RBUTTONUP = WM_USER + 4;

    CSkinComboBox_ListBox();
    ~CSkinComboBox_ListBox() override;

    void DrawItem(DRAWITEMSTRUCT* item) override;
    // The first item whose rectangle holds the client point, or -1.
    int ItemUnder(const CPoint& point) const;

    // The combo that took this list over.
    HWND m_hOwner = nullptr;
    COLORREF m_crItemBack = RGB(255, 255, 255);
    COLORREF m_crSelectedBack = RGB(56, 184, 209);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
