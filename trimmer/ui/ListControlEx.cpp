#include "trimmer/ui/ListControlEx.h"

#include "trimmer/model/SlideTime.h"
#include "trimmer/model/XML.h"
#include "trimmer/ui/ITrimmerOwner.h"
#include "trimmer/ui/SlideRecordEdits.h"
#include "trimmer/widgets/SkinMenu.h"
#include "trimmer/widgets/TitleTip.h"

#include "skin/MemDCEx.h"

#include "framework/gfx/DC.h"

#include <glog/logging.h>

#include <algorithm>

namespace trimmer {

namespace {

constexpr COLORREF TEXT_NORMAL = RGB(68, 68, 68);
constexpr COLORREF TEXT_HOT = RGB(68, 68, 68);
constexpr COLORREF TEXT_SELECTED = RGB(255, 255, 255);
// The time column's own text colours.
constexpr COLORREF TIME_NORMAL = RGB(171, 171, 171);
constexpr COLORREF TIME_HOT = RGB(151, 160, 165);
constexpr COLORREF TIME_SELECTED = RGB(180, 218, 221);
constexpr COLORREF EDIT_TEXT = RGB(84, 172, 194);
constexpr COLORREF MENU_TEXT = RGB(69, 73, 76);
constexpr COLORREF MENU_DISABLED_TEXT = RGB(144, 144, 144);
constexpr int FONT_HEIGHT = 18;
constexpr const char* FONT_FACE = "Microsoft YaHei";

std::int64_t Seconds(const std::string& time)
{
    return TimeTextToSeconds(time);
}

// Characters of a UTF-8 text (the caret goes after the last).
int CharacterCount(const std::string& text)
{
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The row font of the given height, or the largest smaller one in which a
// time text fits the time column (the text starts 30 pixels into its 90).
void CreateTimeFont(CFont& font, int height)
{
    const int room = CListControlEx::TIME_COLUMN_WIDTH - 30;
    for (int h = height; h > 10; --h) {
        font.CreatePixelFont(h, FONT_FACE);
        CDC measure;
        measure.SelectObject(&font);
        if (measure.MeasureString("00:00:00").cx <= room) {
            return;
        }
    }
}

} // namespace

CListControlEx::CListControlEx(std::string exeFolder) : m_exeFolder(std::move(exeFolder))
{
    m_font.CreatePixelFont(FONT_HEIGHT, FONT_FACE);
    m_selectedFont.CreatePixelFont(FONT_HEIGHT + 1, FONT_FACE);
    CreateTimeFont(m_timeFont, FONT_HEIGHT);
    CreateTimeFont(m_selectedTimeFont, FONT_HEIGHT + 1);
    m_thumb.LoadFromFile(m_exeFolder + "/images/scrollbar/scroll.png");
}

CListControlEx::~CListControlEx()
{
    m_tip.reset();
    DestroyWindow();
}

BOOL CListControlEx::Create(const RECT& rect, CWnd* parent, UINT id)
{
    if (!CListBox::Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT, rect, parent, id)) {
        return FALSE;
    }
    SetItemHeight(0, ROW_HEIGHT);
    m_tip = std::make_unique<CTitleTip>(m_exeFolder);
    m_tip->Create(this);
    return TRUE;
}

void CListControlEx::SetRowImages(const std::string& normal, const std::string& selected, const std::string& hot)
{
    const auto trimmed = [](const std::string& text) {
        const auto first = text.find_first_not_of(' ');
        const auto last = text.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    };
    const std::string normalPath = trimmed(normal);
    m_pictures[0] = CImageEx();
    m_pictures[1] = CImageEx();
    m_pictures[2] = CImageEx();
    m_pictures[0].LoadFromFile(normalPath);
    m_pictures[1].LoadFromFile(selected.empty() ? normalPath : selected);
    m_pictures[2].LoadFromFile(hot.empty() ? normalPath : hot);
}

// ---------------------------------------------------------------------------
// Rows

std::vector<SlideRecord>* CListControlEx::Records()
{
    return m_owner != nullptr ? &m_owner->GetPresentationModel().slides : nullptr;
}

void CListControlEx::SetRows(std::vector<SSlideRow> rows)
{
    HideRenameEdit();
    m_editRow = -1;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SSlideRow& a, const SSlideRow& b) { return Seconds(a.time) < Seconds(b.time); });
    ResetContent();
    m_rows.clear();
    for (const SSlideRow& row : rows) {
        InsertRow(GetRowCount(), row);
    }
}

