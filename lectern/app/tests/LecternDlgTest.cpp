#include "lectern/app/LecternDlg.h"

#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"
#include "lectern/core/RecordingState.h"
#include "publishing/FileCipher.h"
#include "publishing/LoginPassPhrase.h"
#include "publishing/TavroYunApi.h"
#include "skin/MarkupListCtrl.h"

#include "framework/window/Menu.h"
#include "framework/window/MenuWindow.h"
#include "framework/window/MessageBox.h"
#include "framework/window/tests/GuiTestSupport.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <stdexcept>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

namespace {

// The clean-up's steps as the journal names them, in their order.
const std::vector<std::string> CLEAN_UP = {"recorders", "save", "windows", "client", "hotkeys", "logs"};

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
    bool m_saveFails = false;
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
    std::unique_ptr<ICourseListView> MakeSingleCourseList() override { return MakeCourseList(); }
    void SaveSettings() override
    {
        m_journal.push_back("save");
        if (m_saveFails)
            throw std::runtime_error("disk full");
    }
    void StopRecorders() override
    {
        m_journal.push_back("recorders");
        CLecternDlg::StopRecorders();
    }
    void DeleteOwnedWindows() override
    {
        m_journal.push_back("windows");
        CLecternDlg::DeleteOwnedWindows();
    }
    void ReleaseCloudClient() override
    {
        m_journal.push_back("client");
        CLecternDlg::ReleaseCloudClient();
    }
    void UnregisterHotKeys() override
    {
        m_journal.push_back("hotkeys");
        CLecternDlg::UnregisterHotKeys();
    }
    void DeleteOldLogs() override
    {
        m_journal.push_back("logs");
        CLecternDlg::DeleteOldLogs();
    }
    void CreateComponentControls() override
    {
        m_journal.push_back("components");
        CLecternDlg::CreateComponentControls();
    }
    int RecordPreview() override
    {
        m_journal.push_back("preview");
        return 1;
    }
    // No capture devices; the media settings dialog is answered at once.
    CaptureDeviceNames ListCaptureDevices() override { return {}; }
    INT_PTR RunMediaSettingDlg(CMediaSettingDlg&) override
    {
        m_journal.push_back("media");
        return IDCANCEL;
    }
};

