#include "tools/skindemo/SkinDemoDialog.h"

#include "skin/CommonButton.h"
#include "skin/CommonProgress.h"
#include "skin/DialogCloseBtn.h"
#include "skin/EditEx.h"
#include "skin/MarkupButton.h"
#include "skin/ProgramFolder.h"
#include "skin/ProgressCtrlWave.h"
#include "skin/SkinMessages.h"
#include "skin/StyledCheckButton.h"
#include "skin/WNDCloseButton.h"
#include "skin/WNDMinButton.h"

#include "framework/system/Path.h"
#include "framework/window/GuiApplication.h"
#include "framework/window/MenuWindow.h"
#include "markup/Markup.h"
#include "skin/SkinImageSource.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int WIDTH = 1290;
// The window's height follows its sections; the template's is a start.
constexpr int START_HEIGHT = 300;
constexpr int BOTTOM_MARGIN = 20;
constexpr int CAPTION_HEIGHT = 40;
constexpr int SECTION_GAP = 10;
// The left column holds the buttons, the progress bars, the record button,
// the menu button, the edit boxes and the markup list; the right one the
// level meters and the combos. The message box of the screenshot covers
// x 446-880, y 238-453 of the window: the left column's controls there end at
// x 440 and the right column ends above it.
constexpr int LEFT_SECTION_LEFT = 20;
constexpr int LEFT_CONTROLS_LEFT = 180;
constexpr int RIGHT_SECTION_LEFT = 650;
constexpr int RIGHT_CONTROLS_LEFT = 810;
constexpr int RIGHT_COLUMN_TOP = 84;
constexpr UINT CONTROL_ID = 0xFFFF;
constexpr UINT_PTR TIMER_SHOW_BOX = 1;
constexpr UINT_PTR TIMER_SHOOT = 2;
constexpr UINT_PTR TIMER_OPEN_MENU = 3;
constexpr UINT_PTR TIMER_OPEN_SUBMENU = 4;
constexpr UINT SHOW_BOX_AFTER_MS = 400;
constexpr UINT OPEN_MENU_AFTER_MS = 200;
constexpr UINT OPEN_SUBMENU_AFTER_MS = 150;
constexpr UINT SHOOT_AFTER_MS = 900;

// The owner's messages of the demo's buttons; the demo does nothing with them.
constexpr UINT WM_DEMO_BUTTON = WM_USER + 1;
constexpr UINT WM_DEMO_CHECK = WM_USER + 2;
// The record button's message to the window (the demo reports it).
constexpr UINT WM_DEMO_RECORD = WM_USER + 3;
// The menu button's message to the window.
constexpr UINT WM_DEMO_MENU = WM_USER + 4;
// Posted when the window is shown, so that the record button shows after it.
constexpr UINT WM_DEMO_SHOW_RECORD_BUTTON = WM_USER + 10;

// The meter's range as the device area sets it, and three levels (current, peak).
constexpr short METER_UPPER = 76;
constexpr int METER_LEVELS[][2] = {{12, 20}, {38, 47}, {66, 74}};
constexpr int METER_WIDTH = 460;
constexpr int METER_HEIGHT = 20;
constexpr int METER_GAP = 6;
// A device chooser of the device area, and the login dialog's editable name combo.
constexpr int DEVICE_COMBO_WIDTH = 412;
constexpr int DEVICE_COMBO_HEIGHT = 24;
constexpr int LOGIN_COMBO_WIDTH = 250;
constexpr int LOGIN_COMBO_HEIGHT = 27;
constexpr int COMBO_BORDER = 3;
constexpr int COMBO_DROP_HEIGHT = 200;
constexpr int RECORD_BUTTON_SIZE = 96;

// The settings menu's commands and its sub-menu's (the course lists' edit and
// delete, the settings, the more-settings entries).
constexpr UINT ID_MENU_EDIT = 4864;
constexpr UINT ID_MENU_DELETE = 4865;
constexpr UINT ID_MENU_SETTINGS = 1025;
constexpr UINT ID_MENU_SHORTCUTS = 1026;
constexpr UINT ID_MENU_UPDATE = 1027;
bool IsMenuCommand(UINT id)
{
    for (const UINT command : {ID_MENU_EDIT, ID_MENU_DELETE, ID_MENU_SETTINGS, ID_MENU_SHORTCUTS, ID_MENU_UPDATE}) {
        if (id == command) {
            return true;
        }
    }
    return false;
}

