#include "lectern/app/BaseListCtrl.h"

#include "lectern/app/CourseListActions.h"
#include "lectern/app/CourseListHost.h"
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
#include "framework/system/TimeText.h"
#include "markup/Markup.h"

#include <glog/logging.h>

#include <charconv>
#include <cmath>

namespace {

using EArea = CCourseRowGeometry::EArea;

constexpr COLORREF PAINT_FILL = 0xF5F5F5;
constexpr UINT BACKDROP_ID = 0xFFFF;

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

// The rename controls, relative to the row's top in the list's coordinates.
constexpr int EDIT_LEFT = 35;
constexpr int EDIT_TOP = 10;
constexpr int EDIT_WIDTH = 245;
constexpr int EDIT_HEIGHT = 20;
constexpr int BACKDROP_WIDTH = 300;
constexpr int BUTTON_TOP = 56;
constexpr int OK_LEFT = 170;
constexpr int CANCEL_LEFT = 230;
constexpr int BUTTON_WIDTH = 50;
constexpr int BUTTON_HEIGHT = 24;
// The more menu, from the list's top-left corner on the screen.
constexpr int MENU_LEFT = 217;

constexpr const char* DELETE_TEXT_HEAD = "确认删除课程<LineBreak/><Run Foreground='#51ACBE'>";
constexpr const char* DELETE_TEXT_TAIL = "</Run>？<LineBreak/>此操作不可恢复";
constexpr const char* RENAME_FAILED_CAPTION = "出错";
constexpr const char* RENAME_FAILED_TEXT = "课程重命名失败，请重新修改";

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

CBaseListCtrl::CBaseListCtrl() : CCourseListCtrl({"CBaseListCtrl", false}) {}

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

void CBaseListCtrl::Empty()
{
    if (GetSafeHwnd() != nullptr)
        ResetContent();
}

void CBaseListCtrl::SetCoursesListEx()
{
    TakeCourses(g_SingCourseList);
    m_hoverRow = -1;
    m_expandedRow = -1;
}

void CBaseListCtrl::MakeList()
{
    if (GetSafeHwnd() == nullptr)
        return;
    ResetContent();
    m_hoverRow = -1;
    m_expandedRow = -1;
    for (const CourseInfo* course : m_courses)
        ListItemAdd(*course);
    // The bar once for all the rows: drawing it after each row shows the same.
    if (!m_courses.empty() && (GetStyle() & WS_VSCROLL)) {
        ModifyStyleEx(0, WS_EX_LEFTSCROLLBAR);
        DrawScrollBar();
    }
    if (GetPageCount() <= 1)
        PageEdit().ShowWindow(SW_HIDE);
}

int CBaseListCtrl::ListItemAdd(const CourseInfo& course)
{
    auto data = std::make_unique<ListItemData>();
    data->m_markup = GenerateListItemString(course, g_ExeDir);
    return AddMarkupItem(std::move(data));
}

int CBaseListCtrl::ListItemRemove(int row)
{
    if (row < 0 || row >= GetCount())
        return 0;
    DeleteString(row);
    m_hoverRow = -1;
    m_expandedRow = -1;
    return 1;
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

CMarkupElement* CBaseListCtrl::RowElement(int row) const
{
    if (row < 0 || row >= GetCount())
        return nullptr;
    const ListItemData* record = GetItemRecord(row);
    return record == nullptr ? nullptr : record->m_element;
}

std::string CBaseListCtrl::ImageSource(const std::string& file) const
{
    return CCourseListActions::ImageSource(file);
}

// ---------------------------------------------------------------- styles

const CBaseListCtrl::SRowStyle* CBaseListCtrl::StyleOf(COLORREF key)
{
    static const SRowStyle STYLES[] = {
        {NORMAL_KEY, 0x444444, 0xB9B9B9, CCourseRowGeometry::ROW_HEIGHT, "video_ico1.png", "arr_ico1.png"},
        {HOVER_KEY, 0xBCAA4F, 0xCCC17F, CCourseRowGeometry::ROW_HEIGHT, "video_ico2.png", "arr_ico2.png"},
        {EXPANDED_KEY, 0xFDF9F8, 0xEAE8DE, CCourseRowGeometry::EXPANDED_HEIGHT, "video_ico3.png", "arr_ico3.png"},
    };
    for (const SRowStyle& style : STYLES) {
        if (style.background == key)
            return &style;
    }
    return nullptr;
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
            markup::SetSource(video, ImageSource(style->videoIcon));
        if (CMarkupElement* name = Child(title, NAME_TEXT))
            markup::SetForeground(name, style->name);
        if (CMarkupElement* percent = Child(title, PERCENT_TEXT))
            markup::SetForeground(percent, style->percentage);
        if (CMarkupElement* arrow = Child(title, ARROW_ICON))
            markup::SetSource(arrow, ImageSource(style->arrowIcon));
    }
    Remeasure(row, style->height);
    if (key == EXPANDED_KEY)
        m_expandedRow = row;
    else if (key == HOVER_KEY)
        m_hoverRow = row;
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
    SetItemColor(m_expandedRow, NORMAL_KEY);
    m_hoverRow = -1;
    m_expandedRow = -1;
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
        if (i != m_expandedRow)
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
            markup::SetSource(image, ImageSource(icon));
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
    markup::SetSource(state, ImageSource(file));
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
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_CREATE:
        return OnCreate(wParam, lParam);
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_MOUSEMOVE:
        CMarkupListCtrl::WindowProc(message, wParam, lParam);
        OnMouseMove(wParam, point);
        return 0;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(point);
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEHOVER:
        return Default();
    case WM_KEYDOWN:
        CMarkupListCtrl::WindowProc(message, wParam, lParam);
        OnKeyDown(wParam);
        return 0;
    case WM_MOUSEWHEEL:
        m_renaming = false;
        break;
    case WM_COMMAND:
        if (const UINT id = LOWORD(wParam); id == ID_MENU_RENAME || id == ID_MENU_DELETE) {
            OnMenuItemClicked(id);
            return 0;
        }
        break;
    default:
        if (message == WM_LIST_RENAME_OK)
            return OnListOkBtn();
        if (message == WM_LIST_RENAME_CANCEL)
            return OnListCancelBtn();
        break;
    }
    return CCourseListCtrl::WindowProc(message, wParam, lParam);
}

