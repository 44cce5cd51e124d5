#pragma once

#include "lectern/app/CourseListCtrl.h"
#include "lectern/app/CourseRowGeometry.h"
#include "lectern/core/CourseInfo.h"
#include "skin/CommonButton.h"
#include "skin/EditRename.h"
#include "skin/MarkupStatic.h"

#include <string>

// The list of single-chapter courses in the right-hand pane of the main
// window: one markup row per course of g_SingCourseList (video icon, publish
// state icon, name, upload percentage, arrow). A click expands a row to 88
// pixels with its action strip: 剪裁 hands the chapter to the clip editor
// (through the main window), 观看 opens the course in its own viewer, the
// publish button, and 更多 with rename and delete. A rename edits the name in
// place over the row and commits only with its OK button. Rows are addressed
// by position: the row index is the course index; the selected row of the
// course lists is the expanded one.
class CBaseListCtrl : public CCourseListCtrl
{
public:
    static constexpr UINT ID_MENU_RENAME = 4864;
    static constexpr UINT ID_MENU_DELETE = 4865;
    static constexpr UINT IDC_RENAME_EDIT = 1283;
    // The keys of the three row styles, their backgrounds (with HOVER_KEY).
    static constexpr COLORREF NORMAL_KEY = 0xF5F5F5;
    static constexpr COLORREF EXPANDED_KEY = SELECTED_KEY;

    CBaseListCtrl();
    ~CBaseListCtrl() override;

    // The width the arrow's hot spot is measured from (302 in the main window).
    void SetRowWidth(int width) { m_rowWidth = width; }

    // ICourseListView; the row is the course index.
    void TakeLibrary() override { SetCoursesListEx(); }
    void Rebuild() override { MakeList(); }
    void SetPublishState(int row, int status) override;
    void SetUploadIconState(int row, int icon) override;
    // The row's percentage text and green line; clear empties both.
    void SetUploadProgress(int row, bool clear, float percent) override;
    void RemoveRow(int row) override { ListItemRemove(row); }

    // Takes a copy of the pointers of g_SingCourseList; rows stay as they are.
    void SetCoursesListEx();
    // One row per course, in the library's order, whatever the paging values.
    void MakeList();
    virtual int ListItemAdd(const CourseInfo& course);
    virtual int ListItemRemove(int row);
    virtual void ListItemUpdate(int row, const CourseInfo& course);
    // Restyles a row by the background key of one of the three styles.
    virtual void SetItemColor(int row, COLORREF key);
    // The hover and the expanded row back to normal; both become -1.
    virtual int ClearItemColors();
    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    void PrevPage() override;
    void NextPage() override;

    static std::string GenerateListItemString(const CourseInfo& course, const std::string& exeDir);

    int ExpandedRow() const { return m_selectedRow; }
    CCommonButton& RenameOkButton() { return m_rename.OkButton(); }
    CCommonButton& RenameCancelButton() { return m_rename.CancelButton(); }
    CMarkupStatic& RenameBackdrop() { return m_rename.Backdrop(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct SRowStyle
    {
        COLORREF background;
        COLORREF name;
        COLORREF percentage;
        int height;
        const char* videoIcon;
        const char* arrowIcon;
    };

    void CreateRowControls() override;
    void OnMouseMove(WPARAM keys, const CPoint& point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(const CPoint& point) override;
    void OnKeyDown(WPARAM key) override;
    bool OnMenuCommand(UINT id) override;
    void OnExpandedRowClick(int row, const CPoint& point);
    void OnPublishAreaClick(int row);
    void ShowMoreMenu(int row);
    void OnMenuItemClicked(UINT id);
    void BeginRename(int row);
    void ConfirmDelete(int row);
    LRESULT OnListOkBtn();
    LRESULT OnListCancelBtn();
    bool CommitRename(int row, const std::string& newName);
    void EndRename();
    void HideRenameControls();
    void UpdateActionIcons(int row, CCourseRowGeometry::EArea area);
    void SetStripIcons(CMarkupElement* root, const char* cut, const char* watch, const char* publish, const char* more);
    void Watch(const CourseInfo& course);
    void Cut(int row, const CourseInfo& course);
    void Remeasure(int row, int height);
    void Relayout(int row);
    int OtherRowHeight() const;
    static void AddUsageEvent(const std::string& name, const std::string& description);
    static const SRowStyle* StyleOf(COLORREF key);

    int m_rowWidth = 302;
};
