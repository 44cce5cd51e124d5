#include "leafer/app/ViewerIcon.h"

#include "framework/gfx/Bitmap.h"
#include "framework/gfx/Brush.h"
#include "framework/gfx/DC.h"
#include "framework/gfx/Pen.h"

#include <algorithm>

namespace {

constexpr COLORREF ACCENT = RGB(0x51, 0xAC, 0xBE);
constexpr COLORREF ALTERNATE_ACCENT = RGB(0xE0, 0x7B, 0x39);
constexpr COLORREF PAGE = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF LINES = RGB(0x38, 0x40, 0x46);

} // namespace

CImage CViewerIcon::Draw(int sizePx)
{
    return DrawOn(ACCENT, sizePx);
}

CImage CViewerIcon::DrawAlternate(int sizePx)
{
    return DrawOn(ALTERNATE_ACCENT, sizePx);
}

CImage CViewerIcon::DrawOn(COLORREF background, int sizePx)
{
    CBitmap bitmap;
    if (sizePx < 8 || !bitmap.CreateBitmap(sizePx, sizePx))
        return {};
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
    dc.ClearToTransparent(CRect(0, 0, sizePx, sizePx));

    const CBrush accent(background);
    const CPen noPen(PS_NULL, 0, background);
    dc.SelectObject(&accent);
    dc.SelectObject(&noPen);
    const int corner = sizePx / 5;
    dc.RoundRect(CRect(0, 0, sizePx, sizePx), CPoint(corner, corner));

    // The page, with a few lines of text on it.
    const int unit = sizePx / 8;
    const CRect page(unit * 2, unit + unit / 2, sizePx - unit * 2, sizePx - unit - unit / 2);
    dc.FillSolidRect(page, PAGE);
    const int lineHeight = std::max(1, sizePx / 16);
    for (int line = 0; line < 3; ++line) {
        const int top = page.top + unit + line * unit * 3 / 2;
        const int right = line == 2 ? page.left + page.Width() * 3 / 5 : page.right - unit / 2;
        dc.FillSolidRect(CRect(page.left + unit / 2, top, right, top + lineHeight), LINES);
    }
    dc.SelectObject(static_cast<CBitmap*>(nullptr));

    CImage icon;
    icon.SetImage(bitmap.Image());
    return icon;
}
