#include "skin/MarkupListCtrl.h"

#include "skin/ListItemData.h"
#include "skin/ListScrollGeometry.h"
#include "skin/ProgramFolder.h"
#include "skin/SkinMessages.h"

#include "framework/gfx/DC.h"
#include "framework/gfx/Font.h"
#include "framework/gfx/ProgramResources.h"
#include "framework/system/Path.h"
#include "markup/Markup.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF PAGE_NUMBER_COLOUR = RGB(120, 120, 120);
// Room right of the next-page button: the bar strip and a margin.
constexpr int PAGING_RIGHT_ROOM_PX = 67;
constexpr int THUMB_CAP_PX = 4;
constexpr int WIDE_BAR_PX = 19;
constexpr int WIDE_THUMB_ALLOWANCE_PX = 16;
constexpr int PAGE_NUMBERS_STRIP_PX = 19;

std::string PagingText(int page, int count)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d/%d 页", page + 1, count);
    return text;
}

} // namespace

CMarkupListCtrl::CMarkupListCtrl() = default;

CMarkupListCtrl::~CMarkupListCtrl()
{
    // While this object is whole, so that every row's record is freed here.
    DestroyWindow();
}

int CMarkupListCtrl::AddMarkupItem(const std::string& markup)
{
    auto data = std::make_unique<ListItemData>();
    data->m_markup = markup;
    return AddMarkupItem(std::move(data));
}

int CMarkupListCtrl::AddMarkupItem(std::unique_ptr<ListItemData> data)
{
    return InsertMarkupItem(-1, std::move(data));
}

int CMarkupListCtrl::InsertMarkupItem(int index, std::unique_ptr<ListItemData> data)
{
    if (data == nullptr || GetSafeHwnd() == nullptr) {
        return LB_ERR;
    }
    if (data->m_element == nullptr) {
        data->m_element = markup::Parse(*this, data->m_markup);
    }
    if (data->m_element == nullptr) {
        return LB_ERR;
    }
    ListItemData* record = data.release();
    // A list without strings takes the value as the row's item data.
    const int row = static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index),
                                                 static_cast<LPARAM>(reinterpret_cast<ULONG_PTR>(record))));
    if (row < 0) {
        markup::Release(record->m_element);
        delete record;
    }
    return row;
}

ListItemData* CMarkupListCtrl::GetItemRecord(int index) const
{
    const ULONG_PTR data = GetItemData(index);
    return data == static_cast<ULONG_PTR>(LB_ERR) ? nullptr : reinterpret_cast<ListItemData*>(data);
}

void CMarkupListCtrl::DrawItem(DRAWITEMSTRUCT* item)
{
    auto* record = reinterpret_cast<ListItemData*>(item->itemData);
    if (record == nullptr || record->m_element == nullptr || item->hDC == nullptr) {
        return;
    }
    if (static_cast<int>(item->itemID) < 0 || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        return;
    }
    // The row's pixels are kept with the row and copied while the row does
    // not change, so scrolling and repainting do not render it again.
    record->m_picture.Draw(record->m_element, *item->hDC, CRect(item->rcItem),
                           (item->itemState & ODS_SELECTED) ? SELECTED_FILL : UNSELECTED_FILL);
}

void CMarkupListCtrl::PaintRowsOver(COLORREF background)
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, background);
    const int count = GetCount();
    const int selected = GetCurSel();
    int y = 0;
    for (int row = std::max(0, GetTopIndex()); row < count && y < client.Height(); ++row) {
        const int height = GetItemHeight(row);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_LISTBOX;
        item.CtlID = GetDlgCtrlID();
        item.itemID = static_cast<UINT>(row);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = row == selected ? ODS_SELECTED : 0;
        item.hwndItem = m_hWnd;
        item.hDC = &dc;
        item.rcItem = CRect(0, y, client.Width(), y + height);
        item.itemData = GetItemData(row);
        CDCStateGuard guard(dc);
        dc.IntersectClipRect(item.rcItem);
        DrawItem(&item);
        y += height;
    }
    DropFarPictures();
}

int CMarkupListCtrl::RowsShown() const
{
    CRect client;
    GetClientRect(&client);
    const int count = GetCount();
    int shown = 0;
    for (int row = std::max(0, GetTopIndex()), y = 0; row < count && y < client.Height(); ++row, ++shown) {
        y += std::max(1, GetItemHeight(row));
    }
    return shown;
}

