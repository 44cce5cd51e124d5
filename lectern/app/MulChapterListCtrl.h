#pragma once

#include "lectern/app/CourseListCtrl.h"
#include "lectern/app/MulChapterRowGeometry.h"
#include "lectern/app/MulChapterRowMarkup.h"
#include "lectern/core/CourseInfo.h"
#include "skin/EditRename.h"

#include <string>

class CMarkupElement;
struct ListItemData;

// The list of multi-chapter courses in the right-hand pane of the main
// window, shown instead of the single-chapter list while g_Style is 1. Every
// course of g_MultiCourseList has a 40-pixel course row (video icon, state
// icon, name, watch, publish, arrow, green progress line); the arrow expands
// the course into one 40-pixel chapter row per chapter (round, number, name,
// cut, watch). Row images show only while the row is hovered or selected,
// and a course being published (row state 1) greys and stops them. A right
// click offers rename and delete of the course or the chapter; a rename is
// typed over the row and committed by Enter or a click on another row.
// Rows are not course indexes: the rows' records name their course and
// chapter.
class CMulChapterListCtrl : public CCourseListCtrl
{
public:
    static constexpr UINT ID_MENU_RENAME_COURSE = 1025;
    static constexpr UINT ID_MENU_DELETE_COURSE = 1026;
    static constexpr UINT ID_MENU_RENAME_CHAPTER = 1027;
    static constexpr UINT ID_MENU_DELETE_CHAPTER = 1028;
    static constexpr UINT IDC_RENAME_EDIT = 1029;
    static constexpr int ROW_HEIGHT = CMulChapterRowGeometry::ROW_HEIGHT;
    // A name takes at most this many GB18030 bytes.
    static constexpr std::size_t MAX_NAME_BYTES = 50;
    // The keys of the five row styles, their backgrounds (with HOVER_KEY and
    // SELECTED_KEY; hover is shared by course and chapter rows).
    static constexpr COLORREF COURSE_NORMAL_KEY = 0xEAEAEA;
    static constexpr COLORREF CHAPTER_NORMAL_KEY = 0xF5F5F5;

    using EArea = CMulChapterRowGeometry::EArea;

    CMulChapterListCtrl();
    ~CMulChapterListCtrl() override;

    // ICourseListView.
    void TakeLibrary() override { SetCoursesListEx(); }
    void Rebuild() override { MakeList(); }
    int RowOfCourse(int index) const override { return GetCourseRowIndex(index); }
    void SetPublishState(int row, int status) override;
    void SetUploadIconState(int row, int icon) override;
    // Only the green line of a course row: the row shows no percentage.
    void SetUploadProgress(int row, bool clear, float percent) override;
    void RemoveRow(int row) override { DeleteRow(row); }

    // The hot spot under a point of a row (row coordinates).
    static EArea HitArea(const CPoint& inRow, bool courseRow)
    {
        return CMulChapterRowGeometry::HitArea(inRow, courseRow);
    }

    // Takes a copy of the pointers of g_MultiCourseList; rows stay as they are.
    void SetCoursesListEx();
    // Every course row, each followed by its chapters while it is expanded.
    void MakeList();
    // Appends the course's row (and its chapter rows when expanded).
    int ListItemAdd(CourseInfo& course, int index);
    // Inserts the course's chapter rows below its row.
    void ListSubItemAdd(const CourseInfo& course, int index, int row);
    // Restyles a row by the background key of one of the five styles.
    void SetItemColor(int row, COLORREF key);
    // The row's own normal style.
    void SetNormalColor(int row);
    // Readies a row for the editor laid over it.
    void SetReNameState(int row);
    // Commits the editor's text to the course or chapter of its row.
    void ItemRename();
    // Deletes the course or chapter of a row with its folder; true when it
    // removed something and the package files should follow.
    bool MulDeleteCourse(int row);
    // The row of course n, or -1 when n names no course of the list.
    int GetCourseRowIndex(int n) const;
    CourseInfo* GetCourseByPath(const std::string& path) const;

    static std::string GenerateListItemString(const CourseInfo& course, const std::string& exeDir)
    {
        return CMulChapterRowMarkup::CourseRow(course, exeDir);
    }
    static std::string GenerateListSubItemString(const ChapterInfo& chapter, int number, const std::string& exeDir)
    {
        return CMulChapterRowMarkup::ChapterRow(chapter, number, exeDir);
    }

    int SelectedRow() const { return m_selectedRow; }
    int RenameRow() const { return m_editRow; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct SRowStyle
    {
        COLORREF background;
        COLORREF name;
        COLORREF number; // chapter rows only
        const char* roundIcon;
        const char* arrowIcon; // course rows only
    };

    void CreateRowControls() override;
    void OnMouseMove(WPARAM keys, const CPoint& point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(const CPoint& point) override;
    void OnKeyDown(WPARAM key) override;
    bool OnMenuCommand(UINT id) override;
    void OnCourseRowClick(int row, const ListItemData& record, EArea area);
    void OnChapterRowClick(const ListItemData& record, EArea area);
    void ToggleChapters(int row, CourseInfo& course);
    void OnRButtonDown(const CPoint& point);
    void OnMenuItemClicked(UINT id);
    void BeginRename(int row, const std::string& name);
    void ConfirmDelete(int row, const std::string& name, bool chapter);
    bool RenameCourse(CourseInfo& course, const std::string& newName);
    bool RenameChapter(CourseInfo& course, ChapterInfo& chapter, const std::string& newName);
    void EndRename();
    void CommitFromKeyOrClick();
    bool DeleteFolder(const std::string& path, const char* what);
    void RemoveCourseRecord(const CourseInfo* course);
    void SetCourseImages(CMarkupElement* root, const char* watch, const char* publish);
    int RowAt(int y) const { return CMulChapterRowGeometry::RowFromPoint(y, GetTopIndex()); }
    CourseInfo* CourseOf(const ListItemData& record) const;
    ChapterInfo* ChapterOf(const ListItemData& record) const;
    static int RowStateOf(const CourseInfo& course);
    static const SRowStyle* CourseStyleOf(COLORREF key);
    static const SRowStyle* ChapterStyleOf(COLORREF key);

    bool m_menuOpen = false;
    int m_editRow = -1;
    CPoint m_clickPoint{0, 0};
};
