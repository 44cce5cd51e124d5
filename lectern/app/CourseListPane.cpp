#include "lectern/app/CourseListPane.h"

#include "lectern/app/ListItemAction.h"
#include "lectern/core/CourseFolderPlanner.h"
#include "lectern/core/CourseInfo.h"
#include "lectern/core/LecternGlobals.h"
#include "lectern/core/ViewerProgram.h"
#include "skin/MarkupStatic.h"

#include "framework/system/AsciiText.h"
#include "framework/system/Path.h"
#include "framework/system/Process.h"
#include "framework/window/ListBox.h"
#include "markup/Markup.h"

#include <glog/logging.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

constexpr UINT TITLE_ID = 0xFFFF;
const RECT LIST_TITLE_RECT{598, 50, 899, 81};
const RECT LIST_RECT{599, 81, 599 + 300, 81 + 618};

constexpr const char* DATA_FOLDER_TAIL = "/Flarebox/Data";
constexpr const char* PATH_MISMATCH_TEXT = "文件路径和课程列表对应错误";
constexpr const char* DELETE_FAILED_TEXT = "部分文件未能删除，可能被占用<LineBreak/>请稍后重试或手动删除";

std::string ListTitleMarkup(const std::string& title)
{
    return "<Border BorderThickness='1' BorderBrush='#d3d3d3' Width='302' Height='31'>\t<Border.Background>\t\t"
           "<LinearGradientBrush StartPoint='0, 0' EndPoint='0, 1'>\t\t\t<GradientStop Offset='0' "
           "Color='#f0f0f0'/>\t\t\t<GradientStop Offset='1' Color='#e6e6e6'/>\t\t</LinearGradientBrush>\t"
           "</Border.Background>\t<StackPanel Orientation='Horizontal'>\t\t<TextBlock VerticalAlignment='Center' "
           "Margin='10,0,0,0'  FontSize='14' Foreground='#888888' FontFamily='Microsoft YaHei'>" +
           markup::MarkupEscape(title) + "</TextBlock>\t</StackPanel></Border>";
}

// The C library's text for errno, "No Error" when it is 0.
std::string LastErrorMessage(int error)
{
    return error == 0 ? std::string("No Error") : std::string(std::strerror(error));
}

// The clip editor: <program folder>/Trimmer, or the program TAVRO_TRIMMER names.
std::string TrimmerProgram()
{
    const char* named = std::getenv("TAVRO_TRIMMER");
    return named != nullptr && *named != '\0' ? std::string(named) : CPath::Join(g_ExeDir, "Trimmer");
}

CourseList& CurrentLibrary()
{
    return g_Style == 1 ? g_MultiCourseList : g_SingCourseList;
}

} // namespace

CCourseListPane::CCourseListPane(Members members, Context context) : m_members(members), m_context(std::move(context))
{
}

void CCourseListPane::Create(CWnd& parent)
{
    m_members.title = std::make_unique<CMarkupStatic>();
    if (m_members.title->Create("", WS_CHILD | WS_VISIBLE, LIST_TITLE_RECT, &parent, TITLE_ID))
        SetListTitle(g_Style == 0 ? SINGLE_LIST_TITLE : MULTI_LIST_TITLE);
    const std::pair<ICourseListView*, UINT> lists[] = {{m_members.single.get(), IDC_LIST_SINGLE},
                                                       {m_members.multi.get(), IDC_LIST_MULTI}};
    for (const auto& [list, id] : lists) {
        CWnd* window = list->Window();
        if (window != nullptr && window->GetSafeHwnd() == nullptr) {
            auto* listBox = dynamic_cast<CListBox*>(window);
            if (listBox != nullptr)
                listBox->Create(WS_CHILD | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, LIST_RECT, &parent, id);
        }
        list->Empty();
        list->TakeLibrary();
        list->Rebuild();
    }
    Show(*m_members.single, g_Style == 0);
    Show(*m_members.multi, g_Style == 1);
}

void CCourseListPane::Show(ICourseListView& list, bool visible)
{
    if (CWnd* window = list.Window(); window != nullptr && window->GetSafeHwnd() != nullptr)
        window->ShowWindow(visible ? SW_SHOW : SW_HIDE);
}

void CCourseListPane::SetListTitle(const std::string& title)
{
    if (m_members.title)
        m_members.title->SetMarkupText(ListTitleMarkup(title));
}

void CCourseListPane::SwitchStyle()
{
    m_members.single->TakeLibrary();
    m_members.multi->TakeLibrary();
    const bool toSingle = g_Style == 1;
    ICourseListView& shown = toSingle ? *m_members.single : *m_members.multi;
    ICourseListView& hidden = toSingle ? *m_members.multi : *m_members.single;
    shown.Empty();
    shown.Rebuild();
    Show(shown, true);
    Show(hidden, false);
    g_Style = toSingle ? 0 : 1;
    SetListTitle(toSingle ? SINGLE_LIST_TITLE : MULTI_LIST_TITLE);
}

