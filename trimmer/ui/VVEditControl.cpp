#include "trimmer/ui/VVEditControl.h"

#include "trimmer/model/SlideTime.h"
#include "trimmer/ui/ITimelineHost.h"
#include "trimmer/ui/TrimmerMessages.h"

#include "framework/gfx/DC.h"
#include "framework/gfx/Pen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trimmer {

namespace {

constexpr COLORREF WHITE = RGB(255, 255, 255);
// Room for a label left of the first visible pixel ("起点00:00:00" and the like).
constexpr int LABEL_REACH = 120;

std::string RemoveAll(std::string text, const std::string& piece)
{
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) {
        text.erase(at, piece.size());
    }
    return text;
}

} // namespace

CVVEditControl::CVVEditControl() = default;

CVVEditControl::~CVVEditControl()
{
    DestroyWindow();
}

bool CVVEditControl::Create(const CRect& rect, CWnd* parent, UINT id, ITimelineHost* host, const std::string& exeFolder)
{
    m_host = host;
    const std::string folder = exeFolder + "/images/Trimmer/";
    m_handleImage.Load(folder + "move_point_new.png");
    m_slideImage.Load(folder + "time_node.png");
    m_markImage.Load(folder + "mark_point.png");
    m_rulerFont.CreatePointFont(70, "微软雅黑");
    m_textFont.CreatePointFont(80, "微软雅黑");
    if (CreateEx(0, "VVEditControl", WS_CHILD | WS_VISIBLE, rect, parent, id) == FALSE) {
        return false;
    }
    CRect client;
    GetClientRect(&client);
    SetClientSize(client.Width(), client.Height());
    return true;
}

void CVVEditControl::SetClientSize(int width, int height)
{
    m_clientWidth = std::max(0, width);
    m_clientHeight = std::max(0, height);
    Layout();
}

// ---------------------------------------------------------------------------
// Scale

void CVVEditControl::SetMediaLength(double seconds)
{
    m_mediaLength = seconds > 0 ? seconds : 0.0;
    if (!HasMedia()) {
        m_startMarked = false;
        m_endMarked = false;
        m_scrollPosition = 0;
        Repaint();
        return;
    }
    m_minScale = static_cast<int>(std::lround(m_clientWidth / m_mediaLength));
    m_maxScale = MAX_SCALE;
    if (m_mediaLength < 60) {
        // The whole media fills the width (at least one pixel a second).
        m_pixelsPerSecond = std::max(1, m_minScale);
    }
    if (m_mediaLength < 30) {
        m_maxScale = m_pixelsPerSecond;
        if (m_host != nullptr) {
            m_host->OnZoomState(0);
        }
    }
    m_pixelsPerSecond = std::min(m_pixelsPerSecond, m_maxScale);
    Layout();
}

void CVVEditControl::SetZoomLevel(int level)
{
    if (!HasMedia()) {
        return;
    }
    const int d = level - m_zoomLevel;
    int state = 3;
    m_pixelsPerSecond += d * ZOOM_STEP;
    if (level < m_zoomLevel) {
        if (m_pixelsPerSecond <= m_minScale) {
            m_pixelsPerSecond = m_minScale;
            state = 2;
        }
        if (m_pixelsPerSecond <= 1) {
            m_pixelsPerSecond = 1;
            state = 2;
        }
    } else if (m_pixelsPerSecond >= m_maxScale) {
        m_pixelsPerSecond = m_maxScale;
        state = 1;
    }
    if (m_mediaLength < 30) {
        // Media this short has one scale: both zoom buttons stay off.
        m_pixelsPerSecond = m_maxScale;
        state = 0;
    }
    m_zoomLevel = level;
    if (m_host != nullptr) {
        m_host->OnZoomState(state);
    }
    Layout();
}

int CVVEditControl::ContentWidth() const
{
    return HasMedia() ? static_cast<int>(std::lround(m_mediaLength * m_pixelsPerSecond)) : 0;
}

int CVVEditControl::ScrollLimit() const
{
    return std::max(0, ContentWidth() - m_clientWidth);
}

void CVVEditControl::Layout()
{
    m_scrollPosition = std::clamp(m_scrollPosition, 0, ScrollLimit());
    Repaint();
}

void CVVEditControl::Repaint()
{
    if (GetSafeHwnd() != nullptr) {
        Invalidate(FALSE);
    }
}

// ---------------------------------------------------------------------------
// Marks and cuts