LRESULT CBaseListCtrl::OnCreate(WPARAM wParam, LPARAM lParam)
{
    if (CMarkupListCtrl::WindowProc(WM_CREATE, wParam, lParam) == -1)
        return -1;
    SetRowsPerPage(ROWS_PER_PAGE);
    SetCurrentPage(0);
    CreateRenameControls();
    return 0;
}

void CBaseListCtrl::CreateRenameControls()
{
    if (m_backdrop.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, BACKDROP_WIDTH, CCourseRowGeometry::STRIP_HEIGHT),
                          this, BACKDROP_ID)) {
        m_backdrop.SetMarkupText("<StackPanel Background='#ebebeb' Width='300' Height='48'/>");
        m_backdrop.ShowWindow(SW_HIDE);
    }
    CreateRenameButton(m_okButton, CRect(0, 0, 50, 24), "确定", WM_LIST_RENAME_OK);
    CreateRenameButton(m_cancelButton, CRect(60, 0, 110, 24), "取消", WM_LIST_RENAME_CANCEL);
    if (m_edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_RENAME_EDIT)) {
        m_edit.ShowWindow(SW_HIDE);
        if (m_editFont.CreatePixelFont(20, "微软雅黑", FW_NORMAL))
            m_edit.SetFont(&m_editFont);
    }
}

