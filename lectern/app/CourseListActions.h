#pragma once

#include <string>

class CWnd;
class ICourseListHost;
struct CourseInfo;

// What the single-chapter and the multi-chapter course lists do alike: the
// pictures of their rows, starting a course's own viewer, handing a chapter
// to the clip editor through the main window, the checks a typed name
// passes before a course or chapter takes it, moving a renamed course's
// folder, and the boxes of deleting and renaming.
class CCourseListActions
{
public:
    // "file://" + program folder + "/images/" + file; a bare folder (file
    // empty) shows nothing.
    static std::string ImageSource(const std::string& file);
    // The small state icon of a course by its publish status: failed,
    // published, changed since publishing; "" otherwise.
    static const char* StateIconOf(int status);
    // The icon of SetUploadIconState: 0 none, 1 published, 2 failed, 3
    // changed; null for any other value.
    static const char* UploadIcon(int icon);

    // Starts <courseFolder>/Leafer with the one argument page, hidden. A
    // course without a runnable viewer gets the warning box (parent owns it)
    // and nothing is started. False when nothing was started.
    static bool StartViewer(const std::string& courseFolder, const std::string& page, CWnd* boxParent);
    // Posts WM_LIST_ITEM_BTN_CLICKED with a heap ListItemAction {course,
    // chapter, cut} to target (the main window), which starts the clip editor.
    static void PostCut(CWnd* target, int courseIndex, int chapterIndex);

    // The typed name with the blanks around it trimmed and cut to maxBytes
    // GB18030 bytes (a Chinese character counts 2).
    static std::string CleanName(const std::string& typed, std::size_t maxBytes);
    // Renames the course's folder to newName in the same parent folder
    // through the host; when it did, the course takes the name and the new
    // folder and its chapters keep their own folder names under it. False
    // (the record unchanged) when the host could not rename the folder.
    static bool MoveCourseFolder(ICourseListHost& host, CourseInfo& course, const std::string& newName);

    // The 提示 box with 删除 and 取消 over a markup text; width and height 0
    // keep the box's own size. True on 删除.
    static bool ConfirmDelete(const std::string& text, CWnd* parent, int width = 0, int height = 0);
    // A warning box with its one button.
    static void ShowWarning(const std::string& caption, const std::string& text, CWnd* parent);
    // "出错"/"课程重命名失败，请重新修改": a name the folder cannot take.
    static void ShowRenameFailed(CWnd* parent);
};
