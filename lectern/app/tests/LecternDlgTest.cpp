#include "lectern/app/LecternDlg.h"

#include "lectern/controls/MarkupListCtrl.h"
#include "lectern/core/LecternGlobals.h"

#include "framework/window/MessageBox.h"
#include "framework/window/tests/GuiTestSupport.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Answers the program's boxes from a script (IDOK when the script is used
// up) and keeps what they asked.
class CScriptedAnswerer final : public IMessageBoxAnswerer
{
public:
    int Answer(const MessageBoxQuestion& question) override
    {
        m_asked.push_back(question.caption + "|" + question.text);
        if (m_answers.empty())
            return IDOK;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    std::vector<std::string> m_asked;
    std::deque<int> m_answers;
};

// A course list that writes what is done to it into a shared journal.
class CFakeList final : public ICourseListView
{
public:
    CFakeList(std::string name, std::vector<std::string>& journal, bool queued)
        : m_name(std::move(name)), m_journal(journal), m_queued(queued)
    {
    }
    CWnd* Window() override { return &m_list; }
    void TakeLibrary() override { m_journal.push_back(m_name + ".take"); }
    void Rebuild() override { m_journal.push_back(m_name + ".rebuild"); }
    void Empty() override { m_journal.push_back(m_name + ".empty"); }
    bool IsUploadQueueEmpty() const override { return !m_queued; }
    void LogOut() override
    {
        m_journal.push_back(m_name + ".logout");
        m_queued = false;
    }
    bool Visible() { return m_list.GetSafeHwnd() != nullptr && m_list.IsWindowVisible(); }

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
    bool m_queued;
    CMarkupListCtrl m_list;
};

// The main window with its start-up services replaced by fakes that write
// into the journal.
class CTestLecternDlg final : public CLecternDlg
{
public:
    int CheckForUpdate() override
    {
        m_journal.push_back("update");
        return m_forcedUpdate;
    }
    std::vector<std::string> m_journal;
    int m_forcedUpdate = 0;
    bool m_monitorStarts = true;
    bool m_queued = false;
    CFakeList* m_single = nullptr;
    CFakeList* m_multi = nullptr;

protected:
    bool StartDeviceMonitor() override
    {
        m_journal.push_back(m_monitorStarts ? "device" : "device failed");
        return m_monitorStarts;
    }
    std::unique_ptr<ICourseListView> MakeCourseList() override
    {
        auto list = std::make_unique<CFakeList>(m_single == nullptr ? "single" : "multi", m_journal, m_queued);
        (m_single == nullptr ? m_single : m_multi) = list.get();
        return list;
    }
    void SaveSettings() override { m_journal.push_back("save"); }
};

class LecternDlgTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        CLecternDlg::RegisterTemplate();
        m_previous = SetMessageBoxAnswerer(m_answerer);
        g_Style = 0;
        g_VideoDev.clear();
        g_AudioDev.clear();
    }
    void TearDown() override
    {
        SetMessageBoxAnswerer(m_previous);
        g_Style = 0;
        CGuiTest::TearDown();
    }

    // Creates the window as the modal loop would, without running the loop.
    void Open(CTestLecternDlg& dialog)
    {
        ASSERT_TRUE(dialog.Create(CLecternDlg::IDD));
        dialog.ShowWindow(SW_SHOW);
    }

    CTempTree m_tree;
    CScopedEnv m_data{"XDG_DATA_HOME", m_tree.PathOf("")};
    // No X server: the window's hotkeys must not take F9 and F10 from the
    // keyboard tests that share the test server.
    CScopedEnv m_display{"DISPLAY"};
    bool m_displayUnset = ::unsetenv("DISPLAY") == 0;
    CScopedEnv m_noCloud{"TAVRO_CLOUD_API", ""};
    CScopedEnv m_noUpdate{"TAVRO_UPDATE_SITE", ""};
    std::shared_ptr<CScriptedAnswerer> m_answerer = std::make_shared<CScriptedAnswerer>();
    std::shared_ptr<IMessageBoxAnswerer> m_previous;
};

TEST(LecternDlgPlacementTest, CentresAndRaisesBySevenWhenThereIsRoom)
{
    struct Case
    {
        int screenHeight;
        int expectedY;
    };
    // The spare height is screen - caption (22) - 700; its half is y before the raise.
    for (const Case& c : {Case{700, 0}, Case{722, 0}, Case{732, 5}, Case{736, 7}, Case{738, 1}, Case{762, 13}}) {
        const POINT place = CLecternDlg::PlaceMainWindow(1280, c.screenHeight, 22);
        EXPECT_EQ(place.x, 190) << c.screenHeight;
        EXPECT_EQ(place.y, c.expectedY) << c.screenHeight;
    }
    EXPECT_EQ(CLecternDlg::PlaceMainWindow(800, 600, 22).y, 0);
    EXPECT_EQ(CLecternDlg::PlaceMainWindow(800, 600, 22).x, -50);
}

