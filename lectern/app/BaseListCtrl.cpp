#include "lectern/app/BaseListCtrl.h"

#include "lectern/app/CourseListActions.h"
#include "lectern/app/CourseListHost.h"
#include "lectern/app/CourseRowMenu.h"
#include "lectern/core/CourseFolderPlanner.h"
#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"
#include "lectern/core/PackageWriter.h"
#include "publishing/LogCollect.h"
#include "skin/ListItemData.h"
#include "skin/MessageBoxDlg.h"
#include "skin/SkinImageSource.h"
#include "skin/SkinMenu.h"

#include "framework/system/AsciiText.h"
#include "framework/system/Path.h"
#include "framework/system/TimeText.h"
#include "markup/Markup.h"

#include <glog/logging.h>

#include <charconv>
#include <cmath>

namespace {

using EArea = CCourseRowGeometry::EArea;

constexpr COLORREF PAINT_FILL = 0xF5F5F5;

// Child positions in a row's tree.
constexpr int TITLE_ROW = 0;
constexpr int GREEN_LINE = 1;
constexpr int ACTION_STRIP = 2;
constexpr int VIDEO_ICON = 0;
constexpr int STATE_ICON = 1;
constexpr int NAME_TEXT = 2;
constexpr int PERCENT_TEXT = 3;
constexpr int ARROW_ICON = 4;
constexpr int CUT_PANEL = 0;
constexpr int WATCH_PANEL = 1;
constexpr int PUBLISH_PANEL = 2;
constexpr int MORE_PANEL = 3;
constexpr int PANEL_IMAGE = 0;
constexpr int PANEL_CAPTION = 1;

// The more menu, from the list's top-left corner on the screen.
constexpr int MENU_LEFT = 217;

constexpr const char* DELETE_TEXT_HEAD = "确认删除课程<LineBreak/><Run Foreground='#51ACBE'>";
constexpr const char* DELETE_TEXT_TAIL = "</Run>？<LineBreak/>此操作不可恢复";

// What a course's publish status shows in its row.
struct SStatusLook
{
    const char* stateIcon;
    const char* caption;
    const char* publishIcon;
};

bool HasAddress(const CourseInfo& course)
{
    return !course.PublishURL.empty();
}

SStatusLook LookOf(const CourseInfo& course)
{
    const char* republish = HasAddress(course) ? "重新发布" : "发布";
    switch (course.Status) {
    case 1:
        return {"", "取消发布", "v_publish_ico1.png"};
    case 2:
    case 4:
        return {CCourseListActions::StateIconOf(course.Status), republish, "v_publish_ico1.png"};
    case 3:
        return {CCourseListActions::StateIconOf(course.Status), "分享", "v_share_ico1.png"};
    default:
        return {"", "发布", "v_publish_ico1.png"};
    }
}

// "%0.1f%%" with a decimal point whatever the locale.
std::string PercentText(float percent)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, percent, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr) + "%";
}

CMarkupElement* Child(CMarkupElement* element, int index)
{
    return element == nullptr ? nullptr : markup::VisualChild(element, index);
}

CMarkupElement* PanelPart(CMarkupElement* root, int panel, int part)
{
    return Child(Child(Child(root, ACTION_STRIP), panel), part);
}

} // namespace

CBaseListCtrl::CBaseListCtrl() : CCourseListCtrl({"CBaseListCtrl", false}, PAINT_FILL) {}

CBaseListCtrl::~CBaseListCtrl()
{
    LOG(INFO) << "CBaseListCtrl::~CBaseListCtrl";
    DestroyWindow();
}

// ------------------------------------------------------------------ rows

