// The login dialog against the local cloud service: the checks of its OK
// handler, the saved logins it writes and the main window's logins and
// logout around it.
#include "lectern/app/LoginDlg.h"

#include "lectern/app/LecternDlg.h"
#include "publishing/FileCipher.h"
#include "publishing/LoginPassPhrase.h"
#include "publishing/MachineIdentity.h"
#include "publishing/TavroYunApi.h"
#include "tools/cloudstub/CloudStubProcess.h"

#include "framework/system/DataFolder.h"
#include "framework/window/MessageBox.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "lectern/app/tests/ScriptedDialog.h"

#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char SECRET_DIGEST[] = "5ebe2294ecd0e0f08eab7690d2a6ee69"; // HashHex("secret")
constexpr char BLANK_ERROR[] = "错误|用户名或密码不能为空";
constexpr char FAILED_ERROR[] = "错误|登录失败";

class CRecordingAnswerer final : public IMessageBoxAnswerer
{
public:
    int Answer(const MessageBoxQuestion& question) override
    {
        m_asked.push_back(question.caption + "|" + question.text);
        return IDOK;
    }
    std::vector<std::string> m_asked;
};

using CScriptedLoginDlg = CScriptedDialogOf<CLoginDlg>;

void PressKey(CWnd& wnd, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(wnd.GetWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(wnd.GetWidget(), &release);
}

void Click(CWnd& target)
{
    CRect client;
    target.GetClientRect(&client);
    const QPoint at = ScreenPoint(target, client.Width() / 2, client.Height() / 2);
    MouseMove(target, at);
    MousePress(target, at);
    MouseRelease(target, at);
}

void Type(CScriptedLoginDlg& d, const std::string& name, const std::string& password)
{
    d.GetUserCombo().SetWindowText(name);
    d.GetPasswordEdit().SetWindowText(password);
}

class LoginDlgTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_stub.IsRunning());
        ASSERT_TRUE(m_stub.AddAccount("teacher", "secret"));
        ASSERT_TRUE(m_stub.AddAccount("blank", "   "));
        ASSERT_TRUE(m_stub.AddAccount("../x", "secret"));
        m_answerer = std::make_shared<CRecordingAnswerer>();
        m_previous = SetMessageBoxAnswerer(m_answerer);
    }
    void TearDown() override
    {
        SetMessageBoxAnswerer(m_previous);
        CGuiTest::TearDown();
    }

    std::string UserFolder() const { return CDataFolder::Get() + "User"; }
    int AuthorizeRequests()
    {
        int count = 0;
        for (const Json::Value& request : m_stub.RequestLog())
            count += request["endpoint"].asString() == "authorize" ? 1 : 0;
        return count;
    }
    // Runs the dialog over a main window that is not shown.
    INT_PTR Run(CLecternDlg& main, const CScriptedLoginDlg::Script& script, bool* stillOpen = nullptr)
    {
        CScriptedLoginDlg dialog(script, main);
        const INT_PTR result = dialog.DoModal();
        if (stillOpen != nullptr)
            *stillOpen = dialog.m_stillOpen;
        return result;
    }

    CTempTree m_tree;
    CScopedEnv m_data{"XDG_DATA_HOME", m_tree.PathOf("")};
    // No X server: the main window's hotkeys must not take F9 and F10 from
    // the keyboard tests that share the test server.
    CScopedEnv m_display{"DISPLAY"};
    bool m_displayUnset = ::unsetenv("DISPLAY") == 0;
    CCloudStubProcess m_stub;
    CScopedEnv m_cloud{"TAVRO_CLOUD_API", m_stub.BaseUrl()};
    CScopedEnv m_probe{"TAVRO_ONLINE_PROBE", ""};
    CScopedEnv m_noUpdate{"TAVRO_UPDATE_SITE", ""};
    std::shared_ptr<CRecordingAnswerer> m_answerer;
    std::shared_ptr<IMessageBoxAnswerer> m_previous;
};