// Where the screenshot opens the menu: below the message box, right of the list.
constexpr int SHOT_MENU_X = 460;
constexpr int SHOT_MENU_Y = 470;

// The edit boxes and the list: the list shows fifteen course rows over two
// pages of ten.
constexpr int EDIT_WIDTH = 120;
constexpr int EDIT_HEIGHT = 24;
constexpr int LIST_WIDTH = 260;
constexpr int LIST_HEIGHT = 300;
constexpr int LIST_ROWS = 15;
constexpr int LIST_ROWS_PER_PAGE = 10;
constexpr int LIST_SELECTED_ROW = 1;
constexpr UINT LIST_ID = 300;

// A course row of the course list: the video icon, the name and the
// published share, 40 pixels high, over the list's fill (which shows the
// selection).
std::string CourseRow(int number)
{
    const std::string icon = SkinImageSource("video_ico1.png");
    const std::string name = "第" + std::to_string(number) + "课 力与运动";
    return "<StackPanel Height='40' Width='" + std::to_string(LIST_WIDTH - 8) +
           "' Orientation='Horizontal'><Image Width='20' Height='20' Margin='9,0,9,0' Source='" + icon +
           "'/><TextBlock FontSize='14' Width='150' Foreground='#454545' TextTrimming='CharacterEllipsis' "
           "VerticalAlignment='Center'>" +
           markup::MarkupEscape(name) +
           "</TextBlock><TextBlock FontSize='14' Width='40' Foreground='#b9b9b9' VerticalAlignment='Center'>" +
           std::to_string(number * 6 % 100) + "%</TextBlock></StackPanel>";
}

CRect At(int x, int y, int width, int height)
{
    return CRect(x, y, x + width, y + height);
}

// The index of the combo's item with the text; -1 when there is none.
int IndexOf(const CComboBox& combo, const std::string& text)
{
    std::string item;
    for (int index = 0; index < combo.GetCount(); ++index) {
        if (combo.GetLBText(index, item) >= 0 && item == text) {
            return index;
        }
    }
    return -1;
}

} // namespace

CSkinDemoDialog::CSkinDemoDialog() : CDialogEx(TEMPLATE_ID, nullptr) {}

CSkinDemoDialog::~CSkinDemoDialog()
{
    DestroyWindow();
}

void CSkinDemoDialog::RegisterTemplate()
{
    CDialogTemplate dialogTemplate;
    dialogTemplate.style = WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS;
    dialogTemplate.xDlu = WINDOW_X * 4 / 6;
    dialogTemplate.yDlu = WINDOW_Y * 8 / 13 + 1;
    dialogTemplate.widthDlu = (WIDTH * 4 + 5) / 6;
    dialogTemplate.heightDlu = (START_HEIGHT * 8 + 12) / 13;
    dialogTemplate.caption = CAPTION;
    CDialogTemplate::Register(TEMPLATE_ID, dialogTemplate);
}

BOOL CSkinDemoDialog::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    StartColumn(LEFT_SECTION_LEFT, LEFT_CONTROLS_LEFT, CAPTION_HEIGHT + SECTION_GAP);
    // The face first: the controls lie over it.
    auto face = std::make_unique<CMarkupStatic>();
    face->Create("", WS_CHILD | WS_VISIBLE, At(0, 0, WIDTH, START_HEIGHT), this, CONTROL_ID);
    CMarkupStatic& faceRef = Add(std::move(face));
    AddTitleBarButtons();
    AddTitleButtons();
    AddCheckBoxes();
    AddPushButtons();
    AddMarkupButtons();
    AddProgressBars();
    AddRecordButton();
    AddMenuButton();
    AddEditBoxes();
    AddMarkupList();
    StartColumn(RIGHT_SECTION_LEFT, RIGHT_CONTROLS_LEFT, RIGHT_COLUMN_TOP);
    AddLevelMeters();
    AddCombos();
    const int height = m_bottom + BOTTOM_MARGIN;
    SetWindowPos(nullptr, WINDOW_X, WINDOW_Y, WIDTH, height, SWP_NOZORDER);
    DrawFace(faceRef, height);
    return TRUE;
}