int CListControlEx::InsertRow(int index, const SSlideRow& row)
{
    index = std::clamp(index, 0, GetRowCount());
    m_rows.insert(m_rows.begin() + index, row);
    SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), 0);
    if (m_editRow >= index) {
        ++m_editRow;
    }
    m_hotRow = -1;
    return index;
}

void CListControlEx::DeleteRow(int index)
{
    if (index < 0 || index >= GetRowCount()) {
        return;
    }
    if (m_editRow == index) {
        // The row being renamed goes: its edit goes with it, uncommitted.
        m_committed = true;
        HideRenameEdit();
        m_editRow = -1;
    } else if (m_editRow > index) {
        --m_editRow;
    }
    m_rows.erase(m_rows.begin() + index);
    DeleteString(index);
    m_hotRow = -1;
}

int CListControlEx::TimePlace(const std::string& time) const
{
    const std::int64_t seconds = Seconds(time);
    const auto place = std::find_if(m_rows.begin(), m_rows.end(),
                                    [seconds](const SSlideRow& row) { return Seconds(row.time) >= seconds; });
    return static_cast<int>(place - m_rows.begin());
}

int CListControlEx::FindRow(const std::string& time, const std::string& id, const std::string& title) const
{
    int found = -1;
    for (int i = 0; i < GetRowCount(); ++i) {
        const SSlideRow& row = m_rows[static_cast<std::size_t>(i)];
        if (row.time != time || row.id != id) {
            continue;
        }
        if (row.title == title) {
            return i;
        }
        if (found < 0) {
            found = i;
        }
    }
    return found;
}

CRect CListControlEx::LabelRect(int row, int column) const
{
    RECT item{};
    if (GetItemRect(row, &item) == LB_ERR) {
        return CRect();
    }
    const int widths[3] = {TIME_COLUMN_WIDTH, TITLE_COLUMN_WIDTH, 0};
    int left = 0;
    for (int i = 0; i < column && i < 3; ++i) {
        left += widths[i];
    }
    const int width = column >= 0 && column < 3 ? widths[column] : 0;
    return CRect(left, item.top, left + width, item.bottom);
}

// ---------------------------------------------------------------------------
// Editing

void CListControlEx::CreateNode(std::int64_t milliseconds)
{
    CloseRenameEdit();
    if (m_owner != nullptr && m_owner->GetPlayState() == ITrimmerOwner::PLAYING) {
        m_owner->PausePlayback();
    }
    const SSlideRow row{MsToTimeText(milliseconds), NEW_TITLE, NEW_ID};
    const int index = InsertRow(TimePlace(row.time), row);
    // The add is recorded when the title is committed.
    OpenRenameEdit(index);
}

void CListControlEx::RenameNode(int row)
{
    if (row < 0 || row >= GetRowCount()) {
        return;
    }
    CloseRenameEdit();
    if (m_owner != nullptr && m_owner->GetPlayState() == ITrimmerOwner::PLAYING) {
        m_owner->PausePlayback();
    }
    OpenRenameEdit(row);
}

void CListControlEx::OpenRenameEdit(int row)
{
    if (m_edit.GetSafeHwnd() == nullptr) {
        m_edit.Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, EDIT_WIDTH, ROW_HEIGHT), this, EDIT_ID);
        m_edit.SetColours(EDIT_TEXT, RGB(255, 255, 255));
        m_edit.m_faceName = FONT_FACE;
        m_edit.m_fontHeight = 100;
        m_edit.ApplyFont();
    }
    // The row is brought into view, so the edit is never outside the list.
    const int top = GetTopIndex();
    const int visible = std::max(1, VisibleRows());
    if (row < top) {
        SetTopIndex(row);
    } else if (row >= top + visible) {
        SetTopIndex(row - visible + 1);
    }
    const CRect label = LabelRect(row, 1);
    m_edit.MoveWindow(label.left, label.top + EDIT_INSET, EDIT_WIDTH, label.Height() - 2 * EDIT_INSET);
    const std::string& title = m_rows[static_cast<std::size_t>(row)].title;
    m_edit.SetWindowText(title);
    m_editRow = row;
    m_committed = false;
    m_edit.ShowWindow(SW_SHOW);
    m_edit.SetFocus();
    const int end = CharacterCount(title);
    m_edit.SetSel(end, end);
}

