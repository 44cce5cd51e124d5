#include "lectern/app/LecternDlg.h"

#include "publishing/FileCipher.h"
#include "publishing/LoginPassPhrase.h"
#include "publishing/TavroYunApi.h"
#include "tools/cloudstub/CloudStubProcess.h"

#include "framework/system/DataFolder.h"
#include "framework/window/MessageBox.h"
#include "framework/window/tests/GuiTestSupport.h"

#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char SECRET_DIGEST[] = "5ebe2294ecd0e0f08eab7690d2a6ee69"; // HashHex("secret")

// Answers every box with OK.
class CYesAnswerer final : public IMessageBoxAnswerer
{
public:
    int Answer(const MessageBoxQuestion&) override { return IDOK; }
};

// The saved login against the local cloud service.
class LecternDlgNetTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_stub.IsRunning());
        ASSERT_TRUE(m_stub.AddAccount("teacher", "secret"));
        m_previous = SetMessageBoxAnswerer(std::make_shared<CYesAnswerer>());
    }
    void TearDown() override
    {
        SetMessageBoxAnswerer(m_previous);
        CGuiTest::TearDown();
    }

public:
    std::string UserFolder() const { return CDataFolder::Get() + "User"; }
    void SaveLogin(const std::string& json) const
    {
        fs::create_directories(UserFolder());
        ASSERT_EQ(FileCipher().EncryptTextToFile(UserFolder() + "/user.dat", json, CLoginPassPhrase::Build()), 1);
    }

protected:
    CTempTree m_tree;
    CScopedEnv m_data{"XDG_DATA_HOME", m_tree.PathOf("")};
    // No X server: the window's hotkeys must not take F9 and F10 from the
    // keyboard tests that share the test server.
    CScopedEnv m_display{"DISPLAY"};
    bool m_displayUnset = ::unsetenv("DISPLAY") == 0;
    CCloudStubProcess m_stub;
    CScopedEnv m_cloud{"TAVRO_CLOUD_API", m_stub.BaseUrl()};
    CScopedEnv m_probe{"TAVRO_ONLINE_PROBE", m_stub.BaseUrl()};
    CScopedEnv m_noUpdate{"TAVRO_UPDATE_SITE", ""};
    std::shared_ptr<IMessageBoxAnswerer> m_previous;
};