void CSkinDemoDialog::DrawFace(CMarkupStatic& face, int height)
{
    face.MoveWindow(0, 0, WIDTH, height);
    face.SetMarkupText(
        "<Border BorderThickness='1' BorderBrush='#293036' Background='#ffffff' Width='" + std::to_string(WIDTH) +
        "' Height='" + std::to_string(height) +
        "'><StackPanel Orientation='Vertical'><StackPanel Background='#384046' Height='" +
        std::to_string(CAPTION_HEIGHT - 1) +
        "' Orientation='Horizontal'><TextBlock VerticalAlignment='Center' Margin='14,0,0,0' Foreground='#FFFFFF' "
        "FontSize='13' FontFamily='Microsoft YaHei'>skindemo · 皮肤控件</TextBlock></StackPanel></StackPanel></Border>");
}

void CSkinDemoDialog::AddTitleBarButtons()
{
    // The window's own title-bar buttons, as a dialog of the recorder has them.
    auto minimise = std::make_unique<CWNDMinButton>();
    minimise->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, At(WIDTH - 63, 10, 28, 20), this, CONTROL_ID);
    minimise->UpdateMarkup(false);
    Add(std::move(minimise));
    auto close = std::make_unique<CWNDCloseButton>();
    close->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, At(WIDTH - 35, 10, 28, 20), this, CONTROL_ID);
    close->UpdateMarkup();
    Add(std::move(close));
}

void CSkinDemoDialog::StartColumn(int sectionLeft, int controlsLeft, int top)
{
    m_sectionLeft = sectionLeft;
    m_controlsLeft = controlsLeft;
    m_nextTop = top;
}

int CSkinDemoDialog::BeginSection(const std::string& title, int height)
{
    const int top = m_nextTop;
    m_nextTop += height + SECTION_GAP;
    m_bottom = std::max(m_bottom, top + height);
    auto label = std::make_unique<CMarkupStatic>();
    label->Create("", WS_CHILD | WS_VISIBLE, At(m_sectionLeft, top, m_controlsLeft - m_sectionLeft - 10, height), this,
                  CONTROL_ID);
    label->SetMarkupText("<StackPanel Orientation='Horizontal' VerticalAlignment='Center'><TextBlock Text='" +
                         markup::MarkupEscape(title) +
                         "' FontSize='13' Foreground='#646464' FontFamily='Microsoft YaHei'/></StackPanel>");
    Add(std::move(label));
    return top;
}

void CSkinDemoDialog::AddTitleButtons()
{
    const int top = BeginSection("标题栏按钮 Title bar", 20);
    int x = m_controlsLeft;
    // Normal and hovered looks of the close button, the close cross and the minimise button.
    auto closeNormal = std::make_unique<CWNDCloseButton>();
    closeNormal->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, At(x, top, 28, 20), this, CONTROL_ID);
    closeNormal->UpdateMarkup();
    Add(std::move(closeNormal));
    x += 40;
    auto crossHovered = std::make_unique<CDialogCloseBtn>();
    crossHovered->Create("", WS_CHILD | SS_NOTIFY, At(x, top, 28, 20), this, CONTROL_ID);
    crossHovered->UpdateMarkup(true);
    crossHovered->ShowWindow(SW_SHOW);
    Add(std::move(crossHovered));
    x += 40;
    auto minNormal = std::make_unique<CWNDMinButton>();
    minNormal->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, At(x, top, 28, 20), this, CONTROL_ID);
    minNormal->UpdateMarkup(false);
    Add(std::move(minNormal));
    x += 40;
    auto minHovered = std::make_unique<CWNDMinButton>();
    minHovered->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, At(x, top, 28, 20), this, CONTROL_ID);
    minHovered->UpdateMarkup(true);
    Add(std::move(minHovered));
}

