#include "lectern/app/MulChapterListCtrl.h"

#include "lectern/app/CourseFileSystem.h"
#include "lectern/app/CourseListActions.h"
#include "lectern/app/CourseListHost.h"
#include "lectern/app/CourseRowMenu.h"
#include "lectern/app/MulChapterRowMarkup.h"
#include "lectern/core/CourseFolderPlanner.h"
#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"
#include "lectern/core/PackageWriter.h"
#include "skin/ListItemData.h"
#include "skin/MessageBoxDlg.h"
#include "skin/SkinMenu.h"

#include "framework/system/Path.h"
#include "framework/window/HorizontalWheel.h"
#include "markup/Markup.h"

#include <glog/logging.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

using EArea = CMulChapterListCtrl::EArea;

constexpr COLORREF PAINT_FILL = 0xEAEAEA;

using Row = CMulChapterRowMarkup;

constexpr const char* DELETE_TEXT_HEAD = "确认删除 <Run Foreground='#51ACBE'>";
constexpr const char* DELETE_TEXT_TAIL = "</Run> 吗？<LineBreak/>此操作不可恢复";
constexpr const char* DELETE_FAILED_CAPTION = "铭学";
constexpr const char* DELETE_FAILED_TEXT = "部分文件未能删除，可能被占用<LineBreak/>请稍后重试或手动删除";

CMarkupElement* Child(CMarkupElement* element, int index)
{
    return element == nullptr ? nullptr : markup::VisualChild(element, index);
}

bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsRealFolder(const std::string& path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The C library's text for errno, "No Error" when it is 0.
std::string LastErrorMessage(int error)
{
    return error == 0 ? std::string("No Error") : std::string(std::strerror(error));
}

} // namespace

CMulChapterListCtrl::CMulChapterListCtrl() : CCourseListCtrl({"CMulChapterListCtrl", true}, PAINT_FILL) {}

CMulChapterListCtrl::~CMulChapterListCtrl()
{
    LOG(INFO) << "CMulChapterListCtrl::~CMulChapterListCtrl";
    DestroyWindow();
}

// ------------------------------------------------------------------ rows

int CMulChapterListCtrl::RowStateOf(const CourseInfo& course)
{
    return course.Status == 1 || course.Status == 3 ? course.Status : 0;
}

void CMulChapterListCtrl::SetCoursesListEx()
{
    TakeCourses(g_MultiCourseList);
}

void CMulChapterListCtrl::MakeList()
{
    if (GetSafeHwnd() == nullptr)
        return;
    ResetContent();
    m_hoverRow = -1;
    m_selectedRow = -1;
    for (std::size_t i = 0; i < m_courses.size(); ++i)
        ListItemAdd(*m_courses[i], static_cast<int>(i));
    FinishRows();
}

int CMulChapterListCtrl::ListItemAdd(CourseInfo& course, int index)
{
    auto data = std::make_unique<ListItemData>();
    data->m_markup = CMulChapterRowMarkup::CourseRow(course, g_ExeDir);
    data->m_courseIndex = index;
    data->m_chapterIndex = -1;
    data->m_state = RowStateOf(course);
    course.Publishing = data->m_state;
    const int row = AddMarkupItem(std::move(data));
    if (row >= 0 && course.Expanded)
        ListSubItemAdd(course, index, row);
    return row;
}

void CMulChapterListCtrl::ListSubItemAdd(const CourseInfo& course, int index, int row)
{
    for (std::size_t i = 0; i < course.Chapters.size(); ++i) {
        const int chapter = static_cast<int>(i);
        auto data = std::make_unique<ListItemData>();
        data->m_markup = CMulChapterRowMarkup::ChapterRow(*course.Chapters[i], chapter + 1, g_ExeDir);
        data->m_courseIndex = index;
        data->m_chapterIndex = chapter;
        data->m_state = course.Publishing;
        InsertMarkupItem(row + 1 + chapter, std::move(data));
    }
}

CourseInfo* CMulChapterListCtrl::CourseOf(const ListItemData& record) const
{
    const int index = record.m_courseIndex;
    return index >= 0 && index < static_cast<int>(m_courses.size()) ? m_courses[static_cast<std::size_t>(index)]
                                                                    : nullptr;
}

