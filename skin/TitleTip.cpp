#include "skin/TitleTip.h"

#include <algorithm>
#include <filesystem>

namespace {
const COLORREF TEXT_COLOUR = RGB(84, 88, 91);
constexpr int TEXT_PIXELS = 14;
} // namespace

CTitleTip::CTitleTip()
{
    m_font.CreatePixelFont(TEXT_PIXELS, "微软雅黑");
}

CTitleTip::~CTitleTip()
{
    DestroyWindow();
}

BOOL CTitleTip::Create(CWnd* owner)
{
    m_owner = owner;
    return CreateTip();
}

void CTitleTip::SetBackgroundImage(const std::string& path)
{
    m_background.Load(path);
    m_backgroundSize = m_background.IsNull() ? CSize(0, 0) : CSize(m_background.GetWidth(), m_background.GetHeight());
}

void CTitleTip::SetContentImage(const std::string& path)
{
    m_contentFailed = false;
    if (!m_contentSource.Load(path)) {
        std::error_code error;
        m_contentFailed = std::filesystem::exists(path, error);
    }
    FitContent();
}

void CTitleTip::SetContentLimit(const CSize& limit, int cellPx)
{
    m_contentLimit = limit;
    m_contentCellPx = std::max(1, cellPx);
    FitContent();
}

void CTitleTip::FitContent()
{
    m_content = m_contentSource;
    if (m_contentSource.IsNull() || m_contentLimit.cx <= 0 || m_contentLimit.cy <= 0)
        return;
    const int cellsAcross = std::max(1, m_contentSource.GetWidth() / m_contentCellPx);
    const int cellsDown = std::max(1, m_contentSource.GetHeight() / m_contentCellPx);
    const int cellPx = std::max(1, std::min(m_contentLimit.cx / cellsAcross, m_contentLimit.cy / cellsDown));
    if (cellPx >= m_contentCellPx)
        return;
    // Nearest-neighbour: every shown pixel takes a pixel of its own cell.
    m_content = m_contentSource.ScaledNearest(cellsAcross * cellPx, cellsDown * cellPx);
}

void CTitleTip::SetText(const std::string& text, int width, int height)
{
    m_text = text;
    m_bubbleSize = CSize(width, height);
}

void CTitleTip::SetMargins(int left, int top, int right, int bottom)
{
    m_marginLeft = left;
    m_marginTop = top;
    m_marginRight = right;
    m_marginBottom = bottom;
}

void CTitleTip::SetPointer(int x, int y, int width, int height)
{
    m_pointerSource = CRect(x, y, x + width, y + height);
}

CSize CTitleTip::ContentSize() const
{
    const bool hasImage = !m_content.IsNull();
    if (m_contentFailed || (hasImage && !m_text.empty()) || (!hasImage && m_text.empty())) {
        return CSize(0, 0);
    }
    if (hasImage) {
        return CSize(m_content.GetWidth() + m_marginLeft + m_marginRight,
                     m_content.GetHeight() + m_marginTop + m_marginBottom);
    }
    CDC measure;
    measure.SelectObject(&m_font);
    TEXTMETRIC metrics;
    measure.GetTextMetrics(&metrics);
    const int textWidth = measure.GetTextPathBounds(m_text).Width();
    const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    return CSize(textWidth + m_marginLeft + m_marginRight + 20, lineHeight + m_marginTop + m_marginBottom + 5);
}

void CTitleTip::Show(const RECT& ownerClientRect)
{
    const CRect control(ownerClientRect);
    if (control.IsRectEmpty() || GetSafeHwnd() == nullptr || IsWindowVisible() || m_owner == nullptr) {
        return;
    }
    CRect hover(control.left, control.top, control.right + 1, control.bottom + 1);
    m_owner->ClientToScreen(&hover);
    SetHoverRect(hover);
    if (CWnd::GetFocus() == nullptr) {
        return;
    }
    CRect screenControl(control);
    m_owner->ClientToScreen(&screenControl);

    const CSize size = ContentSize();
    if (size.cx <= 0 || size.cy <= 0) {
        return;
    }
    const SBubblePlacement placement =
        ComputeBubbleRect(screenControl, size, m_placement, GetSystemMetrics(SM_CXSCREEN), m_pointerSource.Width());
    if (!placement.shown) {
        return;
    }
    m_windowRect = placement.rect;
    m_bubbleSize = placement.rect.Size();
    m_pointerX = placement.pointerX;
    ShowAt(CRect(m_windowRect.left, m_windowRect.top - 1, m_windowRect.right, m_windowRect.bottom - 1));
}

void CTitleTip::OnPaint()
{
    CPaintDC dc(this);
    const int W = m_bubbleSize.cx;
    const int H = m_bubbleSize.cy;
    const int L = m_marginLeft;
    const int R = m_marginRight;
    const int T = m_marginTop;
    const int B = m_marginBottom;
    const int IW = m_backgroundSize.cx;
    const int IH = m_backgroundSize.cy;
    const int PX = m_pointerX;
    const int SX = m_pointerSource.left;
    const int SY = m_pointerSource.top;
    const int PW = m_pointerSource.Width();
    struct SPiece
    {
        int x, y, w, h, sx, sy, sw, sh;
    };
    // Pointer, four corners, top edge around the pointer, left, bottom, right, centre.
    const SPiece pieces[] = {
        {PX, 0, PW, T, SX, SY, PW, T},
        {0, 0, L, T, 0, 0, L, T},
        {W - R, 0, R, T, IW - R, 0, R, T},
        {0, H - B, L, B, 0, IH - B, L, B},
        {W - R, H - B, R, B, IW - R, IH - B, R, B},
        {L, 0, PX - L, T, L, 0, SX - L, T},
        {PX + PW, 0, W - R - PX - PW, T, SX + PW, 0, IW - PW - R - SX, T},
        {0, T, L, H - T - B, 0, T, L, IH - T - B},
        {L, H - B, W - L - R, B, L, IH - B, IW - L - R, B},
        {W - R, T, R, H - T - B, IW - R, T, R, IH - T - B},
        {L, T, W - L - R, H - T - B, L, T, IW - L - R - 1, IH - T - B - 1},
    };
    if (!m_background.IsNull()) {
        for (const SPiece& p : pieces) {
            if (p.w <= 0 || p.h <= 0 || p.sw <= 0 || p.sh <= 0) {
                continue;
            }
            dc.DrawImage(m_background, CRect(p.x, p.y, p.x + p.w, p.y + p.h),
                         CRect(p.sx, p.sy, p.sx + p.sw, p.sy + p.sh));
        }
    }
    if (!m_content.IsNull()) {
        dc.DrawImage(m_content, CRect(L, T, L + m_content.GetWidth(), T + m_content.GetHeight()),
                     CRect(0, 0, m_content.GetWidth(), m_content.GetHeight()));
        return;
    }
    CRect inner(L, T, W - R, H - B);
    dc.SelectObject(&m_font);
    dc.SetTextColor(TEXT_COLOUR);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_text, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