void CCourseListPane::AddCourse(std::unique_ptr<CourseInfo> course)
{
    const bool multi = g_Style == 1;
    CourseList& library = CurrentLibrary();
    library.insert(library.begin(), std::move(course));
    ICourseListView& list = multi ? *m_members.multi : *m_members.single;
    list.TakeLibrary();
    list.Rebuild();
}

void CCourseListPane::UpdateList()
{
    for (ICourseListView* list : {m_members.single.get(), m_members.multi.get()}) {
        list->Empty();
        list->Rebuild();
    }
}

// ---------------------------------------------------------- course actions

void CCourseListPane::OnListItemAction(const ListItemAction& action)
{
    switch (action.action) {
    case ListItemAction::PREVIEW:
        BrowseCourse(action.courseIndex);
        break;
    case ListItemAction::SHARE:
        ShareCourse(action.courseIndex);
        break;
    case ListItemAction::CUT:
        CutChapter(action.courseIndex, action.chapterIndex);
        break;
    default:
        break;
    }
}

void CCourseListPane::ShareCourse(int courseIndex)
{
    const CourseList& library = CurrentLibrary();
    if (courseIndex < 0 || courseIndex >= static_cast<int>(library.size()))
        return;
    m_context.showShare(*library[static_cast<std::size_t>(courseIndex)]);
}

void CCourseListPane::CutChapter(int courseIndex, int chapterIndex)
{
    const CourseList& library = chapterIndex == -1 ? g_SingCourseList : g_MultiCourseList;
    if (courseIndex < 0 || courseIndex >= static_cast<int>(library.size()))
        return;
    const CourseInfo& course = *library[static_cast<std::size_t>(courseIndex)];
    std::string dataFolder;
    if (chapterIndex == -1) {
        dataFolder = course.Path + "/001/Flarebox/Data/";
    } else {
        if (chapterIndex < 0 || chapterIndex >= static_cast<int>(course.Chapters.size()))
            return;
        dataFolder = course.Chapters[static_cast<std::size_t>(chapterIndex)]->Path + "/Flarebox/Data/";
    }
    ProcessStartInfo start;
    start.Program = TrimmerProgram();
    start.Arguments = {dataFolder};
    if (!CProcess::StartDetached(start))
        LOG(ERROR) << "The clip editor cannot be started: " << start.Program;
    m_members.cutCoursePath = course.Path;
    if (chapterIndex != -1)
        m_members.cutChapterIndex = chapterIndex;
}

void CCourseListPane::OnEditorReport(const std::string& text)
{
    const std::size_t tail = text.find(DATA_FOLDER_TAIL);
    const std::string chapterFolder = tail == std::string::npos ? std::string() : text.substr(0, tail);
    const std::string coursePath = CPath::Parent(chapterFolder);
    const int index = coursePath.empty() ? -1 : m_members.single->FindCourseByPath(coursePath);
    if (index >= 0 && index < static_cast<int>(g_SingCourseList.size())) {
        MarkCourseChanged(*g_SingCourseList[static_cast<std::size_t>(index)], *m_members.single, index);
        return;
    }
    MarkMultiChapterChanged(coursePath, chapterFolder);
}

void CCourseListPane::MarkMultiChapterChanged(const std::string& coursePath, const std::string& chapterFolder)
{
    const int index = coursePath.empty() ? -1 : m_members.multi->FindCourseByPath(coursePath);
    if (index < 0 || index >= static_cast<int>(g_MultiCourseList.size())) {
        LOG(ERROR) << PATH_MISMATCH_TEXT;
        return;
    }
    CourseInfo& course = *g_MultiCourseList[static_cast<std::size_t>(index)];
    const bool hasChapter = std::any_of(course.Chapters.begin(), course.Chapters.end(),
                                        [&](const auto& chapter) { return chapter->Path == chapterFolder; });
    if (!hasChapter) {
        LOG(ERROR) << "裁剪：课程位置寻找错误";
        return;
    }
    const int row = m_members.multi->RowOfCourse(index);
    if (row < 0)
        return;
    MarkCourseChanged(course, *m_members.multi, row);
}

