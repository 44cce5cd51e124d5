#include "skin/ImageEx.h"

bool CImageEx::LoadFromFile(const std::string& path)
{
    if (!m_image.IsNull()) {
        return false;
    }
    CImage image;
    if (!image.Load(path)) {
        return false;
    }
    m_image = image;
    return !m_image.IsNull();
}

bool CImageEx::Draw(CDC* dc, int x, int y) const
{
    if (IsNull() || dc == nullptr) {
        return false;
    }
    dc->DrawImage(m_image, CRect(x, y, x + m_image.GetWidth(), y + m_image.GetHeight()),
                  CRect(0, 0, m_image.GetWidth(), m_image.GetHeight()));
    return true;
}

bool CImageEx::DrawPart(CDC* dc, int x, int y, int w, int h, int sourceX, int sourceY, int sourceW, int sourceH) const
{
    if (IsNull() || dc == nullptr) {
        return false;
    }
    dc->DrawImage(m_image, CRect(x, y, x + w, y + h), CRect(sourceX, sourceY, sourceX + sourceW, sourceY + sourceH));
    return true;
}

void CImageEx::DrawNineGrid(CDC* dc, int x, int y, int w, int h, int l, int t, int r, int b) const
{
    if (IsNull() || dc == nullptr) {
        return;
    }
    const int W = GetWidth();
    const int H = GetHeight();
    struct SPiece
    {
        CRect target;
        CRect source;
    };
    // Top-left, left, top, top-right, right, bottom, bottom-right, bottom-left, centre.
    const SPiece pieces[] = {
        {CRect(x, y, x + l, y + t), CRect(0, 0, l, t)},
        {CRect(x, y + t, x + l, y + h - b), CRect(0, t, l, H - b)},
        {CRect(x + l, y, x + w - r, y + t), CRect(l, 0, W - r, t)},
        {CRect(x + w - r, y, x + w, y + t), CRect(W - r, 0, W, t)},
        {CRect(x + w - r, y + t, x + w, y + h - b), CRect(W - r, t, W, H - b)},
        {CRect(x + l, y + h - b, x + w - r, y + h), CRect(l, H - b, W - r, H)},
        {CRect(x + w - r, y + h - b, x + w, y + h), CRect(W - r, H - b, W, H)},
        {CRect(x, y + h - b, x + l, y + h), CRect(0, H - b, l, H)},
        {CRect(x + l, y + t, x + w - r, y + h - b), CRect(l, t, W - r, H - b)},
    };
    for (const SPiece& piece : pieces) {
        if (piece.target.IsRectEmpty() || piece.source.IsRectEmpty()) {
            continue;
        }
        dc->DrawImage(m_image, piece.target, piece.source);
    }
}

void CImageEx::DrawNineGridStored(const RECT& rect, CDC* dc) const
{
    const CRect r(rect);
    DrawNineGrid(dc, r.left, r.top, r.Width(), r.Height(), m_margins.left, m_margins.top, m_margins.right,
                 m_margins.bottom);
}