void CSkinDemoDialog::AddCheckBoxes()
{
    const int top = BeginSection("复选框 Check boxes", 24);
    struct Box
    {
        const char* caption;
        BOOL checked;
        BOOL radio;
    };
    int x = m_controlsLeft;
    for (const Box& box : {Box{"自动登录", FALSE, FALSE}, Box{"记住密码", TRUE, FALSE}, Box{"单章节", TRUE, TRUE},
                           Box{"多章节", FALSE, TRUE}}) {
        auto check = std::make_unique<CStyledCheckButton>();
        check->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, At(x, top, 100, 24), this, CONTROL_ID);
        check->m_caption = box.caption;
        check->m_radio = box.radio;
        check->m_notifyMessage = WM_DEMO_CHECK;
        check->SetCheck(box.checked);
        Add(std::move(check));
        x += 105;
    }
}

void CSkinDemoDialog::AddPushButtons()
{
    const int top = BeginSection("按钮 Push buttons", 31);
    struct Button
    {
        const char* caption;
        const char* normal;
        const char* hover;
        COLORREF colour;
        bool enabled;
    };
    int x = m_controlsLeft;
    // Normal, hovered (its hover picture), disabled, and the grey Cancel look.
    for (const Button& look : {Button{"确定", "win_sav_btn2.png", "win_sav_btn1.png", RGB(255, 255, 255), true},
                               Button{"悬停", "win_sav_btn1.png", "win_sav_btn1.png", RGB(255, 255, 255), true},
                               Button{"禁用", "win_sav_btn2.png", "", RGB(255, 255, 255), false},
                               Button{"取消", "win_canel_btn1.png", "", RGB(0x64, 0x64, 0x64), true}}) {
        auto button = std::make_unique<CCommonButton>();
        button->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, At(x, top, 93, 31), this, CONTROL_ID);
        button->SetImages(look.normal, look.hover, "");
        button->SetText(look.caption);
        button->SetTextStyle(look.colour, 12, "Microsoft YaHei");
        button->m_enabled = look.enabled;
        button->m_notifyMessage = WM_DEMO_BUTTON;
        button->UpdateMarkup();
        Add(std::move(button));
        x += 105;
    }
}

void CSkinDemoDialog::AddMarkupButtons()
{
    const int top = BeginSection("图文按钮 Markup buttons", 36);
    int x = m_controlsLeft;
    for (const bool enabled : {true, false}) {
        auto button = std::make_unique<CMarkupButton>();
        button->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, At(x, top, 120, 36), this, CONTROL_ID);
        button->m_enabled = enabled;
        button->SetImagesAndText("win_sav_btn2.png", "win_canel_btn1.png", "开始录制");
        Add(std::move(button));
        x += 135;
    }
}

void CSkinDemoDialog::AddProgressBars()
{
    const int top = BeginSection("进度条 Progress", 20);
    auto framed = std::make_unique<CCommonProgress>();
    framed->Create("", WS_CHILD | WS_VISIBLE, At(m_controlsLeft, top, 200, 20), this, CONTROL_ID);
    framed->SetBorder(true, 1, "#3E9AE8");
    framed->SetLabel(true, "#000000", "Center", 12);
    framed->SetPos(60);
    framed->UpdateMarkup();
    Add(std::move(framed));
    auto plain = std::make_unique<CCommonProgress>();
    plain->Create("", WS_CHILD | WS_VISIBLE, At(m_controlsLeft + 215, top + 5, 200, 10), this, CONTROL_ID);
    plain->SetBarColour("#51ACBE");
    plain->SetPos(25);
    plain->UpdateMarkup();
    Add(std::move(plain));
}

void CSkinDemoDialog::AddRecordButton()
{
    const int top = BeginSection("录制按钮 Record button", RECORD_BUTTON_SIZE);
    m_recordButtonAt = CPoint(m_controlsLeft, top);
    m_recordButton = std::make_unique<CRecordButtonDlg>(this);
    m_recordButton->Create(this);
    m_recordButton->SetNotify(WM_DEMO_RECORD);
}

void CSkinDemoDialog::AddLevelMeters()
{
    const int top = BeginSection("电平表 Level meter", 3 * METER_HEIGHT + 2 * METER_GAP);
    int y = top;
    for (const auto& [current, peak] : METER_LEVELS) {
        auto meter = std::make_unique<CProgressCtrlWave>();
        meter->Create(WS_CHILD | WS_VISIBLE, At(m_controlsLeft, y, METER_WIDTH, METER_HEIGHT), this, CONTROL_ID);
        meter->SetRange(0, METER_UPPER);
        meter->SetLevels(current, peak);
        Add(std::move(meter));
        y += METER_HEIGHT + METER_GAP;
    }
}

