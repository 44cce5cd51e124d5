#pragma once

#include "lectern/app/CourseFileSystem.h"
#include "lectern/app/CourseListView.h"

#include <functional>
#include <memory>
#include <string>

class CMarkupStatic;
class CWnd;
struct CourseInfo;
struct ListItemAction;

// The right pane of the main window: the list title and the two course
// lists, which of them shows (g_Style), and what the main window does for
// them: adding and rebuilding, deleting and renaming course folders, the
// lists' watch, share and cut actions, and the clip editor's report that a
// course changed. GUI thread only.
//
// The lists and the title stay the main window's members (it makes the
// lists through its factories and other parts of it read them); the pane
// works on them through references and asks the window, through Context,
// for what needs the window: writing the settings and the library, its
// message box and its share dialog. Without list windows (tests) it still
// does all of its bookkeeping.
class CCourseListPane
{
public:
    static constexpr const char* SINGLE_LIST_TITLE = "已录制的课程";
    static constexpr const char* MULTI_LIST_TITLE = "已录制的多章节课程";
    static constexpr unsigned int IDC_LIST_MULTI = 1008;
    static constexpr unsigned int IDC_LIST_SINGLE = 1028;

    // The main window's members the pane works on.
    struct Members
    {
        std::unique_ptr<ICourseListView>& single;
        std::unique_ptr<ICourseListView>& multi;
        std::unique_ptr<CMarkupStatic>& title;
        // The course (and chapter, -1 for none) last handed to the clip editor.
        std::string& cutCoursePath;
        int& cutChapterIndex;
    };

    struct Context
    {
        // config.xml, then courses.xml.
        std::function<void()> saveLibrary;
        // The window's skinned box with the alert picture and OK.
        std::function<void(const std::string& caption, const std::string& text)> showMessage;
        // The share dialog of a published course.
        std::function<void(CourseInfo& course)> showShare;
    };

    CCourseListPane(Members members, Context context);

    // Makes the title and the windows of both lists (made already by the
    // window's factories) inside parent, fills both and shows the one of the
    // current style.
    void Create(CWnd& parent);
    void SetListTitle(const std::string& title);
    // Shows the other list (single-chapter and multi-chapter) and switches g_Style.
    void SwitchStyle();

    // A new record at the front of the library of the current style; that
    // list takes the library again and rebuilds.
    void AddCourse(std::unique_ptr<CourseInfo> course);
    // Both lists rebuild their rows.
    void UpdateList();

    // A list's watch, share or cut of a course.
    void OnListItemAction(const ListItemAction& action);
    // The clip editor's report: the text names "<chapter>/Flarebox/Data…";
    // the course that holds the chapter becomes changed since publishing.
    void OnEditorReport(const std::string& text);
    // 0 when the course last handed to the clip editor is in the single list, else -1.
    int CheckCutCoursePath() const;

    // Deletes the folder, record and row of a single-chapter course; a
    // folder that may not or cannot be deleted is kept and the box says so.
    void DeleteCourse(int index);
    // Opens the course of the current style's list in its own viewer.
    void BrowseCourse(int index);
    // Renames a course folder (never over another); false with the reason shown.
    bool ModifyCourseDirectory(const std::string& oldPath, const std::string& newPath);
    bool RenameFolder(const std::string& from, const std::string& to);

    void SetCourseFileSystem(std::shared_ptr<CCourseFileSystem> files) { m_files = std::move(files); }
    CCourseFileSystem& CourseFiles() { return *m_files; }

    // True when neither list publishes or waits to.
    bool UploadQueuesEmpty() const;
    // Both lists stop publishing (the multi-chapter list first).
    void LogOut();
    // Both lists stop and delete their upload tasks (the end of the program).
    void EndUploads();

private:
    void ShareCourse(int courseIndex);
    void CutChapter(int courseIndex, int chapterIndex);
    void MarkCourseChanged(CourseInfo& course, ICourseListView& list, int row);
    void MarkMultiChapterChanged(const std::string& coursePath, const std::string& chapterFolder);
    bool IsDeletableCourseFolder(const std::string& path) const;
    static void Show(ICourseListView& list, bool visible);

    Members m_members;
    Context m_context;
    std::shared_ptr<CCourseFileSystem> m_files = std::make_shared<CCourseFileSystem>();
};
