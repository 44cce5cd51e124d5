#include "lectern/app/TitleBar.h"

#include "lectern/core/LecternMessages.h"
#include "skin/SkinMenu.h"

#include "framework/system/Path.h"
#include "markup/Markup.h"

#include <glog/logging.h>

namespace {

constexpr UINT CONTROL_ID = 0xFFFF;
constexpr int WIDTH = 900;
const RECT TITLE_BAR_RECT{0, 0, WIDTH, CTitleBar::HEIGHT};
const RECT CLOSE_RECT{873, 18, 873 + 16, 18 + 16};
const RECT MIN_RECT{840, 18, 840 + 16, 18 + 16};
const RECT SETTING_RECT{807, 18, 807 + 16, 18 + 16};
const RECT REGISTER_RECT{671, 10, 721, 39};
const RECT LOGIN_RECT{726, 10, 776, 39};
const RECT USER_NAME_RECT{511, 10, 711, 39};
const RECT USER_NAME_AFTER_LOGIN_RECT{561, 10, 561 + 150, 10 + 29};

std::string TitleBarMarkup(const std::string& exeDir)
{
    return "<Border BorderThickness='1' BorderBrush='#293036' Width='" + std::to_string(WIDTH) + "' Height='" +
           std::to_string(CTitleBar::HEIGHT) +
           "'>\t<StackPanel Orientation='Horizontal' Background='#384046'>\t\t<Image Source='file://" +
           markup::MarkupEscape(exeDir) +
           "/images/logo.png' Width='80' Height='30' Margin='24,0,0,0'/>\t\t<Line  Y2='30' Stroke='#4a4f55' "
           "Margin='683,8,0,0'></Line>\t\t</StackPanel></Border>";
}

std::string UserNameMarkup(const std::string& name, int width)
{
    const std::string w = std::to_string(width);
    return "<StackPanel Width='" + w + "' Height='29' Orientation='Horizontal'>\t<TextBlock Width='" + w +
           "' TextAlignment='Right' VerticalAlignment='Center' Text='" + markup::MarkupEscape(name) +
           "' Foreground='#FFFFFF' FontSize='14'/></StackPanel>";
}

} // namespace

CTitleBar::CTitleBar(CWnd& window, const std::string& exeDir) : m_window(window), m_exeDir(exeDir) {}

void CTitleBar::Create(bool loggedIn, const std::string& userName)
{
    CWnd* parent = &m_window;
    m_pTitleBar = std::make_unique<CMarkupStatic>();
    if (m_pTitleBar->Create("", WS_CHILD | WS_VISIBLE, TITLE_BAR_RECT, parent, CONTROL_ID))
        m_pTitleBar->SetMarkupText(TitleBarMarkup(m_exeDir));

    if (m_btnClose.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CLOSE_RECT, parent, CONTROL_ID)) {
        m_btnClose.UpdateMarkup();
        m_btnClose.ShowWindow(SW_SHOW);
    }
    if (m_btnMin.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, MIN_RECT, parent, CONTROL_ID)) {
        m_btnMin.UpdateMarkup(false);
        m_btnMin.ShowWindow(SW_SHOW);
    }
    if (m_btnSetting.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, SETTING_RECT, parent, CONTROL_ID)) {
        m_btnSetting.SetImages("drop_ico1.png", "drop_ico2.png", "drop_ico1.png");
        m_btnSetting.m_notifyMessage = WM_OPEN_SETTING_BTN;
        m_btnSetting.UpdateMarkup();
        m_btnSetting.ShowWindow(SW_SHOW);
    }
    CreateTitleButton(m_btnRegister, REGISTER_RECT, "注册", WM_OPEN_SIGNUP_BTN, !loggedIn);
    CreateTitleButton(m_btnLogin, LOGIN_RECT, "登录", WM_OPEN_LOGIN_BTN, !loggedIn);
    m_pLogoutButton = MakeLogoutButton(loggedIn);
    ShowUserName(userName, USER_NAME_RECT, 200, loggedIn);
}

bool CTitleBar::Contains(POINT clientPoint)
{
    return CRect(TITLE_BAR_RECT).PtInRect(clientPoint);
}