void CSkinDemoDialog::AddCombos()
{
    constexpr DWORD COMBO_STYLE =
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS | CBS_SORT;
    // The login dialog's name combo: editable, its own arrow width and heights.
    int top = BeginSection("可编辑 Editable combo", LOGIN_COMBO_HEIGHT);
    auto login = std::make_unique<CSkinComboBox>();
    login->Create(COMBO_STYLE, At(m_controlsLeft, top, LOGIN_COMBO_WIDTH, COMBO_DROP_HEIGHT), this, CONTROL_ID);
    login->SetArrowWidth(25);
    login->SetListItemHeight(25);
    login->SetItemHeight(-1, LOGIN_COMBO_HEIGHT - 2 * COMBO_BORDER);
    login->SetStandardPictures("ComboBox");
    for (const char* name : {"teacher01", "wang.laoshi@school.cn", "李老师"}) {
        login->AddString(name);
    }
    login->SetWindowText("teacher01");
    Add(std::move(login));

    // A device chooser of the device area: read-only, a pick-only list.
    top = BeginSection("设备 Device combo", DEVICE_COMBO_HEIGHT);
    auto device = std::make_unique<CSkinComboBox>();
    device->Create(COMBO_STYLE, At(m_controlsLeft, top, DEVICE_COMBO_WIDTH, COMBO_DROP_HEIGHT), this, CONTROL_ID);
    device->SetArrowWidth(23);
    device->SetListItemHeight(22);
    device->SetItemHeight(-1, DEVICE_COMBO_HEIGHT - 2 * COMBO_BORDER);
    device->SetStandardPictures("ComboBox");
    for (const char* name : {"麦克风 (USB Audio Device)", "内置麦克风 (Built-in Audio)", "线路输入 (Line In)"}) {
        device->AddString(name);
    }
    device->m_edit.SetBackColour(RGB(0xF0, 0xF0, 0xF0));
    device->m_edit.SetReadOnly(TRUE);
    device->SetCurSel(IndexOf(*device, "麦克风 (USB Audio Device)"));
    m_deviceCombo = &Add(std::move(device));
}

void CSkinDemoDialog::AddMenuButton()
{
    const int top = BeginSection("弹出菜单 Skinned menu", 31);
    auto button = std::make_unique<CCommonButton>();
    button->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, At(m_controlsLeft, top, 93, 31), this, CONTROL_ID);
    button->SetImages("win_sav_btn2.png", "win_sav_btn1.png", "");
    button->SetText("设置");
    button->SetTextStyle(RGB(255, 255, 255), 12, "Microsoft YaHei");
    button->m_notifyMessage = WM_DEMO_MENU;
    button->UpdateMarkup();
    m_menuButton = &Add(std::move(button));
    BuildMenu();
}

void CSkinDemoDialog::BuildMenu()
{
    const auto picture = [](const char* name) { return CPath::Join(g_ExeDir, "images", name); };
    m_subMenu.CreatePopupMenu();
    m_subMenu.AppendItem(ID_MENU_SHORTCUTS, "快捷键设置", "", "", "");
    m_subMenu.AppendItem(ID_MENU_UPDATE, "检查更新", "", "", "");
    m_menu.CreatePopupMenu();
    for (CSkinMenu* menu : {&m_menu, &m_subMenu}) {
        menu->m_normalTextColour = RGB(0x45, 0x49, 0x4C);
        menu->m_disabledTextColour = RGB(0x90, 0x90, 0x90);
        menu->SetSlotImage(CSkinMenu::SLOT_BACKGROUND, picture("Menu/menu_right_bg.png"), RECT{2, 2, 2, 2});
        menu->SetSlotImage(CSkinMenu::SLOT_SEPARATOR, picture("Menu/menu_separtor.png"), RECT{2, 2, 2, 2});
        menu->SetSlotImage(CSkinMenu::SLOT_CHECK, picture("Menu/menu_check.png"));
        menu->SetSlotImage(CSkinMenu::SLOT_SUBMENU_ARROW, picture("Menu/menu_arrow.png"));
    }
    m_menu.AppendItem(ID_MENU_EDIT, "重命名", picture("edit.png"), picture("edit_hover.png"),
                      picture("edit_graye.png"));
    m_menu.AppendItem(ID_MENU_DELETE, "删除", picture("delete.png"), picture("delete_hover.png"),
                      picture("delete_graye.png"), MF_GRAYED);
    m_menu.AppendSeparator();
    m_menu.AppendItem(ID_MENU_SETTINGS, "录制设置", "", "", "", MF_CHECKED);
    m_menu.InsertMoreSettingsItem(m_subMenu.m_hMenu);
}