bool CListControlEx::IsRenameEditShown() const
{
    return m_edit.GetSafeHwnd() != nullptr && m_edit.IsWindowVisible();
}

void CListControlEx::HideRenameEdit()
{
    if (IsRenameEditShown()) {
        m_edit.ShowWindow(SW_HIDE);
    }
}

int CListControlEx::OnEditCommit()
{
    const int rowIndex = m_editRow;
    if (m_edit.GetSafeHwnd() == nullptr || rowIndex < 0 || rowIndex >= GetRowCount()) {
        m_committed = true;
        HideRenameEdit();
        return -1;
    }
    SSlideRow& row = m_rows[static_cast<std::size_t>(rowIndex)];
    const std::string old = row.title;
    std::string title = CSlideRecordEdits::CleanTitle(m_edit.GetWindowText());
    if (title.empty()) {
        // A row never loses its title (a new node keeps "未命名").
        title = old;
    }
    row.title = title;
    m_committed = true;
    HideRenameEdit();
    Invalidate();
    std::vector<SlideRecord>* records = Records();
    if (records == nullptr) {
        return -1;
    }
    Push(CSlideRecordEdits(*records).CommitTitle(rowIndex, row.time, row.id, old, title));
    m_owner->RefreshTimeline();
    m_owner->EnableNodeButtons(true);
    return 0;
}

void CListControlEx::OnEditKillFocus()
{
    // A focus loss of an earlier edit that arrives after the edit was opened
    // again (and has the focus) is not this edit's.
    if (IsRenameEditShown() && CWnd::GetFocus() == &m_edit) {
        return;
    }
    if (!m_committed) {
        OnEditCommit();
    }
    HideRenameEdit();
}

void CListControlEx::CloseRenameEdit()
{
    if (IsRenameEditShown() && !m_committed) {
        OnEditCommit();
    }
    HideRenameEdit();
}

void CListControlEx::DeleteNode(int rowIndex)
{
    if (rowIndex < 0 || rowIndex >= GetRowCount()) {
        return;
    }
    CloseRenameEdit();
    const SSlideRow row = m_rows[static_cast<std::size_t>(rowIndex)];
    SNodeOperation operation;
    operation.kind = SNodeOperation::EKind::Delete;
    operation.row = rowIndex;
    operation.time = row.time;
    operation.title = row.title;
    operation.id = row.id;
    if (std::vector<SlideRecord>* records = Records()) {
        operation.recordId = CSlideRecordEdits(*records).RemoveRow(row.time, row.id);
    }
    DeleteRow(rowIndex);
    if (m_owner == nullptr) {
        return;
    }
    const bool onNode = m_owner->IsOnNodeTime();
    if (rowIndex < GetRowCount()) {
        if (onNode) {
            SetCurSel(rowIndex);
        } else if (GetCurSel() == rowIndex) {
            SetCurSel(-1);
        }
    }
    m_owner->EnableNodeButtons(onNode);
    Push(operation);
    m_owner->RefreshTimeline();
}

void CListControlEx::Push(const SNodeOperation& operation)
{
    if (m_owner != nullptr) {
        m_owner->PushOperation(COperationRecord::Node(operation));
    }
}

void CListControlEx::UndoOperation(const COperationRecord& record)
{
    LOG(INFO) << record.text;
    if (m_owner == nullptr || !record.node) {
        return;
    }
    ApplyNode(*record.node, true);
    m_owner->RefreshTimeline();
}

void CListControlEx::RedoOperation(const COperationRecord& record)
{
    LOG(INFO) << record.text;
    if (m_owner == nullptr || !record.node) {
        return;
    }
    ApplyNode(*record.node, false);
    m_owner->RefreshTimeline();
}

