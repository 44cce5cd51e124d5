#include "upkeep/ui/PictureProgress.h"

void CPictureProgress::SetPictures(const std::string& track, const std::string& fill)
{
    m_track.Load(track);
    m_fill.Load(fill);
    Invalidate();
}

void CPictureProgress::Paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.DrawImage(m_track, client);
    int lower = 0;
    int upper = 0;
    GetRange(lower, upper);
    if (upper <= lower) {
        return;
    }
    const int filled = client.Width() * (GetPos() - lower) / (upper - lower);
    if (filled > 0) {
        dc.DrawImage(m_fill, CRect(client.left, client.top, client.left + filled, client.bottom));
    }
}

LRESULT CPictureProgress::ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    case PBM_SETPOS:
    case PBM_DELTAPOS:
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        const LRESULT result = CProgressCtrl::ClassWindowProc(message, wParam, lParam);
        Invalidate(FALSE);
        return result;
    }
    default:
        break;
    }
    return CProgressCtrl::ClassWindowProc(message, wParam, lParam);
}