void CMarkupListCtrl::DropFarPictures()
{
    // Rows within a screenful of the shown ones keep their pixels (scrolling
    // back and forth reuses them); farther rows give their memory back.
    const int top = std::max(0, GetTopIndex());
    const int shown = std::max(1, RowsShown());
    const int first = top - shown;
    const int last = top + 2 * shown;
    const int count = GetCount();
    for (int row = 0; row < count; ++row) {
        if (row >= first && row < last) {
            continue;
        }
        ListItemData* record = GetItemRecord(row);
        if (record != nullptr && record->m_picture.IsKept()) {
            record->m_picture.Drop();
        }
    }
}

void CMarkupListCtrl::MeasureItem(MEASUREITEMSTRUCT* item)
{
    const auto* record = reinterpret_cast<const ListItemData*>(item->itemData);
    if (record == nullptr || record->m_element == nullptr) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    const CSize desired = markup::Measure(record->m_element, client.Width(), client.Height());
    item->itemHeight = static_cast<UINT>(std::max(0L, static_cast<long>(desired.cy)));
}

void CMarkupListCtrl::DeleteItem(DELETEITEMSTRUCT* item)
{
    auto* record = reinterpret_cast<ListItemData*>(item->itemData);
    if (record == nullptr) {
        return;
    }
    markup::Release(record->m_element);
    delete record;
}

void CMarkupListCtrl::FreeAllRecords()
{
    // The rows go with the window: their records are freed here, whatever
    // has become of the parent that the deletions would be sent through.
    for (int i = 0; i < GetCount(); ++i) {
        DELETEITEMSTRUCT removed;
        removed.itemID = static_cast<UINT>(i);
        removed.itemData = GetItemData(i);
        removed.hwndItem = m_hWnd;
        SetItemData(i, 0);
        DeleteItem(&removed);
    }
}

