#pragma once

#include "framework/gfx/Brush.h"
#include "framework/window/Dialog.h"

#include <vector>

// The green dashed frame along the edges of the captured screen, shown while
// the countdown runs. Black is the window's colour key: only the drawn dashes
// belong to the window, so everything inside the frame shows through and
// takes the clicks.
class CBorderDlg : public CDialogEx
{
public:
    static constexpr UINT IDD = 149;
    static constexpr COLORREF FRAME_COLOUR = RGB(0x00, 0xD8, 0x1F);
    static constexpr int PEN_WIDTH = 5;

    explicit CBorderDlg(CWnd* parent = nullptr);
    ~CBorderDlg() override;

    // The popup template, shared with the first-run guide's shadow window.
    static void RegisterTemplate();
    BOOL OnInitDialog() override;

    // Makes a window layered with black as its colour key.
    static void SetTransparentWnd(CWnd& wnd);
    // The pieces of a dashed pen PEN_WIDTH wide whose centre runs along the
    // edges of a screen of the given size (clockwise from the top-left
    // corner; dashes of three pen widths, gaps of one), clipped to the
    // screen, in window coordinates.
    static std::vector<CRect> DashRects(int width, int height);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPaint();

    CBrush m_brBlack{RGB(0, 0, 0)};
};