void CTitleBar::CreateTitleButton(CCommonButton& button, const RECT& rect, const std::string& caption, UINT message,
                                  bool visible)
{
    if (!button.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, rect, &m_window, CONTROL_ID))
        return;
    button.SetText(caption);
    button.SetImages("", "title_btn.png", "");
    button.m_notifyMessage = message;
    button.UpdateMarkup();
    button.ShowWindow(visible ? SW_SHOW : SW_HIDE);
}

std::unique_ptr<CCommonButton> CTitleBar::MakeLogoutButton(bool visible)
{
    auto button = std::make_unique<CCommonButton>();
    CreateTitleButton(*button, LOGIN_RECT, "注销", WM_OPEN_LOGOUT_BTN, visible);
    return button;
}

void CTitleBar::ShowUserName(const std::string& name, const RECT& rect, int width, bool visible)
{
    if (!m_pUserNameText) {
        m_pUserNameText = std::make_unique<CMarkupStatic>();
        if (!m_pUserNameText->Create("", WS_CHILD | WS_VISIBLE, rect, &m_window, CONTROL_ID))
            return;
    }
    m_pUserNameText->SetMarkupText(UserNameMarkup(name, width));
    m_pUserNameText->MoveWindow(rect);
    m_pUserNameText->ShowWindow(visible ? SW_SHOW : SW_HIDE);
}

void CTitleBar::ShowLoggedIn(const std::string& userName)
{
    m_btnLogin.ShowWindow(SW_HIDE);
    m_btnRegister.ShowWindow(SW_HIDE);
    ShowUserName(userName, USER_NAME_AFTER_LOGIN_RECT, 150, true);
    if (!m_pLogoutButton)
        m_pLogoutButton = MakeLogoutButton(true);
    m_pLogoutButton->ShowWindow(SW_SHOW);
}

void CTitleBar::ShowLoggedOut()
{
    m_btnLogin.ShowWindow(SW_SHOW);
    m_btnRegister.ShowWindow(SW_SHOW);
    if (m_pUserNameText)
        m_pUserNameText->ShowWindow(SW_HIDE);
    m_pLogoutButton.reset();
}

void CTitleBar::OpenSettingsMenu(bool multiChapter)
{
    const std::string menuDir = CPath::WithTrailingSeparator(CPath::Join(m_exeDir, "images/Menu"));
    const RECT margins{2, 2, 2, 2};
    auto skin = [&](CSkinMenu& menu) {
        menu.m_normalTextColour = 0x4C4945;
        menu.m_selectedTextColour = 0x4C4945;
        menu.SetSlotImage(CSkinMenu::SLOT_BACKGROUND, menuDir + "menu_right_bg.png", margins);
        menu.SetSlotImage(CSkinMenu::SLOT_SEPARATOR, menuDir + "menu_separtor.png", margins);
        menu.SetSlotImage(CSkinMenu::SLOT_CHECK, menuDir + "menu_check.png");
        menu.SetSlotImage(CSkinMenu::SLOT_SUBMENU_ARROW, menuDir + "menu_arrow.png");
    };
    try {
        CSkinMenu subMenu;
        CSkinMenu menu;
        if (!subMenu.CreatePopupMenu() || !menu.CreatePopupMenu())
            return;
        skin(subMenu);
        subMenu.m_disabledTextColour = 0xCCCCCC;
        subMenu.AppendItem(ID_MENU_MULTI_CHAPTER, "录制多章节", "", "", menuDir + "menu_check_disable.png",
                           multiChapter ? MF_CHECKED : 0);
        skin(menu);
        menu.AppendItem(ID_MENU_SETTINGS, "设置", menuDir + "drop_setIco1.png", menuDir + "drop_setIco2.png", "");
        menu.AppendItem(ID_MENU_HELP, "帮助 & 反馈", "", "", "");
        menu.AppendItem(ID_MENU_ABOUT, "关于我们", "", "", "");
        menu.InsertMoreSettingsItem(subMenu.m_hMenu);
        menu.AppendSeparator();
        menu.AppendItem(ID_MENU_EXIT, "退出软件", menuDir + "drop_exitIco1.png", menuDir + "drop_exitIco2.png", "");
        CRect button;
        m_btnSetting.GetWindowRect(&button);
        menu.TrackPopupMenu(TPM_RIGHTBUTTON, button.left, button.bottom, &m_window);
    } catch (const char* error) {
        LOG(ERROR) << "The settings menu cannot be made: " << error;
    }
}