bool CVVEditControl::MarkStart()
{
    if (!HasMedia()) {
        return false;
    }
    m_startMark = m_position;
    m_startMarked = true;
    Repaint();
    return true;
}

bool CVVEditControl::MarkEnd()
{
    if (!HasMedia()) {
        return false;
    }
    m_endMark = m_position;
    m_endMarked = true;
    Repaint();
    return true;
}

bool CVVEditControl::AddCut()
{
    if (!HasMedia() || !m_startMarked || !m_endMarked) {
        return false;
    }
    m_startMarked = false;
    m_endMarked = false;
    if (m_endMark <= m_startMark) {
        // A range of no whole second is no cut.
        Repaint();
        return false;
    }
    const CutRange cut{m_startMark, m_endMark - m_startMark};
    m_cuts.push_back(cut);
    if (m_host != nullptr) {
        m_host->OnCutAdded(COperationRecord::Cut(cut));
    }
    Repaint();
    return true;
}

void CVVEditControl::UndoCut()
{
    if (!m_cuts.empty()) {
        m_cuts.pop_back();
    }
    Layout();
}

void CVVEditControl::RedoCut(const COperationRecord& record)
{
    if (record.cut) {
        m_startMark = record.cut->start;
        m_endMark = record.cut->End();
    } else if (!ParseCutOperation(record.text)) {
        return;
    }
    if (m_endMark > m_startMark) {
        m_cuts.push_back(CutRange{m_startMark, m_endMark - m_startMark});
    }
    m_startMarked = false;
    m_endMarked = false;
    Repaint();
}

bool CVVEditControl::ParseCutOperation(const std::string& record)
{
    const std::string text = RemoveAll(RemoveAll(record, "<<"), ">>");
    const std::size_t start = text.find("Start:");
    const std::size_t end = text.find("End:");
    if (start == std::string::npos || end == std::string::npos) {
        return false;
    }
    m_startMark = std::atoi(text.substr(start + 6, end > start + 6 ? end - start - 6 : 0).c_str());
    m_endMark = std::atoi(text.substr(end + 4).c_str());
    return true;
}

void CVVEditControl::SetSlides(const std::vector<SlideRecord>* slides)
{
    m_slides = slides;
    m_slideSeconds.clear();
    if (slides != nullptr) {
        for (const SlideRecord& slide : *slides) {
            m_slideSeconds.push_back(TimeTextToSeconds(slide.time));
        }
    }
    Repaint();
}

// ---------------------------------------------------------------------------
// Scrolling

void CVVEditControl::SetScrollPosition(int x, bool tellHost)
{
    m_scrollPosition = std::clamp(x, 0, ScrollLimit());
    if (tellHost && m_host != nullptr) {
        m_host->OnControlScrolled(m_scrollPosition);
    }
    Repaint();
}

void CVVEditControl::AutoScroll(int direction)
{
    if (direction == SCROLL_LEFT) {
        SetScrollPosition(m_scrollPosition - 3 * m_pixelsPerSecond, true);
    } else if (direction == SCROLL_RIGHT) {
        SetScrollPosition(m_scrollPosition + 3 * m_pixelsPerSecond, true);
    }
}

void CVVEditControl::ScrollCursorIntoView()
{
    const std::int64_t x = m_position * m_pixelsPerSecond;
    const int view = m_clientWidth;
    std::int64_t left = m_scrollPosition;
    if (x == 0) {
        left = 0;
    } else if (view > 0 && x % view == 0) {
        left = x;
    } else if (x < m_scrollPosition || x > m_scrollPosition + view) {
        left = x - view / 2;
    }
    left = std::clamp<std::int64_t>(left, 0, ScrollLimit());
    SetScrollPosition(static_cast<int>(left), true);
}

void CVVEditControl::ScrollTo(int x)
{
    SetScrollPosition(x, false);
}

// ---------------------------------------------------------------------------
// Mouse

LRESULT CVVEditControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        Draw(dc);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE: {
        CRect client;
        GetClientRect(&client);
        SetClientSize(client.Width(), client.Height());
        break;
    }
    case WM_LBUTTONDOWN:
        OnLButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        if (m_dragging) {
            m_dragging = false;
            m_autoScrollDirection = SCROLL_NONE;
        }
        return 0;
    case WM_MOUSEWHEEL:
        SetScrollPosition(m_scrollPosition - GET_WHEEL_DELTA_WPARAM(wParam) / 120 * 3 * m_pixelsPerSecond, true);
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CVVEditControl::OnLButtonDown(int x, int y)
{
    SetCapture();
    m_lastMouseX = x;
    if (HasMedia() && HandleRect().PtInRect(CPoint(x + m_scrollPosition, y))) {
        m_dragging = true;
    }
}