void CMarkupListCtrl::SetPageCount(int count)
{
    const bool hadPages = HasPages();
    m_pageCount = count;
    if (hadPages != HasPages() && GetSafeHwnd() != nullptr) {
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
}

CMarkupListCtrl::SBar CMarkupListCtrl::BarState() const
{
    SBar bar;
    GetWindowRect(&bar.window);
    bar.trackHeight = bar.window.Height() - (HasPages() ? PAGING_HEIGHT_PX : 0);
    bar.count = GetCount();
    bar.itemHeight = bar.count > 0 ? GetItemHeight(0) : 0;
    bar.position = GetScrollPos(SB_VERT);
    return bar;
}

const CImageEx& CMarkupListCtrl::Picture(const std::string& relative)
{
    const std::string path = CPath::Join(g_ExeDir, "images", relative);
    std::unique_ptr<CImageEx>& picture = m_pictures[path];
    if (picture == nullptr) {
        picture = std::make_unique<CImageEx>();
        picture->LoadFromFile(path);
    }
    return *picture;
}

void CMarkupListCtrl::DrawThumb(CDC& dc, const CRect& thumb)
{
    const CImageEx& image = Picture("scrollbar/scroll.png");
    const int w = thumb.Width();
    image.DrawPart(&dc, thumb.left, thumb.top, w, THUMB_CAP_PX, 0, 0, 6, THUMB_CAP_PX);
    image.DrawPart(&dc, thumb.left, thumb.top + THUMB_CAP_PX, w, thumb.Height() - 2 * THUMB_CAP_PX, 0, 4, 6, 8);
    image.DrawPart(&dc, thumb.left, thumb.bottom - THUMB_CAP_PX, w, THUMB_CAP_PX, 0, 16, 6, THUMB_CAP_PX);
}

void CMarkupListCtrl::DrawScrollBar(const RECT* thumbScreen)
{
    if (GetSafeHwnd() == nullptr || !(GetStyle() & WS_VSCROLL)) {
        return;
    }
    const SBar bar = BarState();
    const int width = bar.window.Width();
    const CRect track(width - BAR_WIDTH_PX, 0, width, bar.trackHeight);
    CRect thumb;
    if (thumbScreen != nullptr) {
        thumb = *thumbScreen;
        thumb.OffsetRect(-bar.window.left, -bar.window.top);
    } else if (const auto geometry =
                   CListScrollGeometry::Thumb(bar.trackHeight, bar.itemHeight, bar.count, bar.position)) {
        m_thumbHeight = geometry->height;
        thumb = CRect(track.left, geometry->top, track.right, geometry->top + geometry->height);
    }
    CDC* dc = GetWindowDC();
    // The strip is cleared first, so no earlier thumb stays behind.
    dc->FillSolidRect(track, WHITE);
    if (!thumb.IsRectEmpty()) {
        CRect inner = track;
        inner.DeflateRect(1, 1);
        dc->FillSolidRect(inner, TRACK_FILL);
        DrawThumb(*dc, thumb);
    }
    ReleaseDC(dc);
}

void CMarkupListCtrl::DrawScrollTrack(CDC* dc)
{
    const SBar bar = BarState();
    const int width = bar.window.Width();
    Picture("scrollbar/scroll1_19_448.png")
        .DrawPart(dc, width - WIDE_BAR_PX, 0, WIDE_BAR_PX, bar.window.Height(), 0, 0, WIDE_BAR_PX, 448);
    if (bar.itemHeight > 0 && bar.count > 0) {
        const long long height = static_cast<long long>(bar.window.Height()) * bar.window.Height() / bar.itemHeight;
        m_thumbHeight = static_cast<int>(height / bar.count);
    }
}

void CMarkupListCtrl::DrawScrollThumb(CDC* dc)
{
    const SBar bar = BarState();
    if (bar.itemHeight <= 0 || bar.count <= 0) {
        return;
    }
    const int rows = bar.count - bar.window.Height() / bar.itemHeight;
    const int room = bar.window.Height() - m_thumbHeight - WIDE_THUMB_ALLOWANCE_PX;
    if (rows < 1 || room <= 0) {
        return;
    }
    const int top = static_cast<int>(static_cast<long long>(room) * bar.position / rows);
    Picture("scrollbar/scroll2_19_78.png")
        .DrawPart(dc, bar.window.Width() - WIDE_BAR_PX, top, WIDE_BAR_PX, m_thumbHeight, 0, 5, WIDE_BAR_PX, 68);
}

void CMarkupListCtrl::DrawPagingBar()
{
    if (GetSafeHwnd() == nullptr || !HasPages()) {
        return;
    }
    CRect window;
    GetWindowRect(&window);
    const int width = window.Width();
    const int height = window.Height();
    CDC* dc = GetWindowDC();
    const CRect strip(0, height - PAGING_HEIGHT_PX, width, height);
    dc->FillSolidRect(strip, WHITE);
    CFont font;
    font.CreatePointFont(90, "宋体");
    dc->SelectObject(&font);
    const std::string text = PagingText(m_currentPage, m_pageCount);
    const CSize extent = dc->GetTextExtent(text);
    const CRect prev(width - extent.cx - PAGING_RIGHT_ROOM_PX, strip.top,
                     width - extent.cx - PAGING_RIGHT_ROOM_PX + PAGE_BUTTON_WIDTH_PX, strip.bottom);
    const int textTop = strip.top + (PAGING_HEIGHT_PX - extent.cy) / 2;
    const CRect textBox(prev.right, textTop, prev.right + extent.cx, textTop + extent.cy);
    const CRect next(textBox.right, strip.top, textBox.right + PAGE_BUTTON_WIDTH_PX, strip.bottom);
    const bool hasPrev = m_currentPage > 0;
    const bool hasNext = m_currentPage < m_pageCount - 1;
    Picture(hasPrev ? "scrollbar/02bdgl_ksxzBtn2_24_20.png" : "scrollbar/02bdgl_ksxzBtnDark2_24_20.png")
        .Draw(dc, prev.left, prev.top);
    Picture(hasNext ? "scrollbar/02bdgl_ksxzBtn_24_20.png" : "scrollbar/02bdgl_ksxzBtnDark_24_20.png")
        .Draw(dc, next.left, next.top);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(PAGE_TEXT_COLOUR);
    CRect drawn = textBox;
    drawn.OffsetRect(0, 1);
    dc->DrawText(text, drawn, DT_SINGLELINE | DT_NOCLIP);
    ReleaseDC(dc);
    m_prevRect = prev;
    m_pageTextRect = textBox;
    m_nextRect = next;
    for (CRect* rect : {&m_prevRect, &m_pageTextRect, &m_nextRect}) {
        rect->OffsetRect(window.left, window.top);
    }
}

void CMarkupListCtrl::DrawPageButtons()
{
    if (GetSafeHwnd() == nullptr || m_pageCount < 1) {
        return;
    }
    CRect window;
    GetWindowRect(&window);
    CDC* dc = GetWindowDC();
    CFont start;
    start.CreatePixelFont(10, "宋体", FW_THIN);
    dc->SelectObject(&start);
    const int startWidth = dc->GetTextExtent("<").cx;
    CFont font;
    font.CreatePointFont(100, "宋体");
    dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(PAGE_NUMBER_COLOUR);
    const int x = (window.Width() - startWidth) / 2;
    const int y = window.Height() - PAGE_NUMBERS_STRIP_PX;
    for (int page = 0; page < m_pageCount; ++page) {
        char number[16];
        std::snprintf(number, sizeof number, "%d ", page);
        dc->DrawText(number, CRect(x, y, window.Width(), window.Height()), DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    }
    ReleaseDC(dc);
}

void CMarkupListCtrl::RedrawFrame()
{
    DrawScrollBar();
    if (HasPages()) {
        DrawPagingBar();
    } else {
        HideJumpBox();
    }
}

void CMarkupListCtrl::HideJumpBox()
{
    if (m_pageEdit.GetSafeHwnd() != nullptr && m_pageEdit.IsWindowVisible()) {
        m_pageEdit.ShowWindow(SW_HIDE);
    }
}

void CMarkupListCtrl::MeasureAll()
{
    CRect client;
    GetClientRect(&client);
    for (int i = 0; i < GetCount(); ++i) {
        const ListItemData* record = GetItemRecord(i);
        if (record == nullptr || record->m_element == nullptr) {
            continue;
        }
        const CSize desired = markup::Measure(record->m_element, client.Width(), client.Height());
        SetItemHeight(i, static_cast<int>(desired.cy));
    }
}

void CMarkupListCtrl::OnNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
    if (wParam != 0 && params != nullptr && (GetStyle() & WS_VSCROLL)) {
        // The system bar's room goes to the left, outside the window; the
        // thin bar and the paging strip stay as the frame.
        if (!(GetExStyle() & WS_EX_LEFTSCROLLBAR)) {
            ModifyStyleEx(0, WS_EX_LEFTSCROLLBAR);
        }
        CRect& proposed = static_cast<CRect&>(params->rgrc[0]);
        proposed.left -= SYSTEM_BAR_PX;
        proposed.right -= BAR_WIDTH_PX;
        if (HasPages()) {
            proposed.bottom -= PAGING_HEIGHT_PX;
        }
    }
}

void CMarkupListCtrl::OnLButtonDown(const CPoint& client)
{
    CPoint screen = client;
    ClientToScreen(&screen);
    if (GetStyle() & WS_VSCROLL) {
        const SBar bar = BarState();
        if (const auto geometry =
                CListScrollGeometry::Thumb(bar.trackHeight, bar.itemHeight, bar.count, bar.position)) {
            const CRect thumb(bar.window.right - BAR_WIDTH_PX, bar.window.top + geometry->top, bar.window.right,
                              bar.window.top + geometry->top + geometry->height);
            if (thumb.PtInRect(screen)) {
                m_dragStartPosition = bar.position;
                m_dragStartPoint = screen;
                m_dragStartThumb = thumb;
                m_thumbHeight = geometry->height;
                m_dragging = true;
                // The thumb is already drawn where the press found it: the
                // first move draws it again.
                SetCapture();
            }
        }
    }
    if (HasPages()) {
        OnPagingClick(screen);
    }
}

void CMarkupListCtrl::OnPagingClick(const CPoint& screen)
{
    if (m_prevRect.PtInRect(screen) && m_currentPage > 0) {
        HideJumpBox();
        PrevPage();
        return;
    }
    if (m_nextRect.PtInRect(screen) && m_currentPage < m_pageCount - 1) {
        HideJumpBox();
        NextPage();
        return;
    }
    if (!m_pageTextRect.PtInRect(screen)) {
        HideJumpBox();
        return;
    }
    CRect window;
    GetWindowRect(&window);
    const int centre = (m_pageTextRect.left + m_pageTextRect.right) / 2;
    const int stripTop = window.bottom - PAGING_HEIGHT_PX;
    CRect box(centre - JUMP_BOX_WIDTH_PX / 2, stripTop - PAGING_HEIGHT_PX, centre + JUMP_BOX_WIDTH_PX / 2, stripTop);
    ScreenToClient(&box);
    m_pageEdit.MoveTo(box);
    if (m_pageEdit.IsWindowVisible()) {
        m_pageEdit.ShowWindow(SW_HIDE);
        return;
    }
    m_pageEdit.ShowWindow(SW_SHOW);
    m_pageEdit.SetPage(m_currentPage);
    m_pageEdit.SetFocus();
    m_pageEdit.SetSel(0, -1);
}

void CMarkupListCtrl::OnMouseMove(WPARAM keys, const CPoint& client)
{
    CPoint screen = client;
    ClientToScreen(&screen);
    if (m_pageTextRect.PtInRect(screen)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    }
    if (!(keys & MK_LBUTTON) || !m_dragging) {
        return;
    }
    const SBar bar = BarState();
    SCROLLINFO info;
    GetScrollInfo(SB_VERT, &info);
    const int dy = screen.y - m_dragStartPoint.y;
    const std::optional<int> position =
        CListScrollGeometry::DragPosition(m_dragStartPosition, dy, bar.trackHeight, bar.itemHeight, bar.count,
                                          m_dragStartThumb.Height(), info.nMin, info.nMax);
    if (!position) {
        return;
    }
    // The thumb follows the cursor and stops at either end of the track.
    CRect thumb = m_dragStartThumb;
    const int top = std::clamp(static_cast<int>(thumb.top) + dy, static_cast<int>(bar.window.top),
                               static_cast<int>(bar.window.top) + bar.trackHeight - thumb.Height());
    thumb.OffsetRect(0, top - thumb.top);
    DrawScrollBar(&thumb);
    PostMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, *position), 0);
}

