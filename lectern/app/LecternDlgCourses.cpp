// The course lists' side of the main window: it makes the lists, answers
// what they ask of their host and hands the library's changes and the
// lists' actions to its right pane (CCourseListPane).

#include "lectern/app/BaseListCtrl.h"
#include "lectern/app/LecternDlg.h"
#include "lectern/app/ListItemAction.h"
#include "lectern/app/MulChapterListCtrl.h"
#include "lectern/app/ViewShareDlg.h"
#include "skin/MessageBoxDlg.h"

#include "framework/window/PostedRecord.h"

#include <glog/logging.h>

namespace {

// The message boxes' alert picture.
constexpr int ALERT_ICON = 2;

} // namespace

std::unique_ptr<ICourseListView> CLecternDlg::MakeCourseList()
{
    auto list = std::make_unique<CMulChapterListCtrl>();
    list->SetHost(this);
    return list;
}

std::unique_ptr<ICourseListView> CLecternDlg::MakeSingleCourseList()
{
    auto list = std::make_unique<CBaseListCtrl>();
    list->SetHost(this);
    list->SetRowWidth(302);
    return list;
}

bool CLecternDlg::UploadQueuesEmpty() const
{
    return m_coursePane->UploadQueuesEmpty();
}

// ----------------------------------------------------------------- library

void CLecternDlg::AddCourse(std::unique_ptr<CourseInfo> course)
{
    LOG(INFO) << "CLecternDlg::AddCourse";
    m_coursePane->AddCourse(std::move(course));
}

void CLecternDlg::UpdateList()
{
    LOG(INFO) << "CLecternDlg::UpdateList";
    m_coursePane->UpdateList();
}

LRESULT CLecternDlg::OnListItemBtnClicked(WPARAM wParam)
{
    LOG(INFO) << "CLecternDlg::OnListItemBtnClicked";
    if (const std::unique_ptr<ListItemAction> action = TakeRecord<ListItemAction>(wParam))
        m_coursePane->OnListItemAction(*action);
    return 1;
}

void CLecternDlg::ShowShare(CourseInfo& course)
{
    if (course.PublishURL.empty()) {
        ShowCourseMessage("错误", "无法获取发布链接");
        return;
    }
    CViewShareDlg share(this);
    share.m_pCourse = &course;
    share.DoModal();
}

LRESULT CLecternDlg::OnCopyData(const COPYDATASTRUCT* data)
{
    LOG(INFO) << "CLecternDlg::OnCopyData";
    // The clip editor sends its report with dwData 0; nothing else is one.
    if (data == nullptr || data->dwData != 0) {
        LOG(WARNING) << "A copy-data message that is no clip editor's report is ignored.";
        return 0;
    }
    const char* bytes = static_cast<const char*>(data->lpData);
    std::string text = bytes == nullptr ? std::string() : std::string(bytes, data->cbData);
    text = text.substr(0, text.find('\0'));
    LOG(INFO) << text;
    m_coursePane->OnEditorReport(text);
    return 0;
}

LRESULT CLecternDlg::OnCheckCoursePath()
{
    return m_coursePane->CheckCutCoursePath();
}

void CLecternDlg::DeleteCourse(int index)
{
    LOG(INFO) << "CLecternDlg::DeleteCourse";
    m_coursePane->DeleteCourse(index);
}

void CLecternDlg::BrowseCourse(int index)
{
    LOG(INFO) << "CLecternDlg::BrowseCourse";
    m_coursePane->BrowseCourse(index);
}

bool CLecternDlg::ModifyCourseDirectory(const std::string& oldPath, const std::string& newPath)
{
    LOG(INFO) << "CLecternDlg::ModifyCourseDirectory";
    return m_coursePane->ModifyCourseDirectory(oldPath, newPath);
}

bool CLecternDlg::RenameFolder(const std::string& from, const std::string& to)
{
    return m_coursePane->RenameFolder(from, to);
}

void CLecternDlg::SetCourseFileSystem(std::shared_ptr<CCourseFileSystem> files)
{
    m_coursePane->SetCourseFileSystem(std::move(files));
}

CCourseFileSystem& CLecternDlg::CourseFiles()
{
    return m_coursePane->CourseFiles();
}

void CLecternDlg::SaveLibrary()
{
    SaveSettings();
}

void CLecternDlg::ShowCourseMessage(const std::string& caption, const std::string& text)
{
    CMessageBoxDlg box(caption, text, CMessageBoxDlg::LAYOUT_OK, ALERT_ICON, "", "", this);
    box.DoModal();
}
