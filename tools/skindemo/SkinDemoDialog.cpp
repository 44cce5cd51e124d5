#include "tools/skindemo/SkinDemoDialog.h"

#include "lectern/controls/CommonButton.h"
#include "lectern/controls/CommonProgress.h"
#include "lectern/controls/DialogCloseBtn.h"
#include "lectern/controls/MarkupButton.h"
#include "lectern/controls/StyledCheckButton.h"
#include "lectern/controls/WNDCloseButton.h"
#include "lectern/controls/WNDMinButton.h"

#include "framework/window/GuiApplication.h"
#include "markup/Markup.h"

namespace {

constexpr int WIDTH = 640;
// The window's height follows its sections; the template's is a start.
constexpr int START_HEIGHT = 300;
constexpr int BOTTOM_MARGIN = 20;
constexpr int CAPTION_HEIGHT = 40;
constexpr int SECTION_LEFT = 20;
constexpr int CONTROLS_LEFT = 180;
constexpr int SECTION_GAP = 14;
constexpr UINT CONTROL_ID = 0xFFFF;
constexpr UINT_PTR TIMER_SHOW_BOX = 1;
constexpr UINT_PTR TIMER_SHOOT = 2;
constexpr UINT SHOW_BOX_AFTER_MS = 400;
constexpr UINT SHOOT_AFTER_MS = 800;

// The owner's messages of the demo's buttons; the demo does nothing with them.
constexpr UINT WM_DEMO_BUTTON = WM_USER + 1;
constexpr UINT WM_DEMO_CHECK = WM_USER + 2;

CRect At(int x, int y, int width, int height)
{
    return CRect(x, y, x + width, y + height);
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
    m_nextTop = CAPTION_HEIGHT + SECTION_GAP;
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
    const int height = m_nextTop - SECTION_GAP + BOTTOM_MARGIN;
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

int CSkinDemoDialog::BeginSection(const std::string& title, int height)
{
    const int top = m_nextTop;
    m_nextTop += height + SECTION_GAP;
    auto label = std::make_unique<CMarkupStatic>();
    label->Create("", WS_CHILD | WS_VISIBLE, At(SECTION_LEFT, top, CONTROLS_LEFT - SECTION_LEFT - 10, height), this,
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
    int x = CONTROLS_LEFT;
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
    int x = CONTROLS_LEFT;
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
    int x = CONTROLS_LEFT;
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
    int x = CONTROLS_LEFT;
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
    framed->Create("", WS_CHILD | WS_VISIBLE, At(CONTROLS_LEFT, top, 200, 20), this, CONTROL_ID);
    framed->SetBorder(true, 1, "#3E9AE8");
    framed->SetLabel(true, "#000000", "Center", 12);
    framed->SetPos(60);
    framed->UpdateMarkup();
    Add(std::move(framed));
    auto plain = std::make_unique<CCommonProgress>();
    plain->Create("", WS_CHILD | WS_VISIBLE, At(CONTROLS_LEFT + 215, top + 5, 200, 10), this, CONTROL_ID);
    plain->SetBarColour("#51ACBE");
    plain->SetPos(25);
    plain->UpdateMarkup();
    Add(std::move(plain));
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
    } else if (id == TIMER_SHOOT) {
        Shoot();
    }
}

void CSkinDemoDialog::ShowBoxAndShoot()
{
    SetTimer(TIMER_SHOOT, SHOOT_AFTER_MS);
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
    if (m_box != nullptr) {
        m_box->PostMessage(WM_CLOSE);
        return;
    }
    PostQuitMessage(m_shotStatus);
}