// The journal's entries after the first skip ones.
std::vector<std::string> After(const std::vector<std::string>& journal, std::size_t skip)
{
    return std::vector<std::string>(journal.begin() + static_cast<std::ptrdiff_t>(skip), journal.end());
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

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
    struct Case
    {
        bool monitorStarts;
        const char* camera;
    };
    for (const Case& c : {Case{true, ""}, Case{false, ""}, Case{true, "Virtual Camera"}}) {
        SCOPED_TRACE(std::string(c.monitorStarts ? "monitor" : "no monitor") + ", camera '" + c.camera + "'");
        m_answerer->m_asked.clear();
        g_VideoDev = c.camera;
        CTestLecternDlg dialog;
        dialog.m_monitorStarts = c.monitorStarts;
        Open(dialog);
        EXPECT_EQ(dialog.m_bInitDone, 1);
        const std::vector<std::string> init = {"update",         c.monitorStarts ? "device" : "device failed",
                                               "single.empty",   "single.take",
                                               "single.rebuild", "multi.empty",
                                               "multi.take",     "multi.rebuild"};
        // The component controls wait for the posted after-init step, which
        // runs once the window is shown; the preview needs the recorder.
        EXPECT_EQ(dialog.m_journal, init);
        dialog.SendMessage(WM_AFTER_INIT, 0, 0);
        dialog.SendMessage(WM_AFTER_INIT, 0, 0);
        // Without devices the media settings follow.
        const std::vector<std::string> afterInit = *c.camera == '\0'
                                                       ? std::vector<std::string>{"components", "media"}
                                                       : std::vector<std::string>{"components", "preview", "media"};
        EXPECT_EQ(After(dialog.m_journal, init.size()), afterInit);
        // The recorder control is not registered here: the window opens all the same.
        EXPECT_FALSE(dialog.m_recorder.IsCreated());
        EXPECT_EQ(dialog.m_recorder.StartPreview(), -1);
        EXPECT_EQ(dialog.m_recorder.GetLastErrorText(), CTapedeckctrl1::NOT_AVAILABLE);
        CRect window;
        dialog.GetWindowRect(&window);
        EXPECT_EQ(window.Width(), CLecternDlg::WIDTH);
        EXPECT_EQ(window.Height(), CLecternDlg::HEIGHT);
        if (*c.camera == '\0')
            EXPECT_THAT(m_answerer->m_asked, ElementsAre("提示|未设置视频设备"));
        else
            EXPECT_TRUE(m_answerer->m_asked.empty());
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
        {"empty queues, yes", false, IDOK, "退出|是否退出铭学？", CLEAN_UP, true},
        {"empty queues, no", false, IDCANCEL, "退出|是否退出铭学？", {}, false},
        {"queued, yes", true, IDOK, "提示|现在有课程发布，是否要继续退出铭学？",
         Joined({"multi.logout", "single.logout"}, CLEAN_UP), true},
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

namespace {

TEST_F(LecternDlgTest, TheCleanUpRunsItsStepsInOrderOnceAndPastAFailingStep)
{
    CTestLecternDlg dialog;
    Open(dialog);
    auto worker = std::make_shared<CTavroYunApi>("http://127.0.0.1:9/api", CLecternDlg::SITE_CODE, "teacher", "x");
    dialog.m_pYunApi = worker;
    const std::weak_ptr<CTavroYunApi> client = worker;
    worker.reset();
    dialog.m_saveFails = true;
    const std::size_t initSteps = dialog.m_journal.size();

    EXPECT_EQ(dialog.ClearUpAll(), 0);
    EXPECT_EQ(After(dialog.m_journal, initSteps), CLEAN_UP) << "a failed save stops nothing after it";
    EXPECT_EQ(dialog.m_pTitleBar, nullptr);
    EXPECT_EQ(dialog.m_pLogoutButton, nullptr);
    EXPECT_EQ(dialog.m_pUserNameText, nullptr);
    EXPECT_EQ(dialog.m_pListTitle, nullptr);
    EXPECT_TRUE(client.expired()) << "nobody else held the client";

    // The close path may reach it again: nothing runs twice.
    EXPECT_EQ(dialog.ClearUpAll(), 0);
    EXPECT_EQ(After(dialog.m_journal, initSteps), CLEAN_UP);
    dialog.DestroyWindow();
}

TEST_F(LecternDlgTest, TheDeviceAreaControlsTheWhiteFaceAndTheBackgroundCopy)
{
    CTestLecternDlg dialog;
    Open(dialog);
    struct Control
    {
        UINT id;
        CRect rect;
        bool visible;
    };
    // The combos' selection fields are 23 pixels high, with their frames 29.
    for (const Control& c : {Control{CLecternDlg::IDC_VIDEO_COMBO, CRect(107, 569, 519, 598), true},
                             Control{CLecternDlg::IDC_METER, CRect(58, 650, 518, 670), true},
                             Control{CLecternDlg::IDC_AUDIO_COMBO, CRect(107, 609, 519, 638), true},
                             Control{CLecternDlg::IDC_TEST_BUTTON, CRect(), false}}) {
        SCOPED_TRACE(c.id);
        CWnd* control = dialog.GetDlgItem(c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->IsWindowVisible() != FALSE, c.visible);
        if (!c.rect.IsRectEmpty()) {
            CRect rect;
            control->GetWindowRect(&rect);
            dialog.ScreenToClient(&rect);
            EXPECT_EQ(rect, c.rect);
        }
    }
    int lower = -1;
    int upper = -1;
    dialog.m_meter.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, CLecternDlg::METER_RANGE);
    for (CSkinComboBox* combo : {&dialog.m_comboVideo, &dialog.m_comboAudio}) {
        EXPECT_EQ(combo->GetStyle() & (CBS_SORT | CBS_HASSTRINGS | CBS_OWNERDRAWVARIABLE | CBS_DROPDOWN),
                  DWORD(CBS_SORT | CBS_HASSTRINGS | CBS_OWNERDRAWVARIABLE | CBS_DROPDOWN));
        EXPECT_EQ(combo->m_parentBackgroundDC, &dialog.m_backDC);
    }

    // The dialog's own colour message: black on white with the white brush;
    // other kinds keep the defaults.
    CDC probe;
    CBitmap probeBitmap;
    ASSERT_TRUE(probe.CreateCompatibleDC(nullptr) && probeBitmap.CreateBitmap(4, 4));
    probe.SelectObject(&probeBitmap);
    const auto* brush = reinterpret_cast<const CBrush*>(
        dialog.SendMessage(WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(&probe), reinterpret_cast<LPARAM>(dialog.m_hWnd)));
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->Colour(), RGB(255, 255, 255));
    EXPECT_EQ(probe.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(probe.GetBkColor(), RGB(255, 255, 255));

    // Something paints over the copy; the next paint of the window fills it
    // again with the choosers' background colour.
    ASSERT_EQ(dialog.m_backBitmap.Width(), CLecternDlg::WIDTH);
    ASSERT_EQ(dialog.m_backBitmap.Height(), CLecternDlg::HEIGHT);
    dialog.m_backDC.FillSolidRect(0, 0, CLecternDlg::WIDTH, CLecternDlg::HEIGHT, RGB(1, 2, 3));
    dialog.Invalidate();
    dialog.UpdateWindow();
    for (const CPoint& point : {CPoint(0, 0), CPoint(300, 600), CPoint(899, 699)})
        EXPECT_EQ(dialog.m_backDC.GetPixel(point.x, point.y), CLecternDlg::BACK_COPY_COLOUR) << point.x;
    EXPECT_EQ(GetRValue(CLecternDlg::BACK_COPY_COLOUR), 234);
    EXPECT_EQ(GetGValue(CLecternDlg::BACK_COPY_COLOUR), 241);
    EXPECT_EQ(GetBValue(CLecternDlg::BACK_COPY_COLOUR), 249);
    // The face under the device area is white.
    const QImage face = dialog.RenderWindow().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(face.pixel(300, 540), qRgb(255, 255, 255));
    dialog.DestroyWindow();
}

TEST_F(LecternDlgTest, TheSettingsButtonOpensItsMenuUnderItselfAndTheMenuReachesItsCommands)
{
    CTestLecternDlg dialog;
    Open(dialog);
    const auto window = [](int level) {
        return dynamic_cast<CMenuWindow*>(CWnd::FromHandle(CMenu::TrackingWindow(level)));
    };
    const auto point = [](CMenuWindow& at, int index) {
        const CRect item = at.ItemRect(index);
        return ScreenPoint(at, item.left + 30, item.top + item.Height() / 2);
    };
    // Far enough left that the menu fits the test screen as it is placed.
    dialog.MoveWindow(-600, 0, CLecternDlg::WIDTH, CLecternDlg::HEIGHT);
    CRect button;
    dialog.m_btnSetting.GetWindowRect(&button);
    CRect shown;
    QTimer::singleShot(20, [&] {
        CMenuWindow* top = window(0);
        ASSERT_NE(top, nullptr) << "the menu is open";
        top->GetWindowRect(&shown);
        // 更多设置 opens the sub-menu; its one entry flips the lists.
        MouseMove(*top, point(*top, 3));
        CMenuWindow* more = window(1);
        ASSERT_NE(more, nullptr) << "更多设置 opens its sub-menu";
        MouseMove(*more, point(*more, 0));
        MousePress(*more, point(*more, 0));
        MouseRelease(*more, point(*more, 0));
    });
    dialog.SendMessage(WM_OPEN_SETTING_BTN, 0, 0);
    PumpFor(30);
    EXPECT_EQ(shown.TopLeft(), CPoint(button.left, button.bottom)) << "at the button's lower-left corner";
    EXPECT_EQ(CMenu::TrackingWindow(0), nullptr) << "the menu is gone after the choice";
    EXPECT_EQ(g_Style, 1) << "录制多章节 reached the window";
    EXPECT_FALSE(dialog.m_single->Visible());

    // Escape closes it without a command.
    QTimer::singleShot(20, [&] {
        ASSERT_NE(window(0), nullptr);
        QTest::keyClick(window(0)->GetWidget(), Qt::Key_Escape);
    });
    dialog.SendMessage(WM_OPEN_SETTING_BTN, 0, 0);
    PumpFor(30);
    EXPECT_EQ(CMenu::TrackingWindow(0), nullptr);
    EXPECT_EQ(g_Style, 1);
    dialog.DestroyWindow();
}

TEST_F(LecternDlgTest, LoggingOutWithQueuedUploadsAsksAndLogsBothListsOut)
{
    struct Case
    {
        const char* name;
        bool queued;
        int answer;
        std::vector<std::string> asked;
        std::vector<std::string> journal;
        bool loggedOut;
        bool fileStuck = false; // the saved login cannot be deleted
    };
    const Case cases[] = {
        {"empty queues", false, IDOK, {}, {}, true},
        {"queued, yes", true, IDOK, {"提示|现在有课程发布，是否要继续注销？"}, {"multi.logout", "single.logout"}, true},
        {"queued, no", true, IDCANCEL, {"提示|现在有课程发布，是否要继续注销？"}, {}, false},
        {"saved login stuck", false, IDOK, {"提示|无法删除保存的登录信息，下次启动时仍会自动登录"}, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestLecternDlg dialog;
        dialog.m_queued = c.queued;
        Open(dialog);
        // A login as the login dialog leaves it, with its saved file.
        const std::string userFile = dialog.UserFolder() + "/user.dat";
        fs::create_directories(dialog.UserFolder());
        ASSERT_EQ(FileCipher().EncryptTextToFile(userFile, R"({"username":"teacher","password":"x"})",
                                                 CLoginPassPhrase::Build()),
                  1);
        dialog.SetLoginDialog([](CLecternDlg& owner) {
            owner.m_strUserName = "teacher";
            return INT_PTR(IDOK);
        });
        ASSERT_EQ(dialog.OnOpenLoginBtnClick(), 0);
        dialog.m_pYunApi =
            std::make_shared<CTavroYunApi>("http://127.0.0.1:9/api", CLecternDlg::SITE_CODE, "teacher", "x");
        if (c.fileStuck) {
            // A folder in its place cannot be unlinked, not even by root.
            fs::remove(userFile);
            fs::create_directories(userFile + "/held");
        }
        const std::size_t before = dialog.m_journal.size();
        m_answerer->m_asked.clear();
        m_answerer->m_answers = {c.answer};

        dialog.SendMessage(WM_OPEN_LOGOUT_BTN, 0, 0);
        EXPECT_EQ(m_answerer->m_asked, c.asked);
        EXPECT_EQ(After(dialog.m_journal, before), c.journal);
        EXPECT_EQ(dialog.m_bLogin, c.loggedOut ? 0 : 1);
        EXPECT_EQ(fs::exists(userFile), !c.loggedOut || c.fileStuck);
        EXPECT_EQ(dialog.m_pYunApi == nullptr, c.loggedOut);
        EXPECT_EQ(dialog.m_btnLogin.IsWindowVisible() != FALSE, c.loggedOut);
        EXPECT_EQ(dialog.m_pLogoutButton == nullptr, c.loggedOut);
        EXPECT_EQ(dialog.m_pUserNameText->IsWindowVisible() == FALSE, c.loggedOut);
        fs::remove_all(dialog.UserFolder());
        dialog.DestroyWindow();
    }
}

TEST_F(LecternDlgTest, ANewCourseGoesFirstIntoTheLibraryOfTheCurrentStyleAndItsList)
{
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        g_Style = style;
        g_SingCourseList.clear();
        g_MultiCourseList.clear();
        CTestLecternDlg dialog;
        Open(dialog);
        CourseList& library = style == 1 ? g_MultiCourseList : g_SingCourseList;
        const CourseList& other = style == 1 ? g_SingCourseList : g_MultiCourseList;
        const std::string list = style == 1 ? "multi" : "single";
        for (const char* name : {"Older", "Newer"}) {
            auto course = std::make_unique<CourseInfo>();
            course->Name = name;
            const std::size_t before = dialog.m_journal.size();
            dialog.AddCourse(std::move(course));
            EXPECT_EQ(After(dialog.m_journal, before), (std::vector<std::string>{list + ".take", list + ".rebuild"}));
        }
        ASSERT_EQ(library.size(), 2u);
        EXPECT_EQ(library[0]->Name, "Newer");
        EXPECT_EQ(library[1]->Name, "Older");
        EXPECT_TRUE(other.empty());

        const std::size_t before = dialog.m_journal.size();
        dialog.UpdateList();
        EXPECT_EQ(After(dialog.m_journal, before),
                  (std::vector<std::string>{"single.empty", "single.rebuild", "multi.empty", "multi.rebuild"}));
        dialog.DestroyWindow();
    }
    g_SingCourseList.clear();
    g_MultiCourseList.clear();
}

// The countdown ends but the screen cannot be recorded (no X server here):
// the box, only the chapter folder deleted, the bar closed, the window
// restored, nothing saved.
TEST_F(LecternDlgTest, AFailedStartDeletesTheChapterClosesTheBarAndRestoresTheWindow)
{
    g_SavePath = m_tree.PathOf("save") + "/";
    g_SingCourseDir = g_SavePath + "单章节/课程";
    g_SingChapterDir = g_SingCourseDir + "/001";
    g_SingChapterName = "第一讲";
    fs::create_directories(g_SingChapterDir + "/Flarebox/Data");
    CTestLecternDlg dialog;
    Open(dialog);
    m_answerer->m_asked.clear();
    g_state = RS_COUNTDOWN;
    dialog.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(dialog.IsIconic());
    EXPECT_NE(dialog.m_pDockDlg, nullptr) << "the minimise in the countdown makes the bar";
    const std::size_t before = dialog.m_journal.size();
    dialog.SendMessage(WM_START_RECORD, 0, 0);
    EXPECT_THAT(m_answerer->m_asked, ElementsAre("出错|无法开始录课，请稍后重试"));
    EXPECT_FALSE(fs::exists(g_SingChapterDir));
    EXPECT_TRUE(fs::is_directory(g_SingCourseDir));
    EXPECT_EQ(g_state, RS_IDLE);
    EXPECT_FALSE(dialog.IsIconic());
    EXPECT_EQ(dialog.m_pDockDlg, nullptr);
    EXPECT_EQ(dialog.m_bRecording, 0);
    EXPECT_EQ(After(dialog.m_journal, before), std::vector<std::string>{}) << "nothing saved";
    dialog.DestroyWindow();
    g_state = RS_IDLE;
    ResetSettings();
}

} // namespace