std::string CBaseListCtrl::GenerateListItemString(const CourseInfo& course, const std::string& exeDir)
{
    const std::string folder = markup::MarkupEscape(exeDir);
    const SStatusLook look = LookOf(course);
    const std::string percent = course.Status == 1 ? PercentText(course.UploadPercent) : std::string();
    const int lineWidth = static_cast<int>(course.UploadPercent * 3);
    std::string text;
    text.reserve(3072);
    text += "<StackPanel Background='#eeeee0' Width='300' Height='40' Margin='0,0,0,0' Orientation='Vertical'>"
            "<StackPanel Background='#F5F5F5' Height='40' Width='300' Orientation='Horizontal'>";
    text += "<Image Width='20' Height='20' HorizontalAlignment='left' Margin='9,0,9,0' Source='file://" + folder +
            "/images/video_ico1.png'/>";
    text += "<Image Width='10' Height='10' HorizontalAlignment='left' Margin='-20,10,0,0' Source='file://" + folder +
            "/images/" + look.stateIcon + "'/>";
    text += "<TextBlock FontSize='14' Width='190' Foreground='#454545' TextAlignment='Left' "
            "TextTrimming='CharacterEllipsis' VerticalAlignment='Center'>" +
            markup::MarkupEscape(course.Name) + "</TextBlock>";
    text += "<TextBlock FontSize='14' Width='40' Foreground='#b9b9b9' Margin='0,0,0,0'TextAlignment='right'"
            "TextTrimming='CharacterEllipsis' VerticalAlignment='Center'>" +
            percent + "</TextBlock>";
    text += "<Image Width='20' Height='20' HorizontalAlignment='left' Margin='5,0,0,0' Source='file://" + folder +
            "/images/arr_ico1.png'/>";
    text += "</StackPanel><StackPanel Background='#96E700' Height='2' Width='" + std::to_string(lineWidth) +
            "' HorizontalAlignment='left' Margin='0,-2,0,0'/>";
    text += "<StackPanel Background='#EBEBEB' Height='48' Width='300' Orientation='Horizontal'>"
            "<StackPanel Height='48' Width='64' Margin='15,0,0,0'>";
    text += "<Image Width='20' Height='20' HorizontalAlignment='left' Margin='23,5,9,0' Source='file://" + folder +
            "/images/v_cut_ico1.png'/>";
    text += "<TextBlock FontSize='12' Foreground='#444444' TextAlignment='Center'>剪裁</TextBlock></StackPanel>"
            "<StackPanel Height='48' Width='64'>";
    text += "<Image Width='20' Height='20' HorizontalAlignment='left' Margin='23,5,9,0' Source='file://" + folder +
            "/images/v_watch_ico1.png'/>";
    text += "<TextBlock FontSize='12' Foreground='#444444' TextAlignment='Center'>观看</TextBlock></StackPanel>"
            "<StackPanel Height='48' Width='64'>";
    text += "<Image Width='20' Height='20' HorizontalAlignment='left' Margin='23,5,9,0' Source='file://" + folder +
            "/images/" + look.publishIcon + "'/>";
    text += std::string("<TextBlock FontSize='12' Foreground='#444444' TextAlignment='Center'>") + look.caption +
            "</TextBlock></StackPanel><StackPanel Height='48' Width='64'>";
    text += "<Image Width='20' Height='20' HorizontalAlignment='left' Margin='23,5,9,0' Source='file://" + folder +
            "/images/v_more_ico1.png'/>";
    text += "<TextBlock FontSize='12' Foreground='#444444' TextAlignment='Center'>更多</TextBlock></StackPanel>"
            "</StackPanel></StackPanel>";
    return text;
}

void CBaseListCtrl::SetCoursesListEx()
{
    TakeCourses(g_SingCourseList);
}

void CBaseListCtrl::MakeList()
{
    if (GetSafeHwnd() == nullptr)
        return;
    ResetContent();
    m_hoverRow = -1;
    m_selectedRow = -1;
    for (const CourseInfo* course : m_courses)
        ListItemAdd(*course);
    FinishRows();
}

int CBaseListCtrl::ListItemAdd(const CourseInfo& course)
{
    auto data = std::make_unique<ListItemData>();
    data->m_markup = GenerateListItemString(course, g_ExeDir);
    return AddMarkupItem(std::move(data));
}

int CBaseListCtrl::ListItemRemove(int row)
{
    return DeleteRow(row) ? 1 : 0;
}

void CBaseListCtrl::ListItemUpdate(int row, const CourseInfo& course)
{
    ListItemData* record = row >= 0 && row < GetCount() ? GetItemRecord(row) : nullptr;
    if (record == nullptr)
        return;
    record->m_markup = GenerateListItemString(course, g_ExeDir);
    CMarkupElement* element = markup::Parse(*this, record->m_markup);
    if (element == nullptr)
        return;
    markup::Release(record->m_element);
    record->m_element = element;
    Invalidate();
}

// ---------------------------------------------------------------- styles