TEST_F(LecternDlgTest, AForcedUpdateEndsTheDialogBeforeItIsSizedOrShown)
{
    CTestLecternDlg dialog;
    dialog.m_forcedUpdate = 1;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_THAT(dialog.m_journal, ElementsAre("update")) << "nothing after the update step, no clean-up";
    EXPECT_TRUE(m_answerer->m_asked.empty());
    EXPECT_EQ(dialog.m_bInitDone, 0);
}

TEST_F(LecternDlgTest, StartsInOrderAndOpensWithoutDeviceNoticesOrTheRecorderControl)
{
    for (bool monitorStarts : {true, false}) {
        SCOPED_TRACE(monitorStarts);
        m_answerer->m_asked.clear();
        CTestLecternDlg dialog;
        dialog.m_monitorStarts = monitorStarts;
        Open(dialog);
        EXPECT_EQ(dialog.m_bInitDone, 1);
        EXPECT_EQ(dialog.m_journal, (std::vector<std::string>{"update", monitorStarts ? "device" : "device failed",
                                                              "single.empty", "single.take", "single.rebuild",
                                                              "multi.empty", "multi.take", "multi.rebuild"}));
        // The recorder control is not registered here: the window opens all the same.
        EXPECT_FALSE(dialog.m_recorder.IsCreated());
        EXPECT_EQ(dialog.m_recorder.StartPreview(), -1);
        EXPECT_EQ(dialog.m_recorder.GetLastErrorText(), CTapedeckctrl1::NOT_AVAILABLE);
        CRect window;
        dialog.GetWindowRect(&window);
        EXPECT_EQ(window.Width(), CLecternDlg::WIDTH);
        EXPECT_EQ(window.Height(), CLecternDlg::HEIGHT);
        EXPECT_THAT(m_answerer->m_asked, ElementsAre("提示|未设置视频设备"));
        EXPECT_TRUE(dialog.m_single->Visible());
        EXPECT_FALSE(dialog.m_multi->Visible());
        dialog.DestroyWindow();
    }
}

TEST_F(LecternDlgTest, CloseAsksAndLogsTheListsOutOnlyWhenUploadsAreQueued)
{
    struct Case
    {
        const char* name;
        bool queued;
        int answer;
        std::string question;
        std::vector<std::string> afterInit;
        bool closes;
    };
    const Case cases[] = {
        {"empty queues, yes", false, IDOK, "退出|是否退出铭学？", {"save"}, true},
        {"empty queues, no", false, IDCANCEL, "退出|是否退出铭学？", {}, false},
        {"queued, yes",
         true,
         IDOK,
         "提示|现在有课程发布，是否要继续退出铭学？",
         {"multi.logout", "single.logout", "save"},
         true},
        {"queued, no", true, IDCANCEL, "提示|现在有课程发布，是否要继续退出铭学？", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestLecternDlg dialog;
        dialog.m_queued = c.queued;
        Open(dialog);
        const std::size_t initSteps = dialog.m_journal.size();
        m_answerer->m_asked.clear();
        m_answerer->m_answers = {c.answer};
        dialog.SendMessage(WM_CLOSE, 0, 0);
        EXPECT_THAT(m_answerer->m_asked, ElementsAre(c.question));
        EXPECT_EQ(std::vector<std::string>(dialog.m_journal.begin() + initSteps, dialog.m_journal.end()), c.afterInit);
        EXPECT_EQ(dialog.IsWindowVisible() == FALSE, c.closes);
        EXPECT_EQ(dialog.m_pTitleBar == nullptr, c.closes) << "the owned windows go at the clean-up";
        dialog.DestroyWindow();
    }
}

TEST_F(LecternDlgTest, TheSettingsMenuFlipsTheListsAndReachesTheCloseQuestion)
{
    CTestLecternDlg dialog;
    Open(dialog);
    CFakeList& single = *dialog.m_single;
    CFakeList& multi = *dialog.m_multi;
    const std::size_t initSteps = dialog.m_journal.size();

    dialog.SendMessage(WM_COMMAND, CLecternDlg::ID_MENU_MULTI_CHAPTER, 0);
    EXPECT_EQ(g_Style, 1);
    EXPECT_FALSE(single.Visible());
    EXPECT_TRUE(multi.Visible());
    EXPECT_EQ(std::vector<std::string>(dialog.m_journal.begin() + initSteps, dialog.m_journal.end()),
              (std::vector<std::string>{"single.take", "multi.take", "multi.empty", "multi.rebuild"}));

    dialog.SendMessage(WM_COMMAND, CLecternDlg::ID_MENU_MULTI_CHAPTER, 0);
    EXPECT_EQ(g_Style, 0);
    EXPECT_TRUE(single.Visible());
    EXPECT_FALSE(multi.Visible());

    const std::vector<std::string> before = dialog.m_journal;
    m_answerer->m_asked.clear();
    dialog.SendMessage(WM_COMMAND, CLecternDlg::ID_MENU_NOTHING, 0);
    EXPECT_EQ(dialog.m_journal, before);
    EXPECT_TRUE(m_answerer->m_asked.empty());

    m_answerer->m_answers = {IDCANCEL};
    dialog.SendMessage(WM_COMMAND, CLecternDlg::ID_MENU_EXIT, 0);
    EXPECT_THAT(m_answerer->m_asked, ElementsAre("退出|是否退出铭学？"));
    EXPECT_EQ(dialog.m_journal, before) << "a cancelled exit changes nothing";
    dialog.DestroyWindow();
}

TEST_F(LecternDlgTest, EnterAndEscapeNeverClose)
{
    CTestLecternDlg dialog;
    Open(dialog);
    dialog.ShowWindow(SW_SHOW);
    m_answerer->m_asked.clear();
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
        MSG message{};
        message.hwnd = dialog.GetSafeHwnd();
        message.message = WM_KEYDOWN;
        message.wParam = key;
        EXPECT_TRUE(dialog.PreTranslateMessage(&message)) << key;
    }
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_TRUE(m_answerer->m_asked.empty());
    dialog.DestroyWindow();
}

