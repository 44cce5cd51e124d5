#pragma once

#include "skin/CommonButton.h"
#include "skin/MarkupStatic.h"
#include "skin/WNDCloseButton.h"
#include "skin/WNDMinButton.h"

#include "framework/window/Wnd.h"

#include <memory>
#include <string>

// The main window's dark title bar: the logo strip, 注册 and 登录 (logged
// out) or the user's name and 注销 (logged in), the settings button with its
// menu, minimise and close. The buttons notify the main window with their
// messages (WM_OPEN_SIGNUP_BTN, WM_OPEN_LOGIN_BTN, WM_OPEN_LOGOUT_BTN,
// WM_OPEN_SETTING_BTN); what a login is lives elsewhere: this class only
// shows it. GUI thread only.
//
// It owns its controls, children of the main window, whose members name them
// as before (CLecternDlg::m_btnLogin is this bar's m_btnLogin).
class CTitleBar
{
public:
    static constexpr int HEIGHT = 50;
    // The settings menu's commands.
    static constexpr UINT ID_MENU_SETTINGS = 4864;
    static constexpr UINT ID_MENU_HELP = 4865;
    static constexpr UINT ID_MENU_ABOUT = 4866;
    static constexpr UINT ID_MENU_NOTHING = 4867;
    static constexpr UINT ID_MENU_EXIT = 4868;
    static constexpr UINT ID_MENU_MULTI_CHAPTER = 4869;

    CTitleBar(CWnd& window, const std::string& exeDir);
    CTitleBar(const CTitleBar&) = delete;
    CTitleBar& operator=(const CTitleBar&) = delete;

    // Makes the strip and the buttons with the look of the login state.
    void Create(bool loggedIn, const std::string& userName);
    // True when the client point lies on the strip (it drags the window).
    static bool Contains(POINT clientPoint);
    // 注册 and 登录 hide; the name and 注销 show.
    void ShowLoggedIn(const std::string& userName);
    // 注册 and 登录 show; the name hides and 注销 goes.
    void ShowLoggedOut();
    // Opens the settings menu under the settings button, its multi-chapter
    // item checked when multiChapter; the commands go to the main window.
    void OpenSettingsMenu(bool multiChapter);

    std::unique_ptr<CMarkupStatic> m_pTitleBar;
    CWNDCloseButton m_btnClose;
    CWNDMinButton m_btnMin;
    CCommonButton m_btnSetting;
    CCommonButton m_btnLogin;
    CCommonButton m_btnRegister;
    std::unique_ptr<CCommonButton> m_pLogoutButton;
    std::unique_ptr<CMarkupStatic> m_pUserNameText;

private:
    void CreateTitleButton(CCommonButton& button, const RECT& rect, const std::string& caption, UINT message,
                           bool visible);
    std::unique_ptr<CCommonButton> MakeLogoutButton(bool visible);
    void ShowUserName(const std::string& name, const RECT& rect, int width, bool visible);

    CWnd& m_window;
    const std::string& m_exeDir;
};