TEST_F(LoginDlgTest, TheOkHandlerChecksTheInputAndLogsInOnlyWithTheRightPassword)
{
    struct Case
    {
        const char* name;
        std::string user;
        std::string password;
        bool useEnter;
        INT_PTR result;
        std::vector<std::string> asked;
        int requests;
        std::string savedAs; // the user folder written, empty for none
    };
    const Case cases[] = {
        {"empty name", "", "secret", false, SCRIPT_LEFT_OPEN, {BLANK_ERROR}, 0, ""},
        {"blank name", "   ", "secret", true, SCRIPT_LEFT_OPEN, {BLANK_ERROR}, 0, ""},
        {"empty password", "teacher", "", false, SCRIPT_LEFT_OPEN, {BLANK_ERROR}, 0, ""},
        {"wrong password", "teacher", "Secret", false, SCRIPT_LEFT_OPEN, {FAILED_ERROR}, 1, ""},
        {"blanks around the name", "  teacher\t", "secret", false, IDOK, {}, 1, "teacher"},
        {"Enter logs in", "teacher", "secret", true, IDOK, {}, 1, "teacher"},
        {"a password of blanks", "blank", "   ", true, IDOK, {}, 1, "blank"},
        {"a name outside the folder", "../x", "secret", false, IDOK, {}, 1, "%2E.%2Fx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(UserFolder());
        ASSERT_TRUE(m_stub.ClearLog());
        m_answerer->m_asked.clear();
        CLecternDlg main;
        std::string passwordAfter = "unread";
        std::string heldAfter = "unread";
        const INT_PTR result = Run(main, [&](CScriptedLoginDlg& d) {
            Type(d, c.user, c.password);
            if (c.useEnter)
                PressKey(d.GetPasswordEdit(), Qt::Key_Return);
            else
                Click(d.GetLoginButton());
            PumpUntil([&] { return !d.IsWindowVisible() || !m_answerer->m_asked.empty(); }, 10000);
            if (d.IsWindowVisible()) {
                passwordAfter = d.GetPasswordEdit().GetWindowText();
                heldAfter = d.HeldPassword();
            }
        });
        EXPECT_EQ(result, c.result) << "100: the dialog stayed open";
        EXPECT_EQ(m_answerer->m_asked, c.asked);
        EXPECT_EQ(AuthorizeRequests(), c.requests);
        if (c.savedAs.empty()) {
            EXPECT_FALSE(fs::exists(UserFolder())) << "nothing is written";
            EXPECT_EQ(main.m_strUserName, "");
        } else {
            EXPECT_EQ(main.m_strUserName, c.savedAs == "%2E.%2Fx" ? "../x" : c.savedAs);
            EXPECT_TRUE(fs::is_regular_file(UserFolder() + "/" + c.savedAs + "/user.dat"));
            EXPECT_TRUE(fs::is_regular_file(UserFolder() + "/user.dat"));
            // Every file stays inside User.
            for (const auto& entry : fs::recursive_directory_iterator(m_tree.Root())) {
                const std::string path = entry.path().string();
                if (path.find("/Tavro/") != std::string::npos && path.find("/Tavro/log") == std::string::npos)
                    EXPECT_EQ(path.rfind(UserFolder(), 0), 0u) << path;
            }
            ASSERT_NE(main.m_pYunApi, nullptr);
            EXPECT_TRUE(main.m_pYunApi->IsLogin());
        }
        if (c.asked == std::vector<std::string>{FAILED_ERROR}) {
            EXPECT_EQ(passwordAfter, "") << "the typed password is cleared once it was hashed";
            EXPECT_EQ(heldAfter, "");
        }
    }
}

TEST_F(LoginDlgTest, CancelEscAndTheCloseCrossWriteNothing)
{
    const std::vector<std::function<void(CScriptedLoginDlg&)>> ways = {
        [](CScriptedLoginDlg& d) { Click(d.GetCancelButton()); },
        [](CScriptedLoginDlg& d) { PressKey(d.GetPasswordEdit(), Qt::Key_Escape); },
        [](CScriptedLoginDlg& d) { Click(d.GetCloseButton()); },
    };
    for (std::size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        CLecternDlg main;
        bool stillOpen = false;
        const INT_PTR result = Run(
            main,
            [&](CScriptedLoginDlg& d) {
                Type(d, "teacher", "secret");
                ways[i](d);
                PumpUntil([&] { return !d.IsWindowVisible(); }, 2000);
            },
            &stillOpen);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_FALSE(stillOpen);
    }
    EXPECT_FALSE(fs::exists(UserFolder()));
    EXPECT_EQ(AuthorizeRequests(), 0);
    EXPECT_TRUE(m_answerer->m_asked.empty());
}

// The dialog's shape, its place, and the keyboard path a user takes: the
// focus starts in the name, Tab goes to the password.
TEST_F(LoginDlgTest, TheDialogStandsWhereItShouldAndTabLeadsFromNameToPassword)
{
    CLecternDlg main;
    CRect window;
    std::string caption;
    bool focusInName = false;
    bool focusInPassword = false;
    DWORD passwordStyle = 0;
    Run(main, [&](CScriptedLoginDlg& d) {
        d.GetWindowRect(&window);
        caption = d.GetWindowText();
        focusInName = CWnd::GetFocus() == &d.GetUserCombo().m_edit;
        PressKey(*CWnd::GetFocus(), Qt::Key_Tab);
        focusInPassword = CWnd::GetFocus() == &d.GetPasswordEdit();
        passwordStyle = d.GetPasswordEdit().GetStyle();
        Click(d.GetCancelButton());
        PumpUntil([&] { return !d.IsWindowVisible(); }, 2000);
    });
    EXPECT_EQ(caption, "登录到铭学");
    EXPECT_EQ(window.Size(), CSize(478, 270));
    EXPECT_EQ(window.TopLeft(),
              CLoginDlg::Placement(CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN))));
    EXPECT_EQ(CLoginDlg::Placement(CSize(1920, 1080)), CPoint(721, 400));
    EXPECT_TRUE(focusInName);
    EXPECT_TRUE(focusInPassword);
    EXPECT_NE(passwordStyle & ES_PASSWORD, 0u);
}