ChapterInfo* CMulChapterListCtrl::ChapterOf(const ListItemData& record) const
{
    CourseInfo* course = CourseOf(record);
    const int index = record.m_chapterIndex;
    if (course == nullptr || index < 0 || index >= static_cast<int>(course->Chapters.size()))
        return nullptr;
    return course->Chapters[static_cast<std::size_t>(index)].get();
}

CourseInfo* CMulChapterListCtrl::GetCourseByPath(const std::string& path) const
{
    const int index = FindCourseByPath(path);
    return index < 0 ? nullptr : m_courses[static_cast<std::size_t>(index)];
}

int CMulChapterListCtrl::GetCourseRowIndex(int n) const
{
    if (n < 0 || n >= static_cast<int>(m_courses.size()) || GetSafeHwnd() == nullptr)
        return -1;
    const int count = GetCount();
    for (int row = 0; row < count; ++row) {
        const ListItemData* record = GetItemRecord(row);
        if (record == nullptr) {
            LOG(ERROR) << "计算列表位置时出界";
            return -1;
        }
        if (record->m_courseIndex == n && record->m_chapterIndex == -1)
            return row;
    }
    return -1;
}

// ---------------------------------------------------------------- styles

const CMulChapterListCtrl::SRowStyle* CMulChapterListCtrl::CourseStyleOf(COLORREF key)
{
    static const SRowStyle STYLES[] = {
        {COURSE_NORMAL_KEY, 0x444444, 0, "video_ico1.png", "arr_ico1.png"},
        {HOVER_KEY, 0xBCAA4F, 0, "video_ico2.png", "arr_ico2.png"},
        {SELECTED_KEY, 0xFDF9F8, 0, "video_ico3.png", "arr_ico3.png"},
    };
    return FindStyle(STYLES, key);
}

const CMulChapterListCtrl::SRowStyle* CMulChapterListCtrl::ChapterStyleOf(COLORREF key)
{
    static const SRowStyle STYLES[] = {
        {CHAPTER_NORMAL_KEY, 0x444444, 0x000000, "sub_round1.png", nullptr},
        {HOVER_KEY, 0xBCAA4F, 0xFFFFFF, "sub_round2.png", nullptr},
    };
    return FindStyle(STYLES, key);
}

void CMulChapterListCtrl::SetItemColor(int row, COLORREF key)
{
    const ListItemData* record = RowRecord(row);
    CMarkupElement* root = record == nullptr ? nullptr : record->m_element;
    if (root == nullptr)
        return;
    const bool busy = record->m_state == 1;
    if (record->m_chapterIndex == -1) {
        const SRowStyle* style = CourseStyleOf(key);
        if (style == nullptr)
            return;
        const char* watch = "";
        const char* publish = "";
        if (key == SELECTED_KEY) {
            watch = busy ? "v_watch_ico3.png" : "v_watch_ico4.png";
            publish = busy ? "cancel_white.png" : record->m_state == 3 ? "v_share_ico3.png" : "v_publish_ico3.png";
        } else if (key == HOVER_KEY) {
            watch = busy ? "v_watch_ico3.png" : "v_watch_ico2.png";
            publish = busy ? "cancel_blue.png" : record->m_state == 3 ? "v_share_ico2.png" : "v_publish_ico2.png";
        }
        markup::SetBackground(root, style->background);
        if (CMarkupElement* video = Child(root, Row::COURSE_VIDEO))
            markup::SetSource(video, CCourseListActions::ImageSource(style->roundIcon));
        if (CMarkupElement* name = Child(root, Row::COURSE_NAME))
            markup::SetForeground(name, style->name);
        SetCourseImages(root, watch, publish);
        if (CMarkupElement* arrow = Child(root, Row::COURSE_ARROW))
            markup::SetSource(arrow, CCourseListActions::ImageSource(style->arrowIcon));
    } else {
        const SRowStyle* style = ChapterStyleOf(key);
        if (style == nullptr)
            return;
        const char* watch = "";
        const char* cut = "";
        if (key == HOVER_KEY) {
            watch = busy ? "v_watch_ico3.png" : "v_watch_ico2.png";
            cut = busy ? "v_cut_ico3.png" : "v_cut_ico2.png";
        }
        markup::SetBackground(root, style->background);
        if (CMarkupElement* round = Child(root, Row::CHAPTER_ROUND))
            markup::SetSource(round, CCourseListActions::ImageSource(style->roundIcon));
        if (CMarkupElement* number = Child(root, Row::CHAPTER_NUMBER))
            markup::SetForeground(number, style->number);
        if (CMarkupElement* name = Child(root, Row::CHAPTER_NAME))
            markup::SetForeground(name, style->name);
        if (CMarkupElement* image = Child(root, Row::CHAPTER_CUT))
            markup::SetSource(image, CCourseListActions::ImageSource(cut));
        if (CMarkupElement* image = Child(root, Row::CHAPTER_WATCH))
            markup::SetSource(image, CCourseListActions::ImageSource(watch));
    }
    NoteRowStyle(row, key);
    Invalidate();
}