const CBaseListCtrl::SRowStyle* CBaseListCtrl::StyleOf(COLORREF key)
{
    static const SRowStyle STYLES[] = {
        {NORMAL_KEY, 0x444444, 0xB9B9B9, CCourseRowGeometry::ROW_HEIGHT, "video_ico1.png", "arr_ico1.png"},
        {HOVER_KEY, 0xBCAA4F, 0xCCC17F, CCourseRowGeometry::ROW_HEIGHT, "video_ico2.png", "arr_ico2.png"},
        {EXPANDED_KEY, 0xFDF9F8, 0xEAE8DE, CCourseRowGeometry::EXPANDED_HEIGHT, "video_ico3.png", "arr_ico3.png"},
    };
    return FindStyle(STYLES, key);
}

void CBaseListCtrl::SetItemColor(int row, COLORREF key)
{
    CMarkupElement* root = RowElement(row);
    const SRowStyle* style = StyleOf(key);
    if (root == nullptr || style == nullptr)
        return;
    markup::SetHeight(root, style->height);
    CMarkupElement* title = Child(root, TITLE_ROW);
    if (title != nullptr) {
        markup::SetBackground(title, style->background);
        if (CMarkupElement* video = Child(title, VIDEO_ICON))
            markup::SetSource(video, CCourseListActions::ImageSource(style->videoIcon));
        if (CMarkupElement* name = Child(title, NAME_TEXT))
            markup::SetForeground(name, style->name);
        if (CMarkupElement* percent = Child(title, PERCENT_TEXT))
            markup::SetForeground(percent, style->percentage);
        if (CMarkupElement* arrow = Child(title, ARROW_ICON))
            markup::SetSource(arrow, CCourseListActions::ImageSource(style->arrowIcon));
    }
    Remeasure(row, style->height);
    NoteRowStyle(row, key);
}

void CBaseListCtrl::Remeasure(int row, int height)
{
    if (GetItemHeight(row) != height)
        SetItemHeight(row, height);
    Relayout(row);
}

void CBaseListCtrl::Relayout(int)
{
    // The paint lays the visible rows out again, which takes the changed
    // pictures and texts.
    Invalidate();
}

void CBaseListCtrl::MeasureItem(MEASUREITEMSTRUCT* item)
{
    // Every new row is a normal 40-pixel one; its tree is laid out when it
    // is first shown, so a long library is not laid out row by row.
    item->itemHeight = CCourseRowGeometry::ROW_HEIGHT;
}

int CBaseListCtrl::ClearItemColors()
{
    SetItemColor(m_hoverRow, NORMAL_KEY);
    SetItemColor(m_selectedRow, NORMAL_KEY);
    m_hoverRow = -1;
    m_selectedRow = -1;
    return -1;
}

void CBaseListCtrl::PrevPage()
{
    ClearItemColors();
    SetCurrentPage(GetCurrentPage() - 1);
    ResetContent();
    MakeList();
}

void CBaseListCtrl::NextPage()
{
    ClearItemColors();
    SetCurrentPage(GetCurrentPage() + 1);
    ResetContent();
    MakeList();
}

int CBaseListCtrl::OtherRowHeight() const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (i != m_selectedRow)
            return GetItemHeight(i);
    }
    return CCourseRowGeometry::ROW_HEIGHT;
}

// ------------------------------------------------- publish state of a row

void CBaseListCtrl::SetStripIcons(CMarkupElement* root, const char* cut, const char* watch, const char* publish,
                                  const char* more)
{
    const std::pair<int, const char*> icons[] = {
        {CUT_PANEL, cut}, {WATCH_PANEL, watch}, {PUBLISH_PANEL, publish}, {MORE_PANEL, more}};
    for (const auto& [panel, icon] : icons) {
        if (CMarkupElement* image = PanelPart(root, panel, PANEL_IMAGE))
            markup::SetSource(image, CCourseListActions::ImageSource(icon));
    }
}