// Logging in twice keeps one folder and replaces both files; the saved login
// is what the next start logs in with; a logout removes it and the name is
// still offered. Neither the digest nor the token is ever logged.
TEST_F(LoginDlgTest, TheSavedLoginCarriesTheNextStartUntilTheLogout)
{
    const std::string token = "tok-7f3a9c2e-never-logged";
    CLogCapture log;
    const auto login = [&](CLecternDlg& main) {
        return Run(main, [](CScriptedLoginDlg& d) {
            Type(d, "teacher", "secret");
            Click(d.GetLoginButton());
            PumpUntil([&] { return !d.IsWindowVisible(); }, 10000);
        });
    };
    const auto inode = [](const std::string& path) {
        struct stat info
        {
        };
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    {
        CLecternDlg main;
        ASSERT_TRUE(m_stub.AddFault("authorize", "reply", {{"status", "200"}}, R"({"token":")" + token + "\"}"));
        ASSERT_EQ(login(main), IDOK);
        const ino_t lastFirst = inode(UserFolder() + "/user.dat");
        const ino_t userFirst = inode(UserFolder() + "/teacher/user.dat");
        ASSERT_EQ(login(main), IDOK);
        EXPECT_NE(inode(UserFolder() + "/user.dat"), lastFirst) << "the last login was written again";
        EXPECT_NE(inode(UserFolder() + "/teacher/user.dat"), userFirst) << "the user's record was written again";
        std::vector<std::string> folders;
        for (const auto& entry : fs::directory_iterator(UserFolder()))
            folders.push_back(entry.path().filename().string());
        std::sort(folders.begin(), folders.end());
        EXPECT_EQ(folders, (std::vector<std::string>{"teacher", "user.dat"}));
        EXPECT_EQ(
            FileCipher().DecryptFileToText(UserFolder() + "/teacher/user.dat", CMachineIdentity().BuildMachineId()),
            R"({"username":"teacher","password":""})");
    }

    // The next start.
    ASSERT_TRUE(m_stub.ClearLog());
    CLecternDlg::RegisterTemplate();
    CLecternDlg main;
    ASSERT_TRUE(main.Create(CLecternDlg::IDD));
    EXPECT_EQ(main.m_bLogin, 1) << "the saved login was taken up";
    EXPECT_EQ(main.m_strUserName, "teacher");
    EXPECT_EQ(AuthorizeRequests(), 1);

    main.OnOpenLogOutBtnClick();
    EXPECT_FALSE(fs::exists(UserFolder() + "/user.dat"));
    std::vector<std::string> offered;
    Run(main, [&](CScriptedLoginDlg& d) {
        for (int i = 0; i < d.GetUserCombo().GetCount(); ++i) {
            std::string name;
            d.GetUserCombo().GetLBText(i, name);
            offered.push_back(name);
        }
        Click(d.GetCancelButton());
        PumpUntil([&] { return !d.IsWindowVisible(); }, 2000);
    });
    EXPECT_EQ(offered, std::vector<std::string>{"teacher"});
    main.DestroyWindow();
    CLecternDlg again;
    EXPECT_EQ(again.CheckLogin(), 0);

    const std::string text = log.Text();
    EXPECT_NE(text.find("CLoginDlg::OnOKBtnClick"), std::string::npos);
    EXPECT_EQ(text.find(SECRET_DIGEST), std::string::npos);
    EXPECT_EQ(text.find(token), std::string::npos);
    EXPECT_EQ(text.find("secret"), std::string::npos);
}

} // namespace