void CMarkupListCtrl::OnLButtonUp()
{
    if (!m_dragging) {
        return;
    }
    m_dragging = false;
    if (CWnd* capture = GetCapture(); capture != nullptr && capture->m_hWnd == m_hWnd) {
        ReleaseCapture();
    }
    RedrawFrame();
}

void CMarkupListCtrl::OnMouseWheel(WPARAM wParam)
{
    HideJumpBox();
    SCROLLINFO info;
    GetScrollInfo(SB_VERT, &info);
    UINT lines = 3;
    ::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    Default();
    int position = info.nPos;
    if (GET_WHEEL_DELTA_WPARAM(wParam) < 0 && position + static_cast<int>(lines) > info.nMax) {
        position = info.nMax;
    }
    RedrawFrame();
    Invalidate(TRUE);
    if (CWnd* parent = GetParent()) {
        parent->PostMessage(WM_LIST_SCROLLED, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(m_hWnd));
    }
}

void CMarkupListCtrl::OnPageJump(int page)
{
    m_currentPage = std::clamp(page, 0, std::max(0, m_pageCount - 1));
    const int count = GetCount();
    if (count > 0) {
        const long long first = static_cast<long long>(std::max(0, m_rowsPerPage)) * m_currentPage;
        SetTopIndex(static_cast<int>(std::min<long long>(first, count - 1)));
    }
    Invalidate();
    RedrawFrame();
}