void CBaseListCtrl::SetPublishState(int row, int status)
{
    LOG(INFO) << "CBaseListCtrl::SetPublishState";
    CMarkupElement* root = RowElement(row);
    const CourseInfo* course = CourseAt(row);
    if (root == nullptr || course == nullptr)
        return;
    const char* caption = nullptr;
    switch (status) {
    case 0:
        SetStripIcons(root, "v_cut_ico1.png", "v_watch_ico1.png", "v_publish_ico1.png", "v_more_ico1.png");
        caption = "发布";
        break;
    case 1:
        SetStripIcons(root, "v_cut_ico3.png", "v_watch_ico3.png", "v_publish_ico1.png", "v_more_ico3.png");
        caption = "取消发布";
        break;
    case 2:
        SetStripIcons(root, "v_cut_ico1.png", "v_watch_ico1.png", "v_publish_ico1.png", "v_more_ico1.png");
        caption = HasAddress(*course) ? "重新发布" : "发布";
        break;
    case 3:
        SetStripIcons(root, "v_cut_ico1.png", "v_watch_ico1.png", "v_share_ico1.png", "v_more_ico1.png");
        caption = "分享";
        break;
    default:
        return;
    }
    if (CMarkupElement* text = PanelPart(root, PUBLISH_PANEL, PANEL_CAPTION))
        markup::SetText(text, caption);
    Relayout(row);
}

void CBaseListCtrl::SetUploadIconState(int row, int icon)
{
    LOG(INFO) << "CBaseListCtrl::SetUploadIconState";
    CMarkupElement* state = Child(Child(RowElement(row), TITLE_ROW), STATE_ICON);
    const char* file = CCourseListActions::UploadIcon(icon);
    if (state == nullptr || file == nullptr)
        return;
    markup::SetSource(state, CCourseListActions::ImageSource(file));
    Relayout(row);
}

void CBaseListCtrl::SetUploadProgress(int row, bool clear, float percent)
{
    CMarkupElement* root = RowElement(row);
    CourseInfo* course = CourseAt(row);
    if (root == nullptr || course == nullptr)
        return;
    course->UploadPercent = percent;
    std::string text = PercentText(percent);
    if (clear) {
        text.clear();
        percent = 0;
    }
    if (CMarkupElement* label = Child(Child(root, TITLE_ROW), PERCENT_TEXT))
        markup::SetText(label, text);
    if (CMarkupElement* line = Child(root, GREEN_LINE))
        markup::SetWidth(line, static_cast<int>(percent * 3));
    Relayout(row);
}

// ------------------------------------------------------------ messages

LRESULT CBaseListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEWHEEL)
        m_renaming = false;
    else if (message == WM_LIST_RENAME_OK)
        return OnListOkBtn();
    else if (message == WM_LIST_RENAME_CANCEL)
        return OnListCancelBtn();
    return CCourseListCtrl::WindowProc(message, wParam, lParam);
}

bool CBaseListCtrl::OnMenuCommand(UINT id)
{
    if (id != ID_MENU_RENAME && id != ID_MENU_DELETE)
        return false;
    OnMenuItemClicked(id);
    return true;
}

void CBaseListCtrl::CreateRowControls()
{
    m_rename.Create(*this, {IDC_RENAME_EDIT, 0, WM_LIST_RENAME_OK, WM_LIST_RENAME_CANCEL});
}

// --------------------------------------------------------------- pointer

void CBaseListCtrl::OnMouseMove(WPARAM keys, const CPoint& point)
{
    CMarkupListCtrl::WindowProc(WM_MOUSEMOVE, keys, MAKELPARAM(point.x, point.y));
    if ((keys & MK_LBUTTON) || GetCount() == 0)
        return;
    const int top = GetTopIndex();
    const int row = CCourseRowGeometry::RowFromPoint(point.y, top, m_selectedRow);
    if (row < 0 || row >= GetCount()) {
        SetItemColor(m_hoverRow, NORMAL_KEY);
        m_hoverRow = -1;
        return;
    }
    const CPoint inRow = CCourseRowGeometry::PointInRow(point, top, m_selectedRow);
    const EArea area = CCourseRowGeometry::HitArea(inRow, m_rowWidth, row == m_selectedRow);
    if (row == m_selectedRow) {
        if (m_renaming)
            return;
        UpdateActionIcons(row, area);
    }
    if (area == EArea::Arrow && !m_renaming)
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    if (row == m_selectedRow) {
        SetItemColor(m_hoverRow, NORMAL_KEY);
        m_hoverRow = -1;
        return;
    }
    if (row == m_hoverRow)
        return;
    SetItemColor(m_hoverRow, NORMAL_KEY);
    SetItemColor(row, HOVER_KEY);
    TrackPointerLeave();
}