void CMulChapterListCtrl::SetNormalColor(int row)
{
    const ListItemData* record = RowRecord(row);
    if (record != nullptr)
        SetItemColor(row, record->m_chapterIndex == -1 ? COURSE_NORMAL_KEY : CHAPTER_NORMAL_KEY);
}

void CMulChapterListCtrl::SetCourseImages(CMarkupElement* root, const char* watch, const char* publish)
{
    if (CMarkupElement* image = Child(root, Row::COURSE_WATCH))
        markup::SetSource(image, CCourseListActions::ImageSource(watch));
    if (CMarkupElement* image = Child(root, Row::COURSE_PUBLISH))
        markup::SetSource(image, CCourseListActions::ImageSource(publish));
}

void CMulChapterListCtrl::SetReNameState(int row)
{
    LOG(INFO) << "CMulChapterListCtrl::SetReNameState";
    const ListItemData* record = RowRecord(row);
    if (record == nullptr)
        return;
    if (record->m_chapterIndex != -1) {
        SetItemColor(row, HOVER_KEY);
        return;
    }
    if (CMarkupElement* arrow = Child(record->m_element, Row::COURSE_ARROW))
        markup::SetSource(arrow, CCourseListActions::ImageSource(""));
    Invalidate();
}

// ------------------------------------------------- publish state of a row

void CMulChapterListCtrl::SetPublishState(int row, int status)
{
    LOG(INFO) << "CMulChapterListCtrl::SetPublishState";
    ListItemData* record = GetSafeHwnd() == nullptr || row < 0 || row >= GetCount() ? nullptr : GetItemRecord(row);
    if (record == nullptr || record->m_element == nullptr || record->m_chapterIndex != -1)
        return;
    static const std::pair<const char*, const char*> IMAGES[] = {
        {"v_watch_ico4.png", "v_publish_ico3.png"},
        {"v_watch_ico3.png", "cancel_white.png"},
        {"", ""},
        {"v_watch_ico2.png", "v_share_ico2.png"},
    };
    if (status < 0 || status >= static_cast<int>(std::size(IMAGES)))
        return;
    record->m_state = status;
    SetCourseImages(record->m_element, IMAGES[status].first, IMAGES[status].second);
    const CourseInfo* course = CourseOf(*record);
    if (course != nullptr && course->Expanded) {
        for (std::size_t i = 0; i < course->Chapters.size(); ++i) {
            const int chapterRow = row + 1 + static_cast<int>(i);
            ListItemData* chapter = chapterRow < GetCount() ? GetItemRecord(chapterRow) : nullptr;
            if (chapter == nullptr || chapter->m_courseIndex != record->m_courseIndex ||
                chapter->m_chapterIndex != static_cast<int>(i)) {
                LOG(ERROR) << "修改状态的逻辑位置计算错误";
                break;
            }
            chapter->m_state = status;
        }
    }
    Invalidate();
}