void CListControlEx::ApplyNode(const SNodeOperation& operation, bool undo)
{
    using EKind = SNodeOperation::EKind;
    CSlideRecordEdits records(*Records());
    // The row goes back where it was among the rows of its time.
    const auto restore = [&](const std::string& recordId) {
        const int lower = TimePlace(operation.time);
        int upper = lower;
        while (upper < GetRowCount() &&
               Seconds(m_rows[static_cast<std::size_t>(upper)].time) == Seconds(operation.time)) {
            ++upper;
        }
        InsertRow(std::clamp(operation.row, lower, upper), SSlideRow{operation.time, operation.title, operation.id});
        records.Add(recordId, operation.title, operation.time);
    };
    const auto remove = [&] {
        DeleteRow(FindRow(operation.time, operation.id, operation.title));
        records.Remove(operation.time, operation.id, operation.title);
    };
    switch (operation.kind) {
    case EKind::Modify: {
        const std::string& from = undo ? operation.newTitle : operation.title;
        const std::string& to = undo ? operation.title : operation.newTitle;
        const int row = FindRow(operation.time, operation.id, from);
        if (row >= 0) {
            m_rows[static_cast<std::size_t>(row)].title = to;
            Invalidate();
        }
        records.Retitle(operation.time, operation.id, to);
        break;
    }
    case EKind::Add:
        if (undo) {
            remove();
        } else {
            restore(operation.id);
        }
        break;
    case EKind::Delete:
        if (undo) {
            restore(operation.recordId.empty() ? operation.id : operation.recordId);
        } else {
            remove();
        }
        break;
    }
}

// ---------------------------------------------------------------------------
// Following playback

void CListControlEx::UpdateCurrentTime(std::int64_t milliseconds)
{
    bool found = false;
    for (int i = 0; i < GetRowCount(); ++i) {
        const std::int64_t difference = milliseconds - 1000 * Seconds(m_rows[static_cast<std::size_t>(i)].time);
        if (difference > -500 && difference < 500) {
            SetCurSel(i);
            ScrollToRow(i - 1);
            found = true;
            break;
        }
    }
    if (!found && GetCurSel() >= 0) {
        SetCurSel(-1);
    }
    if (m_owner != nullptr) {
        m_owner->EnableNodeButtons(found);
    }
    // The rename edit keeps the focus while it is open.
    if (!IsRenameEditShown()) {
        SetFocus();
    }
}

void CListControlEx::SelectByTime()
{
    PostMessage(WM_VSCROLL, SB_TOP, 0);
    if (GetRowCount() > 0 && m_rows.front().time == "00:00:00") {
        SetCurSel(0);
    }
}

void CListControlEx::ScrollToRow(int row)
{
    const int top = GetTopIndex();
    const int excess = row - top - (VisibleRows() / 2 - 1);
    if (excess > 0) {
        SetTopIndex(std::min(top + excess, GetRowCount() - 1));
    }
}

void CListControlEx::SetCuts(const std::vector<CutRange>& cuts)
{
    m_cuts = cuts;
    if (GetSafeHwnd() != nullptr) {
        Invalidate();
    }
}

bool CListControlEx::IsInCut(const std::string& time) const
{
    const std::int64_t seconds = Seconds(time);
    return std::any_of(m_cuts.begin(), m_cuts.end(),
                       [seconds](const CutRange& cut) { return cut.start <= seconds && seconds <= cut.End(); });
}

// ---------------------------------------------------------------------------
// Scroll bar

SListBarGeometry CListControlEx::Bar() const
{
    SListBarGeometry bar;
    GetClientRect(&bar.client);
    bar.barWidth = BAR_WIDTH;
    bar.rowHeight = ROW_HEIGHT;
    bar.rowCount = GetRowCount();
    bar.topIndex = GetTopIndex();
    return bar;
}

int CListControlEx::VisibleRows() const
{
    return Bar().VisibleRows();
}

bool CListControlEx::HasScrollBar() const
{
    return Bar().Shown();
}

CRect CListControlEx::TrackRect() const
{
    return Bar().Track();
}

CRect CListControlEx::ThumbRect() const
{
    return Bar().Thumb();
}

void CListControlEx::DrawScrollBar(CDC& dc)
{
    if (!HasScrollBar()) {
        return;
    }
    dc.FillSolidRect(TrackRect(), TRACK_COLOUR);
    const CRect thumb = ThumbRect();
    if (m_thumb.IsNull()) {
        dc.FillSolidRect(thumb, SELECTED_BACKGROUND);
        return;
    }
    // Three slices of scroll.png: 4 rows at the top, rows 4-11 stretched, 4 rows at the bottom.
    m_thumb.DrawPart(&dc, thumb.left, thumb.top, thumb.Width(), 4, 0, 0, 6, 4);
    m_thumb.DrawPart(&dc, thumb.left, thumb.top + 4, thumb.Width(), std::max(0, thumb.Height() - 8), 0, 4, 6, 8);
    m_thumb.DrawPart(&dc, thumb.left, thumb.bottom - 4, thumb.Width(), 4, 0, 16, 6, 4);
}