void CBaseListCtrl::UpdateActionIcons(int row, EArea area)
{
    CMarkupElement* root = RowElement(row);
    const CourseInfo* course = CourseAt(row);
    if (root == nullptr || course == nullptr)
        return;
    const char* cut = "v_cut_ico1.png";
    const char* watch = "v_watch_ico1.png";
    const char* publish = course->Status == 3 ? "v_share_ico1.png" : "v_publish_ico1.png";
    const char* more = "v_more_ico1.png";
    bool hand = area == EArea::Cut || area == EArea::Watch || area == EArea::Publish || area == EArea::More;
    if (course->Status == 1) {
        cut = "v_cut_ico3.png";
        watch = "v_watch_ico3.png";
        publish = "v_publish_ico1.png";
        more = "v_more_ico3.png";
        hand = area == EArea::Publish;
    } else {
        switch (area) {
        case EArea::Publish:
            publish = course->Status == 3 ? "v_share_ico2.png" : "v_publish_ico2.png";
            break;
        case EArea::Cut:
            cut = "v_cut_ico2.png";
            break;
        case EArea::Watch:
            watch = "v_watch_ico2.png";
            break;
        case EArea::More:
            more = "v_more_ico2.png";
            break;
        default:
            break;
        }
    }
    if (hand)
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    SetStripIcons(root, cut, watch, publish, more);
    Relayout(row);
}

void CBaseListCtrl::OnMouseLeave()
{
    if (m_hoverRow == m_selectedRow)
        return;
    SetItemColor(m_hoverRow, NORMAL_KEY);
    m_hoverRow = -1;
}

