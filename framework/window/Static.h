#pragma once

#include "framework/gfx/Bitmap.h"
#include "framework/window/Wnd.h"

// A static control: shows its text. Without SS_NOTIFY it is transparent to
// the mouse (the window below gets the input), as the dialogs rely on; with
// it, a click sends STN_CLICKED and a double click STN_DBLCLK to the parent.
//
// With SS_BITMAP it shows a picture instead: STM_SETIMAGE (IMAGE_BITMAP,
// lParam a CBitmap*) sets it and returns the one set before; the static
// keeps a copy of the pixels, so the caller's bitmap may go, and paints it
// at its own size at the top left. STM_GETIMAGE returns the pointer last set.
class CStatic : public CWnd
{
public:
    BOOL Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF)
    {
        return CreateEx(0, text, style, rect, parent, id);
    }
    CBitmap* SetBitmap(CBitmap* bitmap)
    {
        return reinterpret_cast<CBitmap*>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }

protected:
    LRESULT ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();

    CBitmap* m_bitmapSet = nullptr;
    CBitmap m_bitmap;
};
