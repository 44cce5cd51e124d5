#include "framework/window/TextView.h"

#include "framework/gfx/FontMapper.h"
#include "framework/gfx/GfxQt.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr int MIN_THUMB_PX = 16;
constexpr COLORREF TRACK_COLOUR = RGB(0xEE, 0xEE, 0xEE);
constexpr COLORREF THUMB_COLOUR = RGB(0xC8, 0xC8, 0xC8);

} // namespace

CTextView::CTextView() : m_document(std::make_unique<QTextDocument>())
{
    m_document->setDocumentMargin(0);
}

CTextView::~CTextView()
{
    DestroyWindow();
}

BOOL CTextView::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, "", style, rect, parent, id);
}

void CTextView::SetMargins(int left, int top, int right, int bottom)
{
    m_margins = CRect(left, top, right, bottom);
    Relayout();
}

void CTextView::SetFontFace(const std::string& face)
{
    m_face = face;
    SetRuns(m_runs);
}

void CTextView::SetTextColor(COLORREF colour)
{
    m_textColour = colour;
    SetRuns(m_runs);
}

void CTextView::SetBackgroundColor(COLORREF colour)
{
    m_backColour = colour;
    Invalidate();
}

void CTextView::SetRuns(std::vector<STextRun> runs)
{
    m_runs = std::move(runs);
    m_document->clear();
    QTextCursor cursor(m_document.get());
    for (const STextRun& run : m_runs) {
        QTextCharFormat format;
        format.setFont(CFontMapper::MakeFont(m_face, run.fontPx));
        format.setForeground(ToQColor(m_textColour));
        // insertText takes the text as it is: "<b>" stays four characters and
        // "\n" becomes a paragraph break.
        cursor.insertText(QString::fromStdString(run.text), format);
    }
    Relayout();
    ScrollTo(0);
}

std::string CTextView::GetText() const
{
    std::string text;
    for (const STextRun& run : m_runs) {
        text += run.text;
    }
    return text;
}

std::vector<STextViewLine> CTextView::GetLines() const
{
    std::vector<STextViewLine> lines;
    QAbstractTextDocumentLayout* layout = m_document->documentLayout();
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* blockLayout = block.layout();
        if (blockLayout == nullptr) {
            continue;
        }
        const QRectF blockRect = layout->blockBoundingRect(block);
        const QString blockText = block.text();
        for (int i = 0; i < blockLayout->lineCount(); ++i) {
            const QTextLine line = blockLayout->lineAt(i);
            STextViewLine entry;
            entry.text = blockText.mid(line.textStart(), line.textLength()).toStdString();
            entry.top = static_cast<int>(blockRect.top() + line.y());
            entry.height = static_cast<int>(line.height() + 0.5);
            lines.push_back(std::move(entry));
        }
    }
    return lines;
}

int CTextView::GetContentHeight() const
{
    return static_cast<int>(m_document->size().height() + 0.5);
}

void CTextView::ScrollTo(int position)
{
    if (GetSafeHwnd() == nullptr) {
        return;
    }
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = std::clamp(position, 0, MaxScroll());
    SetScrollInfo(SB_VERT, &info);
    Invalidate();
    RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void CTextView::Relayout()
{
    if (GetSafeHwnd() == nullptr) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    const int width = std::max(1, client.Width() - m_margins.left - m_margins.right);
    m_document->setTextWidth(width);
    UpdateScrollBar();
    Invalidate();
}

int CTextView::ViewHeight() const
{
    CRect client;
    GetClientRect(&client);
    return std::max(0, client.Height() - m_margins.top - m_margins.bottom);
}

int CTextView::MaxScroll() const
{
    return std::max(0, GetContentHeight() - ViewHeight());
}

void CTextView::UpdateScrollBar()
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = std::max(0, GetContentHeight() - 1);
    info.nPage = static_cast<UINT>(std::max(1, ViewHeight()));
    info.nPos = std::min(GetScrollPos(SB_VERT), MaxScroll());
    SetScrollInfo(SB_VERT, &info);
    RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void CTextView::Paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, m_backColour);
    QPainter painter;
    if (!dc.OpenPainter(painter)) {
        return;
    }
    const int top = m_margins.top;
    const QRect view(m_margins.left, top, client.Width() - m_margins.left - m_margins.right, ViewHeight());
    painter.setClipRect(view, Qt::IntersectClip);
    painter.translate(m_margins.left, top - GetScrollPos(SB_VERT));
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, GetScrollPos(SB_VERT), view.width(), view.height());
    context.palette.setColor(QPalette::Text, ToQColor(m_textColour));
    m_document->documentLayout()->draw(&painter, context);
}