void CVVEditControl::EndDrag()
{
    m_dragging = false;
    m_autoScrollDirection = SCROLL_NONE;
    if (m_host != nullptr) {
        m_host->PauseIfPlaying();
    }
}

void CVVEditControl::OnMouseMove(int x, int y)
{
    if (!m_dragging) {
        return;
    }
    if (x < 0 || y < 0 || x >= m_clientWidth || y >= m_clientHeight) {
        // Leaving the client area ends the drag.
        EndDrag();
        ReleaseCapture();
        return;
    }
    if (std::abs(x - m_lastMouseX) < m_pixelsPerSecond) {
        return;
    }
    const int contentX = x + m_scrollPosition;
    const int total = ContentWidth();
    if (m_clientWidth - SCROLL_MARGIN < x && x < m_clientWidth && contentX < total - SCROLL_MARGIN) {
        m_autoScrollDirection = SCROLL_RIGHT;
    } else if (0 < x && x < SCROLL_MARGIN && m_scrollPosition > 0) {
        m_autoScrollDirection = SCROLL_LEFT;
    } else {
        m_autoScrollDirection = SCROLL_NONE;
    }
    PostContentX(std::clamp(contentX, 0, total));
    m_lastMouseX = x;
}

void CVVEditControl::OnLButtonUp(int x, int y)
{
    const bool dragging = m_dragging;
    if (dragging) {
        EndDrag();
    }
    ReleaseCapture();
    if (!dragging && HasMedia() && y >= 0 && y < RULER_HEIGHT && x >= 0 && x < m_clientWidth) {
        // A click in the ruler band seeks.
        PostContentX(std::min(x + m_scrollPosition, ContentWidth()));
    }
    Repaint();
}

void CVVEditControl::PostContentX(int contentX)
{
    if (CWnd* parent = GetParent()) {
        parent->PostMessage(WM_TIMELINE_POS, 1, contentX);
    }
}

// ---------------------------------------------------------------------------
// Drawing

CRect CVVEditControl::HandleRect() const
{
    const std::int64_t p = m_position * m_pixelsPerSecond;
    const int half = HANDLE_WIDTH / 2;
    return CRect(static_cast<int>(p - half), 0, static_cast<int>(p + half), RULER_HEIGHT);
}

std::string CVVEditControl::TimeLabelText(std::int64_t seconds)
{
    return SecondsToTimeText(seconds);
}

std::string CVVEditControl::CutLabelText(std::int64_t length)
{
    return "时长:" + TimeLabelText(length);
}

void CVVEditControl::Draw(CDC& dc)
{
    CDCStateGuard guard(dc);
    dc.FillSolidRect(CRect(0, 0, m_clientWidth, m_clientHeight), WHITE);
    dc.SetWindowOrg(m_scrollPosition, 0);
    const int left = m_scrollPosition;
    const int right = m_scrollPosition + m_clientWidth;
    // The ruler band over the grey brush, the track white (already).
    dc.FillSolidRect(CRect(left, 0, right, RULER_HEIGHT), RULER_COLOUR);
    CPen slidePen(PS_SOLID, 2, SLIDE_LINE_COLOUR);
    dc.SelectObject(&slidePen);
    dc.MoveTo(left, SLIDE_LINE_Y);
    dc.LineTo(right, SLIDE_LINE_Y);
    if (!HasMedia()) {
        return;
    }
    dc.SetBkMode(TRANSPARENT);
    DrawSlides(dc, left, right);
    DrawRuler(dc, left, right);
    DrawCursor(dc);
    dc.SelectObject(&m_textFont);
    dc.SetTextColor(TEXT_COLOUR);
    if (m_startMarked) {
        DrawMark(dc, m_startMark, "起点", false);
    }
    if (m_endMarked) {
        DrawMark(dc, m_endMark, "终点", true);
    }
    DrawCuts(dc, left, right);
}

void CVVEditControl::DrawSlides(CDC& dc, int left, int right)
{
    if (m_slideImage.IsNull()) {
        return;
    }
    const int w = m_slideImage.GetWidth();
    for (const std::int64_t t : m_slideSeconds) {
        const auto x = static_cast<int>(std::lround(static_cast<double>(t * m_pixelsPerSecond) - w / 2.0));
        if (x + w < left || x > right) {
            continue;
        }
        dc.DrawImage(m_slideImage, CRect(x, SLIDE_LINE_Y - w / 2, x + w, SLIDE_LINE_Y - w / 2 + w));
    }
}

