#include "lectern/app/CourseListCtrl.h"

#include "publishing/UploadProgress.h"
#include "skin/ListItemData.h"

#include "framework/window/PostedRecord.h"

int CCourseListCtrl::FindCourseByPath(const std::string& path) const
{
    for (std::size_t i = 0; i < m_courses.size(); ++i) {
        if (m_courses[i]->Path == path)
            return static_cast<int>(i);
    }
    return -1;
}

CourseInfo* CCourseListCtrl::CourseAt(int index) const
{
    return index >= 0 && index < static_cast<int>(m_courses.size()) ? m_courses[static_cast<std::size_t>(index)]
                                                                    : nullptr;
}

void CCourseListCtrl::TakeCourses(const CourseList& library)
{
    m_courses.clear();
    for (const auto& course : library)
        m_courses.push_back(course.get());
    const int rows = GetRowsPerPage();
    const int count = static_cast<int>(m_courses.size());
    SetPageCount(rows <= 0 ? 0 : (count + rows - 1) / rows);
    m_hoverRow = -1;
    m_selectedRow = -1;
}

void CCourseListCtrl::Empty()
{
    if (GetSafeHwnd() != nullptr)
        ResetContent();
    m_hoverRow = -1;
    m_selectedRow = -1;
}

bool CCourseListCtrl::DeleteRow(int row)
{
    if (row < 0 || row >= GetCount())
        return false;
    DeleteString(row);
    m_hoverRow = -1;
    m_selectedRow = -1;
    return true;
}

const ListItemData* CCourseListCtrl::RowRecord(int row) const
{
    if (GetSafeHwnd() == nullptr || row < 0 || row >= GetCount())
        return nullptr;
    return GetItemRecord(row);
}

CMarkupElement* CCourseListCtrl::RowElement(int row) const
{
    const ListItemData* record = RowRecord(row);
    return record == nullptr ? nullptr : record->m_element;
}

void CCourseListCtrl::FinishRows()
{
    if (!m_courses.empty() && (GetStyle() & WS_VSCROLL)) {
        ModifyStyleEx(0, WS_EX_LEFTSCROLLBAR);
        DrawScrollBar();
    }
    if (GetPageCount() <= 1)
        PageEdit().ShowWindow(SW_HIDE);
}

void CCourseListCtrl::NoteRowStyle(int row, COLORREF key)
{
    if (key == SELECTED_KEY)
        m_selectedRow = row;
    else if (key == HOVER_KEY)
        m_hoverRow = row;
}

void CCourseListCtrl::TrackPointerLeave()
{
    TRACKMOUSEEVENT track{};
    track.dwFlags = TME_LEAVE | TME_HOVER;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = 0;
    ::TrackMouseEvent(&track);
}

LRESULT CCourseListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_CREATE:
        return OnCreate(wParam, lParam);
    case WM_PAINT:
        PaintRowsOver(m_fill);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(wParam, point);
        return 0;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(point);
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEHOVER:
        return Default();
    case WM_KEYDOWN:
        CMarkupListCtrl::WindowProc(message, wParam, lParam);
        OnKeyDown(wParam);
        return 0;
    case WM_COMMAND:
        if (OnMenuCommand(LOWORD(wParam)))
            return 0;
        break;
    case WM_UPLOAD_PROGRESS:
        m_publisher.OnUploadProgress(*TakeRecord<UploadProgress>(wParam));
        return 0;
    case WM_UPLOAD_COMPLETE:
        return m_publisher.OnUploadComplete(wParam);
    default:
        break;
    }
    return CMarkupListCtrl::WindowProc(message, wParam, lParam);
}

LRESULT CCourseListCtrl::OnCreate(WPARAM wParam, LPARAM lParam)
{
    if (CMarkupListCtrl::WindowProc(WM_CREATE, wParam, lParam) == -1)
        return -1;
    SetRowsPerPage(ROWS_PER_PAGE);
    SetCurrentPage(0);
    CreateRowControls();
    return 0;
}
