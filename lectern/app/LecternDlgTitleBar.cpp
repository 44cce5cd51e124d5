// The title bar and the login of the main window: the bar's buttons and
// settings menu (CTitleBar), the saved login and the login request
// (CLoginSession), and the login state the window keeps.

#include "lectern/app/LecternApp.h"
#include "lectern/app/LecternDlg.h"
#include "lectern/app/LoginSession.h"
#include "lectern/core/LecternGlobals.h"
#include "skin/MessageBoxDlg.h"

#include "publishing/EndpointSettings.h"
#include "publishing/LogCollect.h"
#include "publishing/TavroYunApi.h"

#include "framework/system/AsciiText.h"
#include "framework/system/DataFolder.h"
#include "framework/system/DesktopOpener.h"
#include "framework/system/Path.h"
#include "framework/system/TimeText.h"

#include <glog/logging.h>

void CLecternDlg::InitTitleBar()
{
    LOG(INFO) << "CLecternDlg::InitTitleBar";
    m_titleBar.Create(m_bLogin != 0, m_strUserName);
    LOG(INFO) << "Initialize TitleBar Out";
}

void CLecternDlg::SetListTitle(const std::string& title)
{
    m_coursePane->SetListTitle(title);
}

LRESULT CLecternDlg::OnOpenSettingBtnClick()
{
    LOG(INFO) << "CLecternDlg::OnOpenSettingBtnClick";
    m_titleBar.OpenSettingsMenu(g_Style == 1);
    return 0;
}

void CLecternDlg::OnSettingMenuCommand(UINT id)
{
    LOG(INFO) << "Setting menu clicked: " << id;
    switch (id) {
    case ID_MENU_SETTINGS:
        m_devices.OnMediaSettingsCommand();
        break;
    case ID_MENU_HELP: {
        const std::string page = CEndpointSettings::Load().HelpPage();
        if (page.empty())
            LOG(INFO) << "No help page is set.";
        else if (!CDesktopOpener::Open(page))
            LOG(WARNING) << "Cannot open the help page.";
        break;
    }
    case ID_MENU_ABOUT:
        ShowAboutBox();
        break;
    case ID_MENU_EXIT:
        SendMessage(WM_CLOSE, 0, 0);
        break;
    case ID_MENU_MULTI_CHAPTER:
        m_coursePane->SwitchStyle();
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------- login state

std::string CLecternDlg::UserFolder() const
{
    std::string data = theApp.AppDataPath();
    if (data.empty())
        data = CDataFolder::Get();
    return CPath::Join(data, "User");
}

int CLecternDlg::CheckLogin()
{
    LOG(INFO) << "CLecternDlg::CheckLogin";
    const std::optional<CLoginSession::SavedLogin> saved = CLoginSession::ReadSaved(UserFolder());
    if (!saved)
        return 0;
    // The name stays even when the login fails.
    m_strUserName = saved->userName;
    if (CAsciiText::Trim(m_strUserName).empty())
        return 0;
    return DoLogin(m_strUserName, saved->md5Password);
}

int CLecternDlg::DoLogin(std::string userName, const std::string& md5Password)
{
    LOG(INFO) << "CLecternDlg::DoLogin";
    const std::string failure =
        CLoginSession::TryLogin(m_pYunApi, m_bInitDone == 0, std::string(CAsciiText::Trim(userName)), md5Password);
    if (failure.empty())
        return 1;
    // One line per failed login, saying why; never the digest or the token.
    LOG(WARNING) << "Login failed: " << failure << ".";
    return 0;
}

LRESULT CLecternDlg::OnOpenLoginBtnClick()
{
    LOG(INFO) << "CLecternDlg::OnOpenLoginBtnClick";
    if (!m_loginDialog) {
        LOG(INFO) << "No login dialog yet.";
        return -1;
    }
    if (m_loginDialog(*this) != IDOK)
        return -1;
    m_bLogin = 1;
    m_titleBar.ShowLoggedIn(m_strUserName);
    AddUsageEvent("Login");
    return 0;
}

LRESULT CLecternDlg::OnOpenSignupBtnClick()
{
    LOG(INFO) << "CLecternDlg::OnOpenSignupBtnClick";
    const std::string page = CEndpointSettings::Load().RegisterUrl();
    if (!page.empty() && !CDesktopOpener::Open(page))
        LOG(WARNING) << "Cannot open the sign-up page.";
    return 0;
}

LRESULT CLecternDlg::OnOpenLogOutBtnClick()
{
    LOG(INFO) << "CLecternDlg::OnOpenLogOutBtnClick";
    if (UploadQueuesEmpty()) {
        AddUsageEvent("loginOut");
    } else {
        CMessageBoxDlg box("提示", "现在有课程发布，是否要继续注销？", CMessageBoxDlg::LAYOUT_OK_CANCEL, 0, "", "",
                           this);
        if (box.DoModal() != IDOK)
            return 0;
        m_coursePane->LogOut();
    }
    const bool loginKept = !CLoginSession::DeleteSaved(UserFolder());
    // Whatever became of the file, this program is no longer logged in.
    ShowLoggedOutLook();
    m_pYunApi.reset();
    // The saved login would log the next start in again: the user must know.
    if (loginKept)
        ShowCourseMessage("提示", "无法删除保存的登录信息，下次启动时仍会自动登录");
    return 0;
}

bool CLecternDlg::IsLoggedIn() const
{
    return m_bLogin != 0 && m_pYunApi != nullptr && m_pYunApi->IsLogin();
}

void CLecternDlg::ForgetLogin()
{
    LOG(INFO) << "CLecternDlg::ForgetLogin";
    ShowLoggedOutLook();
    m_pYunApi.reset();
}

void CLecternDlg::ShowLoggedOutLook()
{
    m_bLogin = 0;
    m_titleBar.ShowLoggedOut();
}

void CLecternDlg::AddUsageEvent(const std::string& name) const
{
    CLogCollect::GetInstance().AddEvent(LogEvent{name, m_strUserName, CurrentTimeString()});
}
