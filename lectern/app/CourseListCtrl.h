#pragma once

#include "lectern/app/CourseListView.h"
#include "lectern/app/CourseRenameEditor.h"
#include "lectern/app/PublishController.h"
#include "lectern/core/CourseInfo.h"
#include "skin/MarkupListCtrl.h"

#include <string>
#include <vector>

class ICourseListHost;
struct ListItemData;

// What the single-chapter and the multi-chapter course lists have alike: a
// copy of the pointers of their part of the course library, paged by the
// rows a page shows, the window that holds them (the host), the publishing
// of their courses with its upload messages, and the handling of their rows:
// the hovered and the selected row, the in-place rename editor, the row
// messages (each list gives the handlers), and finding a row's record and
// tree. Each list draws, hit-tests and edits its own rows.
class CCourseListCtrl : public CMarkupListCtrl, public ICourseListView
{
public:
    static constexpr int ROWS_PER_PAGE = 10;
    // The background keys of the hovered and of the selected row's styles.
    static constexpr COLORREF HOVER_KEY = 0xEAE6D4;
    static constexpr COLORREF SELECTED_KEY = 0xBFAC51;

    // Who deletes and renames course folders, saves the library and logs in.
    void SetHost(ICourseListHost* host)
    {
        m_host = host;
        m_publisher.SetHost(host);
    }

    // ICourseListView.
    CWnd* Window() override { return this; }
    bool IsUploadQueueEmpty() const override { return m_publisher.IsUploadQueueEmpty(); }
    void LogOut() override { m_publisher.LogOut(); }
    void EndUploads() override { m_publisher.EndUploads(); }
    int FindCourseByPath(const std::string& path) const override;
    CourseInfo* CourseAt(int index) const override;
    // Removes every row; no row is hovered or selected after.
    void Empty() override;

    // The upload queue of this list's courses.
    CPublishController& Publisher() { return m_publisher; }
    const std::vector<CourseInfo*>& GetCoursesList() const { return m_courses; }

    int HoverRow() const { return m_hoverRow; }
    bool IsRenaming() const { return m_renaming; }
    CEditRename& RenameEdit() { return m_rename.Edit(); }
    // The row's record, or null.
    const ListItemData* RowRecord(int row) const;
    // The row's element (the root of its tree), or null.
    CMarkupElement* RowElement(int row) const;

protected:
    // kind names the list in the publishing logs; fill is the background the
    // rows are painted over.
    CCourseListCtrl(CPublishController::SListKind kind, COLORREF fill) : m_publisher(*this, kind), m_fill(fill) {}

    // Takes a copy of the pointers of library and pages them; rows stay as
    // they are.
    void TakeCourses(const CourseList& library);
    // Deletes one row; no row is hovered or selected after. False when row
    // names no row.
    bool DeleteRow(int row);
    // After the rows were added: the thin scroll bar once for all of them, and
    // no paging strip for a single page.
    void FinishRows();
    // Remembers row as the hovered or the selected one when key is the
    // background key of their style.
    void NoteRowStyle(int row, COLORREF key);
    // Asks for WM_MOUSELEAVE (and WM_MOUSEHOVER) when the pointer leaves.
    void TrackPointerLeave();
    // The style of a table whose first field is its background key, or null.
    template <typename Style, std::size_t N>
    static const Style* FindStyle(const Style (&styles)[N], COLORREF key)
    {
        for (const Style& style : styles) {
            if (style.background == key)
                return &style;
        }
        return nullptr;
    }

    // The row messages: creation, paint, pointer, keys and the row menu's
    // commands go to the handlers below; the task's WM_UPLOAD_PROGRESS and
    // WM_UPLOAD_COMPLETE to the publisher; the rest to the markup list.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Makes the list's own child controls once the list exists (the rename
    // editor at least).
    virtual void CreateRowControls() = 0;
    virtual void OnMouseMove(WPARAM keys, const CPoint& point) = 0;
    virtual void OnMouseLeave() = 0;
    virtual void OnLButtonDown(const CPoint& point) = 0;
    // After the markup list moved the selection.
    virtual void OnKeyDown(WPARAM key) = 0;
    // A command of the row menu; false when id is not one of the list's.
    virtual bool OnMenuCommand(UINT id) = 0;

    ICourseListHost* m_host = nullptr;
    std::vector<CourseInfo*> m_courses;
    CPublishController m_publisher;
    int m_hoverRow = -1;
    // The selected row: in the single-chapter list the expanded one.
    int m_selectedRow = -1;
    bool m_renaming = false;
    CCourseRenameEditor m_rename;

private:
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);

    COLORREF m_fill;
};