void CBaseListCtrl::OnLButtonDown(const CPoint& point)
{
    // The base selects the row under the point and serves the bar and the paging strip.
    CMarkupListCtrl::WindowProc(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    SetFocus();
    // Presses on the bar and the paging strip are the base's alone.
    CRect client;
    GetClientRect(&client);
    const int selected = GetCurSel();
    if (selected < 0 || !client.PtInRect(point))
        return;
    const int row = CCourseRowGeometry::RowFromPoint(point.y, GetTopIndex(), m_selectedRow);
    if (selected != m_selectedRow) {
        if (m_renaming)
            HideRenameControls();
        if (GetCount() == 0 || row >= GetCount())
            return;
        ClearItemColors();
        SetItemColor(selected, EXPANDED_KEY);
        return;
    }
    // A press below the last row leaves the selection on the expanded row:
    // only a press on that row itself acts.
    if (m_renaming || row != selected)
        return;
    OnExpandedRowClick(selected, point);
}

void CBaseListCtrl::OnExpandedRowClick(int row, const CPoint& point)
{
    CourseInfo* course = CourseAt(row);
    if (course == nullptr)
        return;
    const CPoint inRow = CCourseRowGeometry::PointInRow(point, GetTopIndex(), m_selectedRow);
    const EArea area = CCourseRowGeometry::HitArea(inRow, m_rowWidth, true);
    const bool busy = course->Status == 1;
    switch (area) {
    case EArea::Arrow:
        ClearItemColors();
        break;
    case EArea::Cut:
        if (!busy)
            Cut(row, *course);
        break;
    case EArea::Watch:
        if (!busy)
            Watch(*course);
        break;
    case EArea::More:
        if (!busy)
            ShowMoreMenu(row);
        break;
    case EArea::Publish:
        OnPublishAreaClick(row);
        break;
    case EArea::None:
        break;
    }
}

void CBaseListCtrl::OnPublishAreaClick(int row)
{
    // The click may run dialogs; the record is read before.
    const std::string name = CourseAt(row)->Name;
    AddUsageEvent(m_publisher.OnPublishClick(row), name);
}

void CBaseListCtrl::Cut(int row, const CourseInfo& course)
{
    AddUsageEvent("videoCut", course.Name);
    CCourseListActions::PostCut(GetParent(), row, -1);
}

void CBaseListCtrl::Watch(const CourseInfo& course)
{
    AddUsageEvent("videoCut", course.Name);
    CCourseListActions::StartViewer(course.Path, CPath::Join(course.Path, "001", "Flarebox", "index.html"),
                                    GetParent());
}

void CBaseListCtrl::AddUsageEvent(const std::string& name, const std::string& description)
{
    CLogCollect::GetInstance().AddEvent(LogEvent{name, description, CurrentTimeString()});
}

void CBaseListCtrl::OnKeyDown(WPARAM key)
{
    if (key == VK_UP || key == VK_DOWN) {
        ClearItemColors();
        SetItemColor(GetCurSel(), EXPANDED_KEY);
        DrawScrollBar();
    }
    HideRenameControls();
}

// ------------------------------------------------------ more menu, rename

void CBaseListCtrl::ShowMoreMenu(int row)
{
    const CourseInfo* course = CourseAt(row);
    if (course == nullptr)
        return;
    CRect window;
    GetWindowRect(&window);
    const int y = window.top + (row - GetTopIndex()) * OtherRowHeight() + CCourseRowGeometry::EXPANDED_HEIGHT;
    const std::string name = course->Name;
    CCourseRowMenu::Run(*this, {ID_MENU_RENAME, ID_MENU_DELETE, 0x909090}, CPoint(window.left + MENU_LEFT, y),
                        [&name] { AddUsageEvent("more", name); });
}

void CBaseListCtrl::OnMenuItemClicked(UINT id)
{
    LOG(INFO) << "list more menu clicked: " << id;
    const int row = GetCurSel();
    if (id == ID_MENU_RENAME)
        BeginRename(row);
    else if (id == ID_MENU_DELETE)
        ConfirmDelete(row);
}

void CBaseListCtrl::BeginRename(int row)
{
    const CourseInfo* course = CourseAt(row);
    if (course == nullptr)
        return;
    m_renaming = true;
    m_rename.ShowOver(*this, (row - GetTopIndex()) * OtherRowHeight(), course->Name);
    if (CMarkupElement* arrow = Child(Child(RowElement(row), TITLE_ROW), ARROW_ICON))
        markup::SetSource(arrow, CCourseListActions::ImageSource(""));
    Relayout(row);
    Invalidate();
}

void CBaseListCtrl::ConfirmDelete(int row)
{
    const CourseInfo* course = CourseAt(row);
    if (course == nullptr)
        return;
    const std::string name = course->Name;
    const std::string text = DELETE_TEXT_HEAD + markup::MarkupEscape(name) + DELETE_TEXT_TAIL;
    if (!CCourseListActions::ConfirmDelete(text, GetParent(), 420, 220))
        return;
    AddUsageEvent("delete", name);
    if (m_host != nullptr)
        m_host->DeleteCourse(row);
    Invalidate();
}

LRESULT CBaseListCtrl::OnListOkBtn()
{
    LOG(INFO) << "CBaseListCtrl::OnListOkBtn";
    const std::string typed = m_rename.Text();
    // Blanks around the name would give a folder and a record that differ.
    const std::string newName(CAsciiText::Trim(typed, " "));
    if (newName.empty()) {
        EndRename();
        return 0;
    }
    const int row = GetCurSel();
    if (RowElement(row) == nullptr || CourseAt(row) == nullptr)
        return -1;
    if (!CommitRename(row, newName)) {
        OnListCancelBtn();
        return -1;
    }
    EndRename();
    return 0;
}

bool CBaseListCtrl::CommitRename(int row, const std::string& newName)
{
    CourseInfo& course = *CourseAt(row);
    if (!CCourseFolderPlanner::IsValidFolderName(newName)) {
        CCourseListActions::ShowRenameFailed(GetParent());
        return false;
    }
    const std::string oldName = course.Name;
    if (m_host == nullptr || !CCourseListActions::MoveCourseFolder(*m_host, course, newName))
        return false;
    if (CMarkupElement* name = Child(Child(RowElement(row), TITLE_ROW), NAME_TEXT))
        markup::SetText(name, newName);
    Relayout(row);
    const std::string firstChapter =
        course.Chapters.empty() ? CPath::Join(course.Path, "001") : course.Chapters.front()->Path;
    if (!course.Chapters.empty())
        course.Chapters.front()->Name = newName;
    AddUsageEvent("rename", newName);
    m_host->SaveLibrary();
    CPackageWriter::SingCreateChapterXML(course.Name, course.Path);
    CPackageWriter::SubCourseRenameXML(course, newName, oldName, firstChapter);
    return true;
}

LRESULT CBaseListCtrl::OnListCancelBtn()
{
    LOG(INFO) << "CBaseListCtrl::OnListCancelBtn";
    EndRename();
    return 0;
}

void CBaseListCtrl::EndRename()
{
    HideRenameControls();
    SetItemColor(m_selectedRow, EXPANDED_KEY);
    Invalidate();
}

void CBaseListCtrl::HideRenameControls()
{
    m_rename.Hide();
    if (m_renaming)
        m_rename.Clear();
    m_renaming = false;
}
