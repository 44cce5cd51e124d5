#include "lectern/app/CourseListActions.h"

#include "lectern/app/CourseListHost.h"
#include "lectern/app/ListItemAction.h"
#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"
#include "lectern/core/ViewerProgram.h"
#include "skin/MessageBoxDlg.h"

#include "framework/system/AsciiText.h"
#include "framework/system/Path.h"
#include "framework/system/Process.h"
#include "framework/system/TextCodec.h"
#include "framework/window/PostedRecord.h"

#include <glog/logging.h>

#include <iterator>

namespace {

const char* const UPLOAD_ICONS[] = {"", "publish_done_ico.png", "publish_fail_ico.png", "publish_refresh_ico.png"};

} // namespace

std::string CCourseListActions::ImageSource(const std::string& file)
{
    return "file://" + g_ExeDir + "/images/" + file;
}

const char* CCourseListActions::StateIconOf(int status)
{
    switch (status) {
    case 2:
        return "publish_fail_ico.png";
    case 3:
        return "publish_done_ico.png";
    case 4:
        return "publish_refresh_ico.png";
    default:
        return "";
    }
}

const char* CCourseListActions::UploadIcon(int icon)
{
    if (icon < 0 || icon >= static_cast<int>(std::size(UPLOAD_ICONS)))
        return nullptr;
    return UPLOAD_ICONS[icon];
}

bool CCourseListActions::StartViewer(const std::string& courseFolder, const std::string& page, CWnd* boxParent)
{
    if (!CViewerProgram::IsRunnableIn(courseFolder)) {
        ShowWarning(CViewerProgram::MISSING_CAPTION, CViewerProgram::MISSING_TEXT, boxParent);
        return false;
    }
    ProcessStartInfo start;
    start.Program = CViewerProgram::PathIn(courseFolder);
    start.Arguments = {page};
    start.Show = EShowWindow::Hidden;
    if (CProcess::StartDetached(start))
        return true;
    LOG(ERROR) << "The viewer cannot be started: " << start.Program;
    return false;
}

void CCourseListActions::PostCut(CWnd* target, int courseIndex, int chapterIndex)
{
    if (target == nullptr)
        return;
    auto action = std::make_unique<ListItemAction>();
    action->courseIndex = courseIndex;
    action->chapterIndex = chapterIndex;
    action->action = ListItemAction::CUT;
    PostRecord(target->m_hWnd, WM_LIST_ITEM_BTN_CLICKED, std::move(action));
}

std::string CCourseListActions::CleanName(const std::string& typed, std::size_t maxBytes)
{
    const std::string trimmed(CAsciiText::Trim(typed, " "));
    return CTextCodec::Utf8WithinAnsiBytes(trimmed, maxBytes);
}

bool CCourseListActions::MoveCourseFolder(ICourseListHost& host, CourseInfo& course, const std::string& newName)
{
    const std::string newFolder = CPath::Join(CPath::Parent(course.Path), newName);
    if (!host.ModifyCourseDirectory(course.Path, newFolder))
        return false;
    course.Name = newName;
    course.Path = newFolder;
    for (const auto& chapter : course.Chapters)
        chapter->Path = CPath::Join(newFolder, CPath::LastComponent(chapter->Path));
    return true;
}

bool CCourseListActions::ConfirmDelete(const std::string& text, CWnd* parent, int width, int height)
{
    CMessageBoxDlg box("提示", text, CMessageBoxDlg::LAYOUT_OK_CANCEL, 1, "删除", "取消", parent);
    if (width > 0)
        box.m_nWidth = width;
    if (height > 0)
        box.m_nHeight = height;
    return box.DoModal() == IDOK;
}

void CCourseListActions::ShowWarning(const std::string& caption, const std::string& text, CWnd* parent)
{
    CMessageBoxDlg box(caption, text, CMessageBoxDlg::LAYOUT_OK, 3, "", "", parent);
    box.DoModal();
}

void CCourseListActions::ShowRenameFailed(CWnd* parent)
{
    ShowWarning("出错", "课程重命名失败，请重新修改", parent);
}