TEST_F(LecternDlgTest, TheTitleBarShowsTheLoginStateWithTheNameAsItIs)
{
    CTestLecternDlg dialog;
    Open(dialog);
    ASSERT_NE(dialog.m_pTitleBar, nullptr);
    EXPECT_NE(dialog.m_pTitleBar->GetMarkupElement(), nullptr) << "the title bar's markup parses";
    EXPECT_TRUE(dialog.m_btnLogin.IsWindowVisible());
    EXPECT_TRUE(dialog.m_btnRegister.IsWindowVisible());
    ASSERT_NE(dialog.m_pLogoutButton, nullptr);
    EXPECT_FALSE(dialog.m_pLogoutButton->IsWindowVisible());
    EXPECT_EQ(dialog.m_pLogoutButton->GetText(), "注销");

    // No login dialog yet: nothing changes.
    EXPECT_EQ(dialog.OnOpenLoginBtnClick(), -1);
    EXPECT_EQ(dialog.m_bLogin, 0);

    const std::string name = "O'Brien <&> 老师";
    dialog.SetLoginDialog([&](CLecternDlg& owner) {
        owner.m_strUserName = name;
        return INT_PTR(IDOK);
    });
    dialog.m_pLogoutButton.reset();
    EXPECT_EQ(dialog.OnOpenLoginBtnClick(), 0);
    EXPECT_EQ(dialog.m_bLogin, 1);
    EXPECT_FALSE(dialog.m_btnLogin.IsWindowVisible());
    EXPECT_FALSE(dialog.m_btnRegister.IsWindowVisible());
    ASSERT_NE(dialog.m_pLogoutButton, nullptr) << "a new logout button after a logout";
    EXPECT_TRUE(dialog.m_pLogoutButton->IsWindowVisible());
    ASSERT_NE(dialog.m_pUserNameText, nullptr);
    EXPECT_TRUE(dialog.m_pUserNameText->IsWindowVisible());
    CMarkupElement* shown = dialog.m_pUserNameText->GetMarkupElement();
    ASSERT_NE(shown, nullptr) << "the name must not break the markup";

    dialog.OnOpenLogOutBtnClick();
    EXPECT_EQ(dialog.m_bLogin, 0);
    EXPECT_TRUE(dialog.m_btnLogin.IsWindowVisible());
    EXPECT_TRUE(dialog.m_btnRegister.IsWindowVisible());
    EXPECT_FALSE(dialog.m_pUserNameText->IsWindowVisible());
    EXPECT_EQ(dialog.m_pLogoutButton, nullptr);
    dialog.DestroyWindow();
}

} // namespace