CRect CTextView::ScrollBarRect() const
{
    CRect window;
    GetWindowRect(&window);
    const int width = window.Width();
    const int height = window.Height();
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    if (GetExStyle() & WS_EX_LEFTSCROLLBAR) {
        return CRect(0, 0, barWidth, height);
    }
    return CRect(width - barWidth, 0, width, height);
}

CRect CTextView::ThumbRect() const
{
    const int content = GetContentHeight();
    const int view = ViewHeight();
    if (content <= view || content <= 0) {
        return CRect();
    }
    const CRect bar = ScrollBarRect();
    const int track = bar.Height();
    const int thumb = std::max(MIN_THUMB_PX, track * view / content);
    const int travel = std::max(1, track - thumb);
    const int top = bar.top + travel * GetScrollPos(SB_VERT) / std::max(1, MaxScroll());
    return CRect(bar.left + 2, top, bar.right - 2, top + thumb);
}

void CTextView::PaintScrollBar()
{
    if (!(GetStyle() & WS_VSCROLL)) {
        return;
    }
    CWindowDC dc(this);
    dc.FillSolidRect(ScrollBarRect(), TRACK_COLOUR);
    const CRect thumb = ThumbRect();
    if (!thumb.IsRectEmpty()) {
        dc.FillSolidRect(thumb, THUMB_COLOUR);
    }
}

void CTextView::OnScrollBarPress(CPoint windowPoint)
{
    const CRect thumb = ThumbRect();
    if (thumb.IsRectEmpty()) {
        return;
    }
    if (windowPoint.y < thumb.top) {
        OnVScroll(SB_PAGEUP, 0);
        return;
    }
    if (windowPoint.y >= thumb.bottom) {
        OnVScroll(SB_PAGEDOWN, 0);
        return;
    }
    m_dragging = true;
    m_dragOffset = windowPoint.y - thumb.top;
    SetCapture();
}

void CTextView::OnVScroll(int code, int thumbPosition)
{
    const int position = GetScrollPos(SB_VERT);
    const int page = std::max(1, ViewHeight());
    switch (code) {
    case SB_LINEUP:
        ScrollTo(position - WHEEL_LINE_PX);
        break;
    case SB_LINEDOWN:
        ScrollTo(position + WHEEL_LINE_PX);
        break;
    case SB_PAGEUP:
        ScrollTo(position - page);
        break;
    case SB_PAGEDOWN:
        ScrollTo(position + page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        ScrollTo(thumbPosition);
        break;
    case SB_TOP:
        ScrollTo(0);
        break;
    case SB_BOTTOM:
        ScrollTo(MaxScroll());
        break;
    default:
        break;
    }
}

LRESULT CTextView::ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CWnd::ClassWindowProc(message, wParam, lParam);
        Relayout();
        return result;
    }
    case WM_SIZE:
        Relayout();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_NCPAINT:
        CWnd::ClassWindowProc(message, wParam, lParam);
        PaintScrollBar();
        return 0;
    case WM_MOUSEWHEEL:
        ScrollTo(GetScrollPos(SB_VERT) -
                 GET_WHEEL_DELTA_WPARAM(wParam) * WHEEL_SCROLL_LINES * WHEEL_LINE_PX / WHEEL_DELTA);
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return 0;
    case WM_NCLBUTTONDOWN:
        if (static_cast<LRESULT>(wParam) == HTVSCROLL) {
            CRect window;
            GetWindowRect(&window);
            OnScrollBarPress(CPoint(GET_X_LPARAM(lParam) - window.left, GET_Y_LPARAM(lParam) - window.top));
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (m_dragging) {
            // Captured moves come in client coordinates; the bar works in
            // window coordinates.
            CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            ClientToScreen(&point);
            CRect window;
            GetWindowRect(&window);
            const CRect bar = ScrollBarRect();
            const CRect thumb = ThumbRect();
            const int travel = std::max(1, bar.Height() - thumb.Height());
            const int thumbTop = point.y - window.top - m_dragOffset - bar.top;
            ScrollTo(thumbTop * MaxScroll() / travel);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (m_dragging) {
            m_dragging = false;
            if (message == WM_LBUTTONUP) {
                ReleaseCapture();
            }
            return 0;
        }
        break;
    default:
        break;
    }
    return CWnd::ClassWindowProc(message, wParam, lParam);
}