void CBaseListCtrl::CreateRenameButton(CCommonButton& button, const RECT& rect, const char* caption, UINT message)
{
    if (!button.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, rect, this, BACKDROP_ID))
        return;
    button.SetText(caption);
    button.SetTextStyle(0x666666, 12, "Microsoft YaHei");
    button.SetImages("v_edit_btn.png", "v_edit_btn.png", "v_edit_btn.png");
    button.m_notifyMessage = message;
    button.m_enabled = true;
    button.UpdateMarkup();
    button.ShowWindow(SW_HIDE);
}

void CBaseListCtrl::OnPaint()
{
    PaintRowsOver(PAINT_FILL);
}

// --------------------------------------------------------------- pointer

void CBaseListCtrl::OnMouseMove(WPARAM keys, const CPoint& point)
{
    if ((keys & MK_LBUTTON) || GetCount() == 0)
        return;
    const int top = GetTopIndex();
    const int row = CCourseRowGeometry::RowFromPoint(point.y, top, m_expandedRow);
    if (row < 0 || row >= GetCount()) {
        SetItemColor(m_hoverRow, NORMAL_KEY);
        m_hoverRow = -1;
        return;
    }
    const CPoint inRow = CCourseRowGeometry::PointInRow(point, top, m_expandedRow);
    const EArea area = CCourseRowGeometry::HitArea(inRow, m_rowWidth, row == m_expandedRow);
    if (row == m_expandedRow) {
        if (m_renaming)
            return;
        UpdateActionIcons(row, area);
    }
    if (area == EArea::Arrow && !m_renaming)
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    if (row == m_expandedRow) {
        SetItemColor(m_hoverRow, NORMAL_KEY);
        m_hoverRow = -1;
        return;
    }
    if (row == m_hoverRow)
        return;
    SetItemColor(m_hoverRow, NORMAL_KEY);
    SetItemColor(row, HOVER_KEY);
    TRACKMOUSEEVENT track{};
    track.dwFlags = TME_LEAVE | TME_HOVER;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = 0;
    m_trackingLeave = ::TrackMouseEvent(&track) != FALSE;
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
    m_trackingLeave = false;
    if (m_hoverRow == m_expandedRow)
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
    const int row = CCourseRowGeometry::RowFromPoint(point.y, GetTopIndex(), m_expandedRow);
    if (selected != m_expandedRow) {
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
    const CPoint inRow = CCourseRowGeometry::PointInRow(point, GetTopIndex(), m_expandedRow);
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
    CCourseListActions::StartViewer(course.Path, course.Path + "/001/Flarebox/index.html", GetParent());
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
    LOG(INFO) << "Build menu.";
    const CourseInfo* course = CourseAt(row);
    if (course == nullptr)
        return;
    const std::string images = g_ExeDir + "/images/";
    try {
        CSkinMenu menu;
        if (!menu.CreatePopupMenu())
            return;
        menu.m_normalTextColour = 0x4C4945;
        menu.m_selectedTextColour = 0x4C4945;
        menu.m_disabledTextColour = 0x909090;
        menu.m_itemHeight = 40;
        menu.AppendItem(ID_MENU_RENAME, "重命名", images + "edit.png", images + "edit_hover.png",
                        images + "edit_graye.png");
        menu.AppendItem(ID_MENU_DELETE, "删除", images + "delete.png", images + "delete_hover.png",
                        images + "delete_graye.png");
        AddUsageEvent("more", course->Name);
        CRect window;
        GetWindowRect(&window);
        const int y = window.top + (row - GetTopIndex()) * OtherRowHeight() + CCourseRowGeometry::EXPANDED_HEIGHT;
        menu.TrackPopupMenu(TPM_RIGHTBUTTON, window.left + MENU_LEFT, y, this);
    } catch (const char* error) {
        LOG(ERROR) << "The more menu cannot be made: " << error;
    }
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
    CRect list;
    GetWindowRect(&list);
    ScreenToClient(&list);
    const int offset = (row - GetTopIndex()) * OtherRowHeight();
    m_edit.MoveWindow(list.left + EDIT_LEFT, list.top + offset + EDIT_TOP, EDIT_WIDTH, EDIT_HEIGHT);
    m_edit.ShowWindow(SW_SHOW);
    m_backdrop.MoveWindow(list.left, list.top + offset + CCourseRowGeometry::ROW_HEIGHT, BACKDROP_WIDTH,
                          CCourseRowGeometry::STRIP_HEIGHT);
    m_backdrop.ShowWindow(SW_SHOW);
    if (CMarkupElement* arrow = Child(Child(RowElement(row), TITLE_ROW), ARROW_ICON))
        markup::SetSource(arrow, ImageSource(""));
    Relayout(row);
    m_cancelButton.MoveWindow(list.left + CANCEL_LEFT, list.top + offset + BUTTON_TOP, BUTTON_WIDTH, BUTTON_HEIGHT);
    m_okButton.MoveWindow(list.left + OK_LEFT, list.top + offset + BUTTON_TOP, BUTTON_WIDTH, BUTTON_HEIGHT);
    m_cancelButton.ShowWindow(SW_SHOW);
    m_okButton.ShowWindow(SW_SHOW);
    m_edit.SetWindowText(course->Name);
    m_oldName = course->Name;
    m_edit.SetFocus();
    Invalidate();
}

void CBaseListCtrl::ConfirmDelete(int row)
{
    const CourseInfo* course = CourseAt(row);
    if (course == nullptr)
        return;
    const std::string name = course->Name;
    const std::string text = DELETE_TEXT_HEAD + markup::MarkupEscape(name) + DELETE_TEXT_TAIL;
    CMessageBoxDlg box("提示", text, CMessageBoxDlg::LAYOUT_OK_CANCEL, 1, "删除", "取消", GetParent());
    box.m_nWidth = 420;
    box.m_nHeight = 220;
    if (box.DoModal() != IDOK)
        return;
    AddUsageEvent("delete", name);
    if (m_host != nullptr)
        m_host->DeleteCourse(row);
    Invalidate();
}

LRESULT CBaseListCtrl::OnListOkBtn()
{
    LOG(INFO) << "CBaseListCtrl::OnListOkBtn";
    const std::string typed = m_edit.GetWindowText();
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
        CMessageBoxDlg box(RENAME_FAILED_CAPTION, RENAME_FAILED_TEXT, CMessageBoxDlg::LAYOUT_OK, 3, "", "",
                           GetParent());
        box.DoModal();
        return false;
    }
    const std::string oldName = course.Name;
    const std::string oldFolder = course.Path;
    const std::size_t slash = oldFolder.rfind('/');
    const std::string newFolder =
        (slash == std::string::npos ? std::string() : oldFolder.substr(0, slash + 1)) + newName;
    if (m_host == nullptr || !m_host->ModifyCourseDirectory(oldFolder, newFolder))
        return false;

    if (CMarkupElement* name = Child(Child(RowElement(row), TITLE_ROW), NAME_TEXT))
        markup::SetText(name, newName);
    Relayout(row);
    course.Name = newName;
    course.Path = newFolder;
    // Chapters keep their own folder names under the renamed folder.
    for (const auto& chapter : course.Chapters) {
        const std::size_t cut = chapter->Path.rfind('/');
        chapter->Path = newFolder + "/" + (cut == std::string::npos ? chapter->Path : chapter->Path.substr(cut + 1));
    }
    const std::string firstChapter = course.Chapters.empty() ? newFolder + "/001" : course.Chapters.front()->Path;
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
    SetItemColor(m_expandedRow, EXPANDED_KEY);
    Invalidate();
}

void CBaseListCtrl::HideRenameControls()
{
    for (CWnd* control : std::initializer_list<CWnd*>{&m_edit, &m_okButton, &m_cancelButton, &m_backdrop}) {
        if (control->GetSafeHwnd() != nullptr)
            control->ShowWindow(SW_HIDE);
    }
    if (m_renaming && m_edit.GetSafeHwnd() != nullptr)
        m_edit.SetWindowText("");
    m_renaming = false;
}