// ---------------------------------------------------------------------------
// Drawing

void CListControlEx::MeasureItem(MEASUREITEMSTRUCT* item)
{
    item->itemHeight = ROW_HEIGHT;
}

void CListControlEx::DrawItem(DRAWITEMSTRUCT* item)
{
    const int index = static_cast<int>(item->itemID);
    if (index < 0 || index >= GetRowCount() || item->hDC == nullptr) {
        return;
    }
    const CRect rect(item->rcItem);
    const SSlideRow& row = m_rows[static_cast<std::size_t>(index)];
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const bool hot = index == m_hotRow;
    CMemDCEx dc(ROW_FILL, rect, item->hDC);
    for (int column = 0; column < 2; ++column) {
        CRect cell = LabelRect(index, column);
        cell.top = rect.top;
        cell.bottom = rect.bottom;
        DrawCell(dc, cell, column, row, selected, hot);
    }
}

void CListControlEx::DrawCell(CDC& dc, const CRect& cell, int column, const SSlideRow& row, bool selected, bool hot)
{
    COLORREF background = NORMAL_BACKGROUND;
    if (selected) {
        background = SELECTED_BACKGROUND;
    } else if (IsInCut(row.time)) {
        background = IN_CUT_BACKGROUND;
    } else if (hot) {
        background = HOT_BACKGROUND;
    }
    dc.FillSolidRect(cell, background);
    COLORREF text = selected ? TEXT_SELECTED : (hot ? TEXT_HOT : TEXT_NORMAL);
    if (column == 0) {
        text = selected ? TIME_SELECTED : (hot ? TIME_HOT : TIME_NORMAL);
    }
    CDCStateGuard guard(dc);
    if (column == 0) {
        dc.SelectObject(selected ? &m_selectedTimeFont : &m_timeFont);
    } else {
        dc.SelectObject(selected ? &m_selectedFont : &m_font);
    }
    dc.SetTextColor(text);
    dc.SetBkMode(TRANSPARENT);
    int textLeft = cell.left + 5;
    if (column == 0) {
        const CImageEx& picture = m_pictures[selected ? 1 : (hot ? 2 : 0)];
        if (!picture.IsNull()) {
            picture.Draw(&dc, cell.left + 10, cell.top + (cell.Height() - picture.GetHeight()) / 2);
        }
        textLeft = cell.left + 30;
    }
    const std::string& content = column == 0 ? row.time : row.title;
    const int lineHeight = dc.MeasureString("时").cy;
    CRect textRect(textLeft, cell.top + (cell.Height() - lineHeight - 4) / 2, cell.right, cell.bottom);
    dc.DrawText(content, &textRect, DT_SINGLELINE | DT_NOPREFIX);
}

void CListControlEx::Paint()
{
    CPaintDC dc(this);
    CListBox::ClassWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(static_cast<CDC*>(&dc)), 0);
    DrawScrollBar(dc);
}

// ---------------------------------------------------------------------------
// Mouse

void CListControlEx::OnLeftButtonDown(WPARAM /*keys*/, CPoint point)
{
    const SListBarGeometry bar = Bar();
    if (bar.Shown() && bar.Track().PtInRect(point)) {
        if (bar.OnThumb(point.y)) {
            m_drag.active = true;
            m_drag.startY = point.y;
            m_drag.startTop = GetTopIndex();
            SetCapture();
        } else {
            // A click on the track pages towards it.
            SetTopIndex(bar.PagedTop(point.y));
        }
        Invalidate();
        return;
    }
    Default();
    const int selected = GetCurSel();
    if (m_owner != nullptr && selected >= 0) {
        m_owner->OnNodeSelected(Seconds(m_rows[static_cast<std::size_t>(selected)].time));
    }
}