LRESULT CMarkupListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        if (result == -1) {
            return result;
        }
        m_pageEdit.Create(WS_CHILD | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL, CRect(0, 0, 24, 24), this, PAGE_EDIT_ID);
        m_dragging = false;
        m_pageEdit.ShowWindow(SW_HIDE);
        return result;
    }
    case WM_DESTROY:
        FreeAllRecords();
        break;
    case WM_SIZE:
        Default();
        MeasureAll();
        return 0;
    case WM_PAINT: {
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        DropFarPictures();
        return result;
    }
    case WM_NCCALCSIZE:
        OnNcCalcSize(wParam, lParam);
        break;
    case WM_NCPAINT:
        if (GetStyle() & WS_VSCROLL) {
            RedrawFrame();
        } else if (!HasPages()) {
            HideJumpBox();
        }
        return 0;
    case WM_NCHITTEST: {
        const LRESULT hit = Default();
        return hit == HTNOWHERE ? HTCLIENT : hit;
    }
    case WM_LBUTTONDOWN: {
        // A press on the bar or the paging strip (frame strips that answer
        // as client area) selects no row.
        CRect client;
        GetClientRect(&client);
        if (client.PtInRect(point)) {
            Default();
        } else {
            SetFocus();
        }
        OnLButtonDown(point);
        return 0;
    }
    case WM_MOUSEMOVE:
        Default();
        OnMouseMove(wParam, point);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp();
        return Default();
    case WM_MOUSEWHEEL:
        OnMouseWheel(wParam);
        return 0;
    case WM_KEYDOWN:
        Default();
        RedrawFrame();
        return 0;
    case WM_VSCROLL:
        VLOG(1) << "nSBCode = " << LOWORD(wParam) << ",nPos = " << HIWORD(wParam);
        Default();
        if (!m_dragging) {
            DrawScrollBar();
        }
        return 0;
    case WM_SHOWWINDOW:
        Default();
        if (wParam != 0) {
            SetFocus();
        }
        return 0;
    case WM_MBUTTONDOWN:
        return 0;
    default:
        if (message == WM_PAGE_JUMP) {
            OnPageJump(static_cast<int>(static_cast<INT_PTR>(wParam)));
            return 0;
        }
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

std::unique_ptr<CImage> CMarkupListCtrl::LoadPngResource(unsigned id, const std::string& type)
{
    return CProgramResources::LoadImage(type, id);
}
