#pragma once

#include "framework/window/Wnd.h"

// A button. A push button captures the mouse while pressed and sends
// BN_CLICKED to its parent when the button is released over it; BS_OWNERDRAW
// buttons are drawn by their parent through WM_DRAWITEM.
//
// Radio buttons (BS_RADIOBUTTON, BS_AUTORADIOBUTTON) keep a check state
// (BM_GETCHECK, BM_SETCHECK). A click on an automatic one checks it and
// clears the other radio buttons of its group, then sends BN_CLICKED; a
// group runs from a sibling with WS_GROUP up to the next sibling with
// WS_GROUP, in the order the siblings were made. A group box (BS_GROUPBOX)
// draws a frame with its text and is transparent to the mouse.
class CButton : public CWnd
{
public:
    BOOL Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CreateEx(0, text, style, rect, parent, id);
    }
    bool IsPressed() const { return m_pressed; }
    int GetCheck() const { return m_checked ? 1 : 0; }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }

protected:
    LRESULT ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    DWORD Kind() const { return GetStyle() & BS_TYPEMASK; }
    bool IsRadio() const { return Kind() == BS_RADIOBUTTON || Kind() == BS_AUTORADIOBUTTON; }
    void Click();
    void CheckInGroup();
    void Paint();
    void PaintPushButton(CDC& dc, const CRect& client);
    void PaintRadio(CDC& dc, const CRect& client);
    void PaintGroupBox(CDC& dc, const CRect& client);

    bool m_pressed = false;
    bool m_tracking = false;
    bool m_checked = false;
};