void CVVEditControl::DrawRuler(CDC& dc, int left, int right)
{
    CPen rulerPen(PS_SOLID, 1, WHITE);
    dc.SelectObject(&rulerPen);
    dc.SelectObject(&m_rulerFont);
    dc.SetTextColor(WHITE);
    const auto seconds = static_cast<std::int64_t>(m_mediaLength);
    const std::int64_t first = std::max<std::int64_t>(0, (left - LABEL_REACH) / m_pixelsPerSecond);
    const std::int64_t last = std::min<std::int64_t>(seconds - 1, right / m_pixelsPerSecond + 1);
    const int bottom = RULER_HEIGHT;
    for (std::int64_t c = first; c <= last; ++c) {
        const auto x = static_cast<int>(c * m_pixelsPerSecond);
        if (c % LABEL_EVERY == 0) {
            dc.MoveTo(x, 0);
            dc.LineTo(x, 10);
            dc.TextOut(x, 10, TimeLabelText(c));
            dc.MoveTo(x, bottom - MINOR_TICK - 1);
            dc.LineTo(x, bottom);
        } else if (x >= left - 1) {
            dc.MoveTo(x, bottom - MINOR_TICK + 3);
            dc.LineTo(x, bottom);
        }
    }
}

void CVVEditControl::DrawCursor(CDC& dc)
{
    const CRect handle = HandleRect();
    if (!m_handleImage.IsNull()) {
        dc.DrawImage(m_handleImage, handle);
    }
    const int p = handle.left + HANDLE_WIDTH / 2;
    CPen cursorPen(PS_SOLID, 2, CURSOR_COLOUR);
    dc.SelectObject(&cursorPen);
    dc.MoveTo(p, RULER_HEIGHT);
    dc.LineTo(p, std::max(m_clientHeight, RULER_HEIGHT));
}

void CVVEditControl::DrawMark(CDC& dc, std::int64_t second, const char* prefix, bool end)
{
    const auto x = static_cast<int>(second * m_pixelsPerSecond);
    if (!m_markImage.IsNull()) {
        dc.DrawImage(m_markImage, CRect(x - 7, 85, x + 7, 97));
    }
    int textX = std::max(0, x - 25);
    if (end) {
        const int width = ContentWidth();
        textX = width < x + 25 ? width - 55 : x - 25;
    }
    dc.TextOut(textX, 100, prefix + TimeLabelText(second));
}

void CVVEditControl::DrawCuts(CDC& dc, int left, int right)
{
    for (const CutRange& cut : m_cuts) {
        const std::int64_t x = cut.start * m_pixelsPerSecond;
        const std::int64_t width = cut.length * m_pixelsPerSecond;
        if (x > right || x + std::max<std::int64_t>(width, LABEL_REACH) < left) {
            continue;
        }
        // Only the visible part is filled: a long cut is wider than a surface holds.
        const auto from = static_cast<int>(std::max<std::int64_t>(x, left - 1));
        const auto to = static_cast<int>(std::min<std::int64_t>(x + width, right + 1));
        FillCut(dc, from, to);
        dc.TextOut(static_cast<int>(x), 55, CutLabelText(cut.length));
    }
}

void CVVEditControl::FillCut(CDC& dc, int from, int to)
{
    // ARGB 0x965AC8C8: the colour 0x5AC8C8 blended with alpha 0x96.
    constexpr int TILE = 256;
    if (!m_cutTile.IsCreated()) {
        m_cutTile.CreateBitmap(TILE, CUT_HEIGHT);
        m_cutTileDC.CreateCompatibleDC(nullptr);
        m_cutTileDC.SelectObject(&m_cutTile);
        m_cutTileDC.FillSolidRect(CRect(0, 0, TILE, CUT_HEIGHT),
                                  RGB((CUT_FILL >> 16) & 0xFF, (CUT_FILL >> 8) & 0xFF, CUT_FILL & 0xFF));
    }
    const int alpha = static_cast<int>(CUT_FILL >> 24);
    for (int x = from; x < to; x += TILE) {
        const int width = std::min(TILE, to - x);
        dc.AlphaBlend(x, CUT_TOP, width, CUT_HEIGHT, &m_cutTileDC, 0, 0, width, CUT_HEIGHT, alpha);
    }
}

} // namespace trimmer