void CCourseListPane::MarkCourseChanged(CourseInfo& course, ICourseListView& list, int row)
{
    switch (course.Status) {
    case 0:
        course.Status = 4;
        list.SetUploadIconState(row, 3);
        break;
    case 2:
    case 3:
    case 4:
        course.Status = 4;
        list.SetPublishState(row, 2);
        list.SetUploadIconState(row, 3);
        break;
    default: // publishing: the upload decides
        return;
    }
    if (CWnd* window = list.Window(); window != nullptr && window->GetSafeHwnd() != nullptr)
        window->Invalidate(TRUE);
    m_context.saveLibrary();
}

int CCourseListPane::CheckCutCoursePath() const
{
    if (m_members.single && m_members.single->FindCourseByPath(m_members.cutCoursePath) >= 0)
        return 0;
    LOG(ERROR) << PATH_MISMATCH_TEXT;
    return -1;
}

// ---------------------------------------------------------- course folders

bool CCourseListPane::IsDeletableCourseFolder(const std::string& path) const
{
    // Only a real folder inside a "单章节" folder, the layout every
    // single-chapter course has: a damaged library cannot name another folder.
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = fs::path(path).lexically_normal();
    if (path.empty() || fs::symlink_status(folder, error).type() != fs::file_type::directory)
        return false;
    const fs::path parent = (folder.has_filename() ? folder : folder.parent_path()).parent_path();
    if (parent.filename() != CCourseFolderPlanner::SINGLE_FOLDER)
        return false;
    return g_SavePath.empty() || !fs::equivalent(folder, g_SavePath, error);
}

void CCourseListPane::DeleteCourse(int index)
{
    if (index < 0 || index >= static_cast<int>(g_SingCourseList.size()))
        return;
    const std::string path = g_SingCourseList[static_cast<std::size_t>(index)]->Path;
    errno = 0;
    if (!IsDeletableCourseFolder(path) || !m_files->DeletePath(path)) {
        LOG(ERROR) << "Delete course: " << LastErrorMessage(errno) << " (" << path << ")";
        m_context.showMessage("铭学", DELETE_FAILED_TEXT);
        return;
    }
    // The list lets go of the record before the record goes.
    const std::unique_ptr<CourseInfo> removed = std::move(g_SingCourseList[static_cast<std::size_t>(index)]);
    g_SingCourseList.erase(g_SingCourseList.begin() + index);
    ICourseListView& list = *m_members.single;
    list.RemoveRow(index);
    list.TakeLibrary();
    list.Empty();
    list.Rebuild();
    m_context.saveLibrary();
}

void CCourseListPane::BrowseCourse(int index)
{
    const CourseList& library = CurrentLibrary();
    if (index < 0 || index >= static_cast<int>(library.size())) {
        m_context.showMessage("警告", "下标错误! 未找到该课程");
        return;
    }
    const std::string& folder = library[static_cast<std::size_t>(index)]->Path;
    if (!CViewerProgram::IsRunnableIn(folder)) {
        m_context.showMessage(CViewerProgram::MISSING_CAPTION, CViewerProgram::MISSING_TEXT);
        return;
    }
    ProcessStartInfo start;
    start.Program = CViewerProgram::PathIn(folder);
    start.Show = EShowWindow::Hidden;
    if (!CProcess::StartDetached(start))
        LOG(ERROR) << "The viewer cannot be started: " << start.Program;
}

bool CCourseListPane::ModifyCourseDirectory(const std::string& oldPath, const std::string& newPath)
{
    const std::string from(CAsciiText::Trim(oldPath, " "));
    const std::string to(CAsciiText::Trim(newPath, " "));
    struct stat info
    {
    };
    const char* failure = nullptr;
    if (::lstat(from.c_str(), &info) != 0)
        failure = "课程路径不存在，请手动修改文件名";
    else if (::lstat(to.c_str(), &info) == 0)
        failure = "课程名已存在，请修为其他名称";
    else if (!RenameFolder(from, to))
        failure = "课程重命名失败，请重新修改";
    if (failure == nullptr)
        return true;
    m_context.showMessage("出错", failure);
    return false;
}

bool CCourseListPane::RenameFolder(const std::string& from, const std::string& to)
{
    if (m_files->RenameNoReplace(from, to))
        return true;
    LOG(ERROR) << "Rename " << from << " to " << to << ": " << LastErrorMessage(errno);
    return false;
}

// ---------------------------------------------------------- uploads

bool CCourseListPane::UploadQueuesEmpty() const
{
    return (!m_members.single || m_members.single->IsUploadQueueEmpty()) &&
           (!m_members.multi || m_members.multi->IsUploadQueueEmpty());
}

void CCourseListPane::LogOut()
{
    m_members.multi->LogOut();
    m_members.single->LogOut();
}

void CCourseListPane::EndUploads()
{
    for (ICourseListView* list : {m_members.multi.get(), m_members.single.get()}) {
        if (list != nullptr)
            list->EndUploads();
    }
}