void CSkinDemoDialog::AddEditBoxes()
{
    const int top = BeginSection("编辑框 Edit boxes", EDIT_HEIGHT);
    // The course name box (it refuses what a folder name cannot hold) and the
    // lists' rename box.
    auto name = std::make_unique<CEditEx>();
    name->m_nameFilter = TRUE;
    name->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, At(m_controlsLeft, top, EDIT_WIDTH, EDIT_HEIGHT),
                 this, CONTROL_ID);
    name->SetWindowText("物理第一课");
    Add(std::move(name));
    auto rename = std::make_unique<CEditRename>();
    rename->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                   At(m_controlsLeft + EDIT_WIDTH + 10, top, EDIT_WIDTH, EDIT_HEIGHT), this, CONTROL_ID);
    rename->SetWindowText("第一章 力与运动");
    m_renameEdit = &Add(std::move(rename));
}

void CSkinDemoDialog::AddMarkupList()
{
    const int top = BeginSection("标记列表 Markup list", LIST_HEIGHT);
    auto list = std::make_unique<CMarkupListCtrl>();
    list->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY,
                 At(m_controlsLeft, top, LIST_WIDTH, LIST_HEIGHT), this, LIST_ID);
    for (int row = 1; row <= LIST_ROWS; ++row) {
        list->AddMarkupItem(CourseRow(row));
    }
    list->SetRowsPerPage(LIST_ROWS_PER_PAGE);
    list->SetPageCount((LIST_ROWS + LIST_ROWS_PER_PAGE - 1) / LIST_ROWS_PER_PAGE);
    list->SetCurrentPage(0);
    list->SetCurSel(LIST_SELECTED_ROW);
    m_list = &Add(std::move(list));
}

void CSkinDemoDialog::TrackMenu(const CPoint& at)
{
    m_menu.TrackPopupMenu(TPM_LEFTALIGN, at.x, at.y, this);
}

void CSkinDemoDialog::OpenSubMenu()
{
    auto* window = dynamic_cast<CMenuWindow*>(CWnd::FromHandle(CMenu::TrackingWindow(0)));
    if (window == nullptr) {
        return;
    }
    const CRect more = window->ItemRect(m_menu.GetMenuItemCount() - 1);
    window->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(more.left + 30, more.top + more.Height() / 2));
}