TEST_F(LecternDlgNetTest, TheSavedLoginIsTakenUpOnlyWhenItIsWholeAndAccepted)
{
    struct Case
    {
        const char* name;
        std::function<void(LecternDlgNetTest&)> prepare;
        int expected;
        const char* userName;
    };
    const Case cases[] = {
        {"no User folder", [](LecternDlgNetTest&) {}, 0, ""},
        {"no file", [](LecternDlgNetTest& t) { fs::create_directories(t.UserFolder()); }, 0, ""},
        {"undecipherable",
         [](LecternDlgNetTest& t) {
             fs::create_directories(t.UserFolder());
             std::ofstream(t.UserFolder() + "/user.dat") << "\x93\x11\xfe\x02 not ours";
         },
         0, ""},
        {"not JSON", [](LecternDlgNetTest& t) { t.SaveLogin("username=teacher"); }, 0, ""},
        {"blank user name",
         [](LecternDlgNetTest& t) {
             t.SaveLogin(std::string(R"({"username":"   ","password":")") + SECRET_DIGEST + "\"}");
         },
         0, "   "},
        {"wrong digest",
         [](LecternDlgNetTest& t) {
             t.SaveLogin(R"({"username":"teacher","password":"00000000000000000000000000000000"})");
         },
         0, "teacher"},
        {"good login",
         [](LecternDlgNetTest& t) {
             t.SaveLogin(std::string(R"({"username":"teacher","date":"2026-12-01","password":")") + SECRET_DIGEST +
                         "\"}");
         },
         1, "teacher"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(UserFolder());
        c.prepare(*this);
        CLecternDlg dialog;
        EXPECT_EQ(dialog.CheckLogin(), c.expected);
        EXPECT_EQ(dialog.m_strUserName, c.userName) << "the name is kept even when the login fails";
        EXPECT_EQ(dialog.m_pYunApi != nullptr && dialog.m_pYunApi->IsLogin(), c.expected == 1);
    }
}

TEST_F(LecternDlgNetTest, ALoginReplacesTheClientWhileItsUsersKeepTheOldOne)
{
    CLecternDlg dialog;
    ASSERT_EQ(dialog.DoLogin("  teacher ", SECRET_DIGEST), 1);
    const std::shared_ptr<CTavroYunApi> first = dialog.m_pYunApi;
    ASSERT_EQ(dialog.DoLogin("teacher", SECRET_DIGEST), 1);
    EXPECT_NE(dialog.m_pYunApi, first);
    EXPECT_TRUE(first->IsLogin()) << "a worker holding the old client still has it whole";
    EXPECT_EQ(dialog.DoLogin("  ", SECRET_DIGEST), 0);
    EXPECT_EQ(dialog.DoLogin("teacher", ""), 0);
}

TEST_F(LecternDlgNetTest, EveryFailedLoginLogsItsReasonInOneLine)
{
    ASSERT_TRUE(m_stub.AddFault("authorize", "empty", {{"count", "1"}}));
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, std::string>> env;
        const char* userName;
        std::string reason; // the start of the line's text after "Login failed: "
    };
    const std::string closed = "http://127.0.0.1:9";
    const Case cases[] = {
        {"no answer", {}, "teacher", "no answer from " + m_stub.BaseUrl() + "/api/authorize"},
        {"wrong password", {}, "stranger", "the service refused it (login:--status code:401"},
        {"empty name", {}, " ", "the user name or the password is empty."},
        {"probe unreachable",
         {{"TAVRO_ONLINE_PROBE", closed}},
         "teacher",
         "the online probe of " + closed + " failed: "},
        {"no service", {{"TAVRO_CLOUD_API", ""}}, "teacher", "no cloud service address is set."},
        {"accepted", {}, "teacher", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<CScopedEnv>> env;
        for (const auto& [name, value] : c.env)
            env.push_back(std::make_unique<CScopedEnv>(name, value));
        CLogCapture logs;
        CLecternDlg dialog;
        EXPECT_EQ(dialog.DoLogin(c.userName, SECRET_DIGEST), c.reason.empty() ? 1 : 0);
        const std::string text = logs.Text();
        std::vector<std::string> failures;
        for (std::size_t at = text.find("Login failed: "); at != std::string::npos;
             at = text.find("Login failed: ", at + 1))
            failures.push_back(text.substr(at, text.find('\n', at) - at));
        if (c.reason.empty()) {
            EXPECT_TRUE(failures.empty()) << text;
            continue;
        }
        ASSERT_EQ(failures.size(), 1u) << text;
        EXPECT_EQ(failures[0].rfind("Login failed: " + c.reason, 0), 0u) << failures[0];
        EXPECT_EQ(text.find(SECRET_DIGEST), std::string::npos) << "the digest is never logged";
    }
}

TEST_F(LecternDlgNetTest, LoggingOutAlwaysShowsTheLoggedOutLook)
{
    for (bool fileThere : {true, false}) {
        SCOPED_TRACE(fileThere);
        fs::remove_all(UserFolder());
        if (fileThere)
            SaveLogin(std::string(R"({"username":"teacher","password":")") + SECRET_DIGEST + "\"}");
        else
            fs::create_directories(UserFolder());
        CLecternDlg::RegisterTemplate();
        CLecternDlg dialog;
        ASSERT_TRUE(dialog.Create(CLecternDlg::IDD));
        dialog.ShowWindow(SW_SHOW);
        dialog.m_bLogin = 1;
        dialog.DoLogin("teacher", SECRET_DIGEST);
        ASSERT_NE(dialog.m_pYunApi, nullptr);
        dialog.OnOpenLogOutBtnClick();
        EXPECT_EQ(dialog.m_bLogin, 0);
        EXPECT_EQ(dialog.m_pYunApi, nullptr);
        EXPECT_TRUE(dialog.m_btnLogin.IsWindowVisible());
        EXPECT_EQ(dialog.m_pLogoutButton, nullptr);
        EXPECT_FALSE(fs::exists(UserFolder() + "/user.dat"));
        dialog.DestroyWindow();
    }
}

TEST_F(LecternDlgNetTest, AHostileLoginReplyIsAFailedLogin)
{
    SaveLogin(std::string(R"({"username":"teacher","password":")") + SECRET_DIGEST + "\"}");
    ASSERT_TRUE(m_stub.AddFault("authorize", "deepjson"));
    CLecternDlg dialog;
    EXPECT_EQ(dialog.CheckLogin(), 0);
}

TEST_F(LecternDlgNetTest, AStalledServiceHoldsTheStartBackNoLongerThanTheLimit)
{
    SaveLogin(std::string(R"({"username":"teacher","password":")") + SECRET_DIGEST + "\"}");
    ASSERT_TRUE(m_stub.AddFault("authorize", "stall", {{"seconds", "60"}}));
    CLecternDlg dialog;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dialog.CheckLogin(), 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::seconds(8));
    m_stub.ReleaseStalls();
}

} // namespace
