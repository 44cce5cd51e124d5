#pragma once

#include "framework/window/Wnd.h"

// Progress bar messages.
constexpr UINT PBM_SETRANGE = WM_USER + 1;   // lParam = MAKELPARAM(lower, upper); returns the old range the same way
constexpr UINT PBM_SETPOS = WM_USER + 2;     // returns the old position
constexpr UINT PBM_DELTAPOS = WM_USER + 3;   // adds wParam; returns the old position
constexpr UINT PBM_SETRANGE32 = WM_USER + 6; // wParam = lower, lParam = upper
constexpr UINT PBM_GETRANGE = WM_USER + 7;   // wParam TRUE: returns the lower bound, else the upper; fills lParam
constexpr UINT PBM_GETPOS = WM_USER + 8;

// The two bounds a PBM_GETRANGE fills in.
struct PBRANGE
{
    int iLow = 0;
    int iHigh = 0;
};

// A progress control: a range (0 to 100 at creation) and a position that is
// kept inside it. It paints nothing but its background, so a subclass draws
// the look. A range whose upper bound is not above the lower one is kept as
// given (the position then stays on the lower bound); whoever divides by the
// range must guard that case.
class CProgressCtrl : public CWnd
{
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CreateEx(0, "", style, rect, parent, id);
    }

    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int position);
    int GetPos() const;
    int OffsetPos(int delta);

protected:
    LRESULT ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int Clamped(int position) const;
    LRESULT ChangeRange(int lower, int upper);
    int ChangePos(int position);

    int m_lower = 0;
    int m_upper = 100;
    int m_position = 0;
};