void CSkinDemoDialog::OpenJumpBox()
{
    m_list->UpdateWindow();
    CRect text = m_list->PageTextRect();
    if (text.IsRectEmpty()) {
        return;
    }
    CPoint point = text.CenterPoint();
    m_list->ScreenToClient(&point);
    m_list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    m_list->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

void CSkinDemoDialog::PlaceRecordButton()
{
    if (m_recordButton == nullptr) {
        return;
    }
    CPoint at = m_recordButtonAt;
    ClientToScreen(&at);
    m_recordButton->SetWindowPos(nullptr, at.x, at.y, RECORD_BUTTON_SIZE, RECORD_BUTTON_SIZE,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSkinDemoDialog::OnShowWindow(bool shown)
{
    if (m_recordButton == nullptr) {
        return;
    }
    if (shown) {
        PostMessage(WM_DEMO_SHOW_RECORD_BUTTON);
    } else {
        m_recordButton->ShowWindow(SW_HIDE);
    }
}

void CSkinDemoDialog::Report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void CSkinDemoDialog::StartScreenshot(const std::string& path)
{
    m_shotPath = path;
    SetTimer(TIMER_SHOW_BOX, SHOW_BOX_AFTER_MS);
}

LRESULT CSkinDemoDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    case WM_SHOWWINDOW:
        OnShowWindow(wParam != 0);
        return CDialogEx::WindowProc(message, wParam, lParam);
    case WM_MOVE:
        PlaceRecordButton();
        return CDialogEx::WindowProc(message, wParam, lParam);
    case WM_DEMO_SHOW_RECORD_BUTTON:
        if (IsWindowVisible()) {
            PlaceRecordButton();
            m_recordButton->ShowWindow(SW_SHOWNOACTIVATE);
        }
        return 0;
    case WM_DEMO_RECORD:
        Report("record");
        return 0;
    case WM_DEMO_MENU: {
        CRect button;
        m_menuButton->GetWindowRect(&button);
        TrackMenu(CPoint(button.right + 10, button.top));
        return 0;
    }
    case WM_COMMAND:
        if (IsMenuCommand(LOWORD(wParam))) {
            Report("command " + std::to_string(LOWORD(wParam)));
            return 0;
        }
        return CDialogEx::WindowProc(message, wParam, lParam);
    case WM_RENAME_ENTER:
        Report("rename " + m_renameEdit->GetWindowText());
        return 0;
    case WM_LBUTTONDOWN:
        Report("press " + std::to_string(GET_X_LPARAM(lParam)) + " " + std::to_string(GET_Y_LPARAM(lParam)));
        return CDialogEx::WindowProc(message, wParam, lParam);
    case WM_NCHITTEST: {
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(&point);
        if (point.y >= 0 && point.y < CAPTION_HEIGHT) {
            return HTCAPTION;
        }
        return CDialogEx::WindowProc(message, wParam, lParam);
    }
    default:
        return CDialogEx::WindowProc(message, wParam, lParam);
    }
}

void CSkinDemoDialog::OnCancel()
{
    // The close button's WM_CLOSE and Esc end the demo.
    ShowWindow(SW_HIDE);
    PostQuitMessage(0);
}

void CSkinDemoDialog::OnTimer(UINT_PTR id)
{
    KillTimer(id);
    if (id == TIMER_SHOW_BOX) {
        ShowBoxAndShoot();
    } else if (id == TIMER_OPEN_MENU) {
        // Over the box: the jump box, then the menu with its sub-menu (the
        // menu runs until the picture is taken).
        OpenJumpBox();
        SetTimer(TIMER_OPEN_SUBMENU, OPEN_SUBMENU_AFTER_MS);
        CPoint at(SHOT_MENU_X, SHOT_MENU_Y);
        ClientToScreen(&at);
        TrackMenu(at);
    } else if (id == TIMER_OPEN_SUBMENU) {
        OpenSubMenu();
    } else if (id == TIMER_SHOOT) {
        Shoot();
    }
}

void CSkinDemoDialog::ShowBoxAndShoot()
{
    SetTimer(TIMER_SHOOT, SHOOT_AFTER_MS);
    SetTimer(TIMER_OPEN_MENU, OPEN_MENU_AFTER_MS);
    // The device list open, by what a press on the combo does: the list opens
    // and the arrow shows pressed.
    m_deviceCombo->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(DEVICE_COMBO_WIDTH / 2, DEVICE_COMBO_HEIGHT / 2));
    // The recorder's question before it stops a paused recording, with the
    // course's name in the bar colour.
    const std::string course = markup::MarkupEscape("物理第一课");
    CMessageBoxDlg box("提示",
                       "录制已暂停，是否停止录制<LineBreak/>课程 <Run Foreground='#3E9AE8'>" + course + "</Run>？",
                       CMessageBoxDlg::LAYOUT_OK_CANCEL, 1, "", "", this);
    box.m_nWidth = 434;
    box.m_nHeight = 215;
    m_box = &box;
    box.DoModal();
    m_box = nullptr;
    if (m_shotTaken) {
        PostQuitMessage(m_shotStatus);
    }
}

void CSkinDemoDialog::Shoot()
{
    m_shotStatus = CGuiApplication::SaveScreenshot(m_shotPath) ? 0 : 2;
    m_shotTaken = true;
    if (CMenu::TrackingWindow(0) != nullptr) {
        CMenu::EndTracking();
    }
    if (m_box != nullptr) {
        m_box->PostMessage(WM_CLOSE);
        return;
    }
    PostQuitMessage(m_shotStatus);
}
