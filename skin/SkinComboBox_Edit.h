#pragma once

#include "skin/SkinControl.h"

#include "framework/gfx/Brush.h"
#include "framework/window/Edit.h"

// The edit part of a skinned combo box, taken over by the combo. It tells the
// combo when the mouse enters and leaves it (WM_USER + 1 and + 2, sent), so the
// combo keeps its hot frame while the mouse is over the text. A read-only edit
// part is a plain face of the combo: it gives the focus back to the window
// that had it, shows no caret, hands a press to the combo (which opens or
// closes the list), ignores double clicks, shows the arrow cursor and does not
// select (EM_SETSEL answers 1 without selecting).
class CSkinComboBox_Edit : public CEdit, public ISkinControl
{
public:
    static constexpr UINT WM_EDIT_ENTERED = WM_USER + 1;
    static constexpr UINT WM_EDIT_LEFT = WM_USER + 2;

    CSkinComboBox_Edit();
    ~CSkinComboBox_Edit() override;

    // The background behind the text (white at first).
    void SetBackColour(COLORREF colour);
    COLORREF GetBackColour() const { return m_crBack; }
    bool IsReadOnly() const;

    const CBrush* CtlColor(CDC* dc, UINT controlType) override;

    // The combo that took this edit over; it hears of the mouse.
    HWND m_hOwner = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnMouseMove();
    void OnMouseLeave();
    bool HandleReadOnly(UINT message, WPARAM wParam, LRESULT& result);
    void NotifyOwner(UINT message) const;

    bool m_bTracking = false;
    COLORREF m_crBack = RGB(255, 255, 255);
    CBrush m_brBack{RGB(255, 255, 255)};
};