void CMulChapterListCtrl::SetUploadIconState(int row, int icon)
{
    LOG(INFO) << "CMulChapterListCtrl::SetUploadIconState";
    const ListItemData* record = RowRecord(row);
    const char* file = CCourseListActions::UploadIcon(icon);
    if (record == nullptr || file == nullptr)
        return;
    if (record->m_chapterIndex != -1) {
        LOG(ERROR) << "位置计算错误";
        return;
    }
    if (CMarkupElement* state = Child(record->m_element, Row::COURSE_STATE))
        markup::SetSource(state, CCourseListActions::ImageSource(file));
    Invalidate();
}

void CMulChapterListCtrl::SetUploadProgress(int row, bool clear, float percent)
{
    const ListItemData* record = RowRecord(row);
    if (record == nullptr)
        return;
    if (record->m_chapterIndex != -1) {
        LOG(ERROR) << "位置计算错误";
        return;
    }
    if (CMarkupElement* line = Child(record->m_element, Row::COURSE_LINE))
        markup::SetWidth(line, clear ? 0 : static_cast<int>(percent * 3));
    Invalidate();
}

// ------------------------------------------------------------ messages

BOOL CMulChapterListCtrl::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_renaming && m_rename.IsFor(*msg, *this))
        CommitFromKeyOrClick();
    return CMarkupListCtrl::PreTranslateMessage(msg);
}

LRESULT CMulChapterListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RBUTTONDOWN) {
        CMarkupListCtrl::WindowProc(message, wParam, lParam);
        OnRButtonDown(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    }
    if (message == WM_MOUSEHWHEEL)
        EndRename();
    else if (message == WM_RENAME_ENTER)
        return 0;
    return CCourseListCtrl::WindowProc(message, wParam, lParam);
}

bool CMulChapterListCtrl::OnMenuCommand(UINT id)
{
    if (id < ID_MENU_RENAME_COURSE || id > ID_MENU_DELETE_CHAPTER)
        return false;
    OnMenuItemClicked(id);
    return true;
}

void CMulChapterListCtrl::CreateRowControls()
{
    m_rename.Create(*this, {IDC_RENAME_EDIT, MAX_NAME_BYTES, 0, 0});
}

// --------------------------------------------------------------- pointer

void CMulChapterListCtrl::OnMouseMove(WPARAM keys, const CPoint& point)
{
    if (m_renaming)
        return;
    CMarkupListCtrl::WindowProc(WM_MOUSEMOVE, keys, MAKELPARAM(point.x, point.y));
    if ((keys & MK_LBUTTON) || GetCount() == 0)
        return;
    const int row = RowAt(point.y);
    if (row < 0 || row >= GetCount()) {
        SetNormalColor(m_hoverRow);
        SetNormalColor(m_selectedRow);
        m_hoverRow = -1;
        m_selectedRow = -1;
        return;
    }
    if (row != m_selectedRow && row != m_hoverRow) {
        SetNormalColor(m_selectedRow);
        SetNormalColor(m_hoverRow);
        m_selectedRow = -1;
        m_hoverRow = -1;
        SetItemColor(row, HOVER_KEY);
    }
    const ListItemData* record = RowRecord(row);
    if (record == nullptr)
        return;
    const bool courseRow = record->m_chapterIndex == -1;
    const bool busy = record->m_state == 1;
    bool hand = false;
    switch (HitArea(CMulChapterRowGeometry::PointInRow(point), courseRow)) {
    case EArea::Watch:
    case EArea::Cut:
        hand = !busy;
        break;
    case EArea::Publish:
        hand = true;
        break;
    case EArea::Arrow:
        hand = !m_renaming;
        break;
    case EArea::None:
        break;
    }
    if (hand)
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    TrackPointerLeave();
}

void CMulChapterListCtrl::OnMouseLeave()
{
    if (m_hoverRow == -1 && m_selectedRow == -1)
        return;
    if (m_menuOpen) {
        m_menuOpen = false;
        return;
    }
    SetNormalColor(m_hoverRow);
    SetNormalColor(m_selectedRow);
    m_hoverRow = -1;
    m_selectedRow = -1;
}