void CListControlEx::OnMouseMove(WPARAM keys, CPoint point)
{
    if (m_drag.active) {
        if ((keys & MK_LBUTTON) == 0) {
            return;
        }
        const int top = Bar().DraggedTop(m_drag.startTop, point.y - m_drag.startY);
        if (top != GetTopIndex()) {
            SetTopIndex(top);
            Invalidate();
        }
        return;
    }
    BOOL outside = TRUE;
    const int item = ItemFromPoint(point, outside);
    const int hot = outside ? -1 : item;
    if (hot != m_hotRow) {
        m_hotRow = hot;
        Invalidate();
    }
    TRACKMOUSEEVENT track{};
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    ::TrackMouseEvent(&track);
    ShowTip(point);
}

void CListControlEx::ShowTip(CPoint point)
{
    BOOL outside = TRUE;
    const int row = ItemFromPoint(point, outside);
    int column = -1;
    if (!outside) {
        for (int c = 0; c < 2; ++c) {
            if (LabelRect(row, c).PtInRect(point)) {
                column = c;
            }
        }
    }
    if (outside || column < 0) {
        m_tipRow = -1;
        m_tipColumn = -1;
        return;
    }
    if (row == m_tipRow && column == m_tipColumn) {
        return;
    }
    m_tipRow = row;
    m_tipColumn = column;
    if (m_tip == nullptr || m_tip->GetSafeHwnd() == nullptr) {
        return;
    }
    m_tip->Hide();
    const SSlideRow& cell = m_rows[static_cast<std::size_t>(row)];
    CRect client;
    GetClientRect(&client);
    CRect shown = LabelRect(row, column);
    shown.right = std::min(shown.right, client.right);
    m_tip->Show(shown, column == 0 ? cell.time : cell.title, &m_font.GetLogFont());
}

void CListControlEx::OnRightButtonDown(CPoint point)
{
    const int selected = GetCurSel();
    if (selected < 0) {
        return;
    }
    // Only a click on the selected row's band opens the menu.
    const int bandTop = ROW_HEIGHT * (selected - GetTopIndex());
    if (point.y < bandTop || point.y >= bandTop + ROW_HEIGHT) {
        return;
    }
    CSkinMenu menu;
    menu.m_minimumWidth = 40;
    menu.m_normalTextColour = MENU_TEXT;
    menu.m_selectedTextColour = MENU_TEXT;
    menu.m_disabledTextColour = MENU_DISABLED_TEXT;
    if (!menu.CreatePopupMenu()) {
        return;
    }
    const std::string images = m_exeFolder + "/images/";
    menu.AppendItem("重命名", MENU_RENAME, images + "edit.png", images + "edit_hover.png", images + "edit_graye.png");
    menu.AppendItem("删除", MENU_DELETE, images + "delete.png", images + "delete_hover.png",
                    images + "delete_graye.png");
    CPoint screen = point;
    ClientToScreen(&screen);
    const HWND self = m_hWnd;
    const UINT command =
        static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, this));
    if (!::IsWindow(self) || m_owner == nullptr) {
        return;
    }
    if (command == MENU_RENAME) {
        m_owner->OnRenameNode();
    } else if (command == MENU_DELETE) {
        m_owner->OnDeleteNode();
    }
}

LRESULT CListControlEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case CEditEx::WM_EDIT_COMMIT:
        return OnEditCommit();
    case CEditEx::WM_EDIT_KILLFOCUS:
        OnEditKillFocus();
        return 0;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButtonDown(wParam, point);
        return 0;
    case WM_LBUTTONUP:
        if (m_drag.active) {
            m_drag.active = false;
            ReleaseCapture();
            Invalidate();
        }
        return CListBox::WindowProc(message, wParam, lParam);
    case WM_MOUSEMOVE:
        OnMouseMove(wParam, point);
        return CListBox::WindowProc(message, wParam, lParam);
    case WM_MOUSELEAVE:
        m_hotRow = -1;
        m_tipRow = -1;
        m_tipColumn = -1;
        Invalidate();
        return 0;
    case WM_SETCURSOR: {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        if (HasScrollBar() && TrackRect().PtInRect(cursor)) {
            ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
            return TRUE;
        }
        return CListBox::WindowProc(message, wParam, lParam);
    }
    case WM_RBUTTONDOWN:
        OnRightButtonDown(point);
        return 0;
    case WM_MOUSEWHEEL:
    case WM_VSCROLL: {
        // Scrolling moves the rows away from the edit: the rename is committed first.
        CloseRenameEdit();
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        Invalidate();
        return result;
    }
    default:
        return CListBox::WindowProc(message, wParam, lParam);
    }
}

} // namespace trimmer