void CMulChapterListCtrl::OnLButtonDown(const CPoint& point)
{
    CMarkupListCtrl::WindowProc(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    SetFocus();
    const int row = RowAt(point.y);
    if (row != m_selectedRow && m_renaming)
        CommitFromKeyOrClick();
    if (row < 0 || row >= GetCount() || (row == m_selectedRow && m_renaming))
        return;
    const ListItemData* record = RowRecord(row);
    if (record == nullptr)
        return;
    const bool courseRow = record->m_chapterIndex == -1;
    const EArea area = HitArea(CMulChapterRowGeometry::PointInRow(point), courseRow);
    if (courseRow)
        OnCourseRowClick(row, *record, area);
    else
        OnChapterRowClick(*record, area);
}

void CMulChapterListCtrl::OnCourseRowClick(int row, const ListItemData& record, EArea area)
{
    SetItemColor(row, SELECTED_KEY);
    CourseInfo* course = CourseOf(record);
    if (course == nullptr)
        return;
    switch (area) {
    case EArea::Watch:
        if (record.m_state != 1)
            CCourseListActions::StartViewer(course->Path, CPath::Join(course->Path, "index.htm"), GetParent());
        break;
    case EArea::Arrow:
        if (!m_renaming)
            ToggleChapters(row, *course);
        break;
    case EArea::Publish:
        // Runs dialogs and may rebuild the rows: nothing of the row is used after.
        m_publisher.OnPublishClick(record.m_courseIndex);
        break;
    case EArea::Cut:
    case EArea::None:
        break;
    }
}

void CMulChapterListCtrl::OnChapterRowClick(const ListItemData& record, EArea area)
{
    const CourseInfo* course = CourseOf(record);
    const ChapterInfo* chapter = ChapterOf(record);
    if (course == nullptr || chapter == nullptr || record.m_state == 1)
        return;
    if (area == EArea::Cut)
        CCourseListActions::PostCut(GetParent(), record.m_courseIndex, record.m_chapterIndex);
    else if (area == EArea::Watch)
        CCourseListActions::StartViewer(course->Path, CPath::Join(chapter->Path, "Flarebox", "index.html"),
                                        GetParent());
}

void CMulChapterListCtrl::ToggleChapters(int row, CourseInfo& course)
{
    const int index = RowRecord(row)->m_courseIndex;
    if (course.Expanded) {
        for (int chapterRow = row + static_cast<int>(course.Chapters.size()); chapterRow > row; --chapterRow) {
            const ListItemData* record = RowRecord(chapterRow);
            if (record != nullptr && record->m_courseIndex == index && record->m_chapterIndex != -1)
                DeleteString(chapterRow);
        }
        course.Expanded = false;
    } else {
        ListSubItemAdd(course, index, row);
        course.Expanded = true;
    }
    m_hoverRow = m_hoverRow > row ? -1 : m_hoverRow;
    Invalidate();
}

void CMulChapterListCtrl::OnKeyDown(WPARAM key)
{
    if (GetStyle() & WS_VSCROLL)
        DrawScrollBar();
    if (key == VK_RETURN)
        PostMessage(WM_RENAME_ENTER, 0, 0);
    if (key == VK_UP || key == VK_DOWN) {
        SetItemColor(GetCurSel(), HOVER_KEY);
        DrawScrollBar();
    }
}

// ----------------------------------------------------- menu, rename, delete

void CMulChapterListCtrl::OnRButtonDown(const CPoint& point)
{
    const int row = RowAt(point.y);
    const ListItemData* record = RowRecord(row);
    const CourseInfo* course = record == nullptr ? nullptr : CourseOf(*record);
    if (course == nullptr)
        return;
    m_clickPoint = point;
    m_menuOpen = true;
    const bool courseRow = record->m_chapterIndex == -1;
    CCourseRowMenu::SItems items;
    items.renameId = courseRow ? ID_MENU_RENAME_COURSE : ID_MENU_RENAME_CHAPTER;
    items.deleteId = courseRow ? ID_MENU_DELETE_COURSE : ID_MENU_DELETE_CHAPTER;
    items.disabledText = 0xCCCCCC;
    items.state = course->Status == 1 ? CCourseRowMenu::EState::Greyed : CCourseRowMenu::EState::Enabled;
    CRect window;
    GetWindowRect(&window);
    CCourseRowMenu::Run(*this, items, CPoint(window.left + point.x, window.top + point.y));
    SetItemColor(row, HOVER_KEY);
}

void CMulChapterListCtrl::OnMenuItemClicked(UINT id)
{
    LOG(INFO) << "CMulChapterListCtrl::OnMenuItemClicked";
    const int row = RowAt(m_clickPoint.y);
    const ListItemData* record = RowRecord(row);
    CourseInfo* course = record == nullptr ? nullptr : CourseOf(*record);
    if (course == nullptr)
        return;
    // Nothing is changed while the course goes up (its entries are greyed).
    if (course->Status == 1)
        return;
    const ChapterInfo* chapter = ChapterOf(*record);
    switch (id) {
    case ID_MENU_RENAME_COURSE:
        if (const int courseRow = GetCourseRowIndex(record->m_courseIndex); courseRow >= 0) {
            SetReNameState(courseRow);
            BeginRename(row, course->Name);
        }
        break;
    case ID_MENU_DELETE_COURSE:
        ConfirmDelete(row, course->Name, false);
        break;
    case ID_MENU_RENAME_CHAPTER:
        if (chapter != nullptr) {
            SetReNameState(row);
            BeginRename(row, chapter->Name);
        }
        break;
    case ID_MENU_DELETE_CHAPTER:
        if (chapter != nullptr)
            ConfirmDelete(row, chapter->Name, true);
        break;
    default:
        break;
    }
}

void CMulChapterListCtrl::BeginRename(int row, const std::string& name)
{
    m_rename.ShowOver(*this, (m_clickPoint.y / ROW_HEIGHT) * ROW_HEIGHT, name);
    m_editRow = row;
    m_renaming = true;
    Invalidate();
}

void CMulChapterListCtrl::ConfirmDelete(int row, const std::string& name, bool chapter)
{
    const std::string text = DELETE_TEXT_HEAD + markup::MarkupEscape(name) + DELETE_TEXT_TAIL;
    if (!CCourseListActions::ConfirmDelete(text, nullptr))
        return;
    const ListItemData* record = RowRecord(row);
    CourseInfo* course = record == nullptr ? nullptr : CourseOf(*record);
    const ChapterInfo* info = record == nullptr ? nullptr : ChapterOf(*record);
    if (course == nullptr || (chapter && info == nullptr))
        return;
    if (!chapter) {
        if (MulDeleteCourse(row) && m_host != nullptr)
            m_host->SaveLibrary();
    } else {
        const std::string chapterName = info->Name;
        const std::string chapterFolder = info->Path;
        if (MulDeleteCourse(row)) {
            CPackageWriter::subCourseDeleteXML(*course, chapterName, chapterFolder);
            if (m_host != nullptr)
                m_host->SaveLibrary();
        }
    }
    Invalidate();
}

void CMulChapterListCtrl::CommitFromKeyOrClick()
{
    const int row = m_editRow;
    ItemRename();
    SetNormalColor(row);
    SetNormalColor(m_selectedRow);
}

void CMulChapterListCtrl::EndRename()
{
    m_renaming = false;
    m_editRow = -1;
    m_rename.Hide();
}

void CMulChapterListCtrl::ItemRename()
{
    LOG(INFO) << "CMulChapterListCtrl::ItemRename";
    m_renaming = false;
    const ListItemData* record = RowRecord(m_editRow);
    if (record == nullptr || record->m_element == nullptr) {
        EndRename();
        return;
    }
    const std::string newName = CCourseListActions::CleanName(m_rename.Text(), MAX_NAME_BYTES);
    CourseInfo* course = CourseOf(*record);
    ChapterInfo* chapter = ChapterOf(*record);
    if (newName.empty() || course == nullptr || (record->m_chapterIndex != -1 && chapter == nullptr)) {
        EndRename();
        return;
    }
    const std::string oldName = chapter != nullptr ? chapter->Name : course->Name;
    if (newName == oldName) {
        EndRename();
        return;
    }
    if (!CCourseFolderPlanner::IsValidFolderName(newName)) {
        EndRename();
        CCourseListActions::ShowRenameFailed(GetParent());
        return;
    }
    CMarkupElement* nameText = Child(record->m_element, chapter != nullptr ? Row::CHAPTER_NAME : Row::COURSE_NAME);
    const bool renamed =
        chapter != nullptr ? RenameChapter(*course, *chapter, newName) : RenameCourse(*course, newName);
    if (renamed && nameText != nullptr)
        markup::SetText(nameText, newName);
    EndRename();
    Invalidate();
}

bool CMulChapterListCtrl::RenameCourse(CourseInfo& course, const std::string& newName)
{
    if (m_host == nullptr || !CCourseListActions::MoveCourseFolder(*m_host, course, newName))
        return false;
    m_host->SaveLibrary();
    CPackageWriter::MultiCreateChapterXML(course.Name, course.Path);
    return true;
}

bool CMulChapterListCtrl::RenameChapter(CourseInfo& course, ChapterInfo& chapter, const std::string& newName)
{
    const std::string oldName = chapter.Name;
    chapter.Name = newName;
    if (m_host != nullptr)
        m_host->SaveLibrary();
    CPackageWriter::SubCourseRenameXML(course, newName, oldName, chapter.Path);
    return true;
}

bool CMulChapterListCtrl::DeleteFolder(const std::string& path, const char* what)
{
    errno = 0;
    if (m_host != nullptr && m_host->CourseFiles().DeletePath(path))
        return true;
    LOG(ERROR) << what << LastErrorMessage(errno) << " (" << path << ")";
    CCourseListActions::ShowWarning(DELETE_FAILED_CAPTION, DELETE_FAILED_TEXT, GetParent());
    return false;
}

void CMulChapterListCtrl::RemoveCourseRecord(const CourseInfo* course)
{
    Empty();
    m_courses.clear();
    const auto found = std::find_if(g_MultiCourseList.begin(), g_MultiCourseList.end(),
                                    [course](const auto& record) { return record.get() == course; });
    if (found != g_MultiCourseList.end())
        g_MultiCourseList.erase(found);
    SetCoursesListEx();
    MakeList();
}

bool CMulChapterListCtrl::MulDeleteCourse(int row)
{
    LOG(INFO) << "CMulChapterListCtrl::MulDeleteCourse";
    const ListItemData* record = RowRecord(row);
    CourseInfo* course = record == nullptr ? nullptr : CourseOf(*record);
    if (course == nullptr)
        return false;
    if (record->m_chapterIndex == -1) {
        // Only a real folder inside a "多章节" folder, the layout of every
        // multi-chapter course: a damaged library cannot name another folder.
        const bool inLayout = IsRealFolder(course->Path) &&
                              CPath::LastComponent(CPath::Parent(course->Path)) == CCourseFolderPlanner::MULTI_FOLDER;
        if (!inLayout) {
            errno = 0;
            LOG(ERROR) << "Delete course: not a course folder (" << course->Path << ")";
            CCourseListActions::ShowWarning(DELETE_FAILED_CAPTION, DELETE_FAILED_TEXT, GetParent());
            return false;
        }
        if (!DeleteFolder(course->Path, "Delete course: "))
            return false;
        RemoveCourseRecord(course);
        return true;
    }
    const int chapterIndex = record->m_chapterIndex;
    const ChapterInfo* chapter = ChapterOf(*record);
    if (chapter == nullptr)
        return false;
    // A chapter folder is all digits, directly inside the course folder.
    if (!AllDigits(CPath::LastComponent(chapter->Path)) || CPath::Parent(chapter->Path) != course->Path) {
        LOG(ERROR) << "Delete chapter: not a chapter folder (" << chapter->Path << ")";
        CCourseListActions::ShowWarning(DELETE_FAILED_CAPTION, DELETE_FAILED_TEXT, GetParent());
        return false;
    }
    if (!DeleteFolder(chapter->Path, "Delete chapter: "))
        return false;
    if (course->Chapters.size() > 1) {
        course->Chapters.erase(course->Chapters.begin() + chapterIndex);
        MakeList();
        return true;
    }
    // The only chapter: the course leaves the list and the library, its
    // folder stays on disk; the library is saved so that the course does not
    // come back without chapters after a crash.
    RemoveCourseRecord(course);
    if (m_host != nullptr)
        m_host->SaveLibrary();
    return false;
}
