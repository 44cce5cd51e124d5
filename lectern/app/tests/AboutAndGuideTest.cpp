// The about box, the first-run guide with its cover and the main window's
// first-run step, on the offscreen platform.
#include "lectern/app/AboutDlg.h"
#include "lectern/app/GuideDlg.h"
#include "lectern/app/LecternDlg.h"
#include "lectern/app/ShadowDlg.h"

#include "lectern/core/LecternGlobals.h"

#include "framework/window/Clipboard.h"
#include "framework/window/MessageBox.h"
#include "framework/window/tests/GuiTestSupport.h"

#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

class CRecordingAnswerer : public IMessageBoxAnswerer
{
public:
    int Answer(const MessageBoxQuestion& question) override
    {
        m_questions.push_back(question);
        return IDOK;
    }
    std::vector<MessageBoxQuestion> m_questions;
};

// An about box whose test acts once it is up, inside its modal loop.
class CScriptedAbout : public CAboutDlg
{
public:
    using Script = std::function<void(CScriptedAbout&)>;
    explicit CScriptedAbout(Script script) : m_script(std::move(script)) {}
    BOOL OnInitDialog() override
    {
        const BOOL result = CAboutDlg::OnInitDialog();
        QTimer::singleShot(0, [this] { m_script(*this); });
        return result;
    }

private:
    Script m_script;
};

void Click(CWnd& dialog, CWnd& control)
{
    CRect rect;
    control.GetWindowRect(&rect);
    const QPoint point(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
    MouseMove(dialog, point);
    MousePress(dialog, point);
    MouseRelease(dialog, point);
}

// The visible top-level window of a class, or null.
template <typename T>
T* ShownWindow()
{
    for (HWND hwnd : TopLevelWindows()) {
        auto* window = dynamic_cast<T*>(CWnd::FromHandle(hwnd));
        if (window != nullptr && window->IsWindowVisible())
            return window;
    }
    return nullptr;
}

std::optional<std::string> ClipboardText()
{
    if (!OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<std::string> text = GetClipboardText();
    CloseClipboard();
    return text;
}

void PutOnClipboard(const std::string& text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardText(text);
    CloseClipboard();
}

class AboutAndGuideTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        m_previousExeDir = g_ExeDir;
        g_ExeDir = TAVRO_BIN_DIR;
        m_previous = SetMessageBoxAnswerer(m_answerer);
    }
    void TearDown() override
    {
        SetMessageBoxAnswerer(m_previous);
        g_ExeDir = m_previousExeDir;
        CGuiTest::TearDown();
    }

    CTempTree m_tree;
    CScopedEnv m_contact{"TAVRO_FEEDBACK_CONTACT", "27182818"};
    CScopedEnv m_maker{"TAVRO_MAKER_NAME", "示例 & 工作室"};
    std::shared_ptr<CRecordingAnswerer> m_answerer = std::make_shared<CRecordingAnswerer>();
    std::shared_ptr<IMessageBoxAnswerer> m_previous;
    std::string m_previousExeDir;
};

TEST_F(AboutAndGuideTest, TheAboutBoxIsCentredAndItsButtonCopiesTheContact)
{
    PutOnClipboard("before");
    CRect window;
    std::string buttonText;
    CScriptedAbout about([&](CScriptedAbout& d) {
        d.GetWindowRect(&window);
        buttonText = d.GetContactButton()->GetText();
        Click(d, *d.GetContactButton());
        ASSERT_TRUE(PumpUntil([&] { return !m_answerer->m_questions.empty(); }));
        Click(d, *d.GetOKButton());
    });
    EXPECT_EQ(about.DoModal(), IDCANCEL);

    const CPoint expected =
        CAboutDlg::Placement(CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)), 22);
    EXPECT_EQ(window.TopLeft(), expected);
    EXPECT_EQ(window.Width(), 480);
    EXPECT_EQ(window.Height(), 289);
    // x = (sw - 480) / 2; y = (sh - 22 - 289) / 2, not above 0, 7 higher when there is room.
    EXPECT_EQ(CAboutDlg::Placement(CSize(1920, 1080), 22), CPoint(720, 377));
    EXPECT_EQ(CAboutDlg::Placement(CSize(480, 324), 22), CPoint(0, 6));
    EXPECT_EQ(CAboutDlg::Placement(CSize(480, 300), 22), CPoint(0, 0));

    EXPECT_EQ(buttonText, "27182818");
    EXPECT_EQ(ClipboardText(), "27182818");
    ASSERT_EQ(m_answerer->m_questions.size(), 1u);
    EXPECT_EQ(m_answerer->m_questions[0].caption, "铭学");
    EXPECT_EQ(m_answerer->m_questions[0].text, "QQ群复制成功");
    EXPECT_EQ(m_answerer->m_questions[0].icon, 0);
}

TEST_F(AboutAndGuideTest, AClipboardHeldByAnotherWindowIsReportedAndLeftAlone)
{
    PutOnClipboard("before");
    CWnd holder;
    ASSERT_TRUE(holder.CreateEx(0, "holder", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    ASSERT_TRUE(OpenClipboard(holder.GetSafeHwnd()));
    CScriptedAbout about([&](CScriptedAbout& d) {
        Click(d, *d.GetContactButton());
        ASSERT_TRUE(PumpUntil([&] { return !m_answerer->m_questions.empty(); }));
        Click(d, d.GetCloseButton());
    });
    EXPECT_EQ(about.DoModal(), IDCANCEL);
    CloseClipboard();
    holder.DestroyWindow();

    ASSERT_EQ(m_answerer->m_questions.size(), 1u);
    EXPECT_EQ(m_answerer->m_questions[0].caption, "出错");
    EXPECT_EQ(m_answerer->m_questions[0].text, "无法打开剪贴板");
    EXPECT_EQ(m_answerer->m_questions[0].icon, 1);
    EXPECT_EQ(ClipboardText(), "before");
}

// Runs the cover over a window of its own; the script gets the guide once it is up.
void RunGuide(const std::function<void(CGuideDlg&)>& script)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "owner", WS_POPUP | WS_VISIBLE, CRect(50, 40, 950, 740), nullptr, 0));
    CShadowDlg cover(&owner);
    bool ran = false;
    std::function<void()> look;
    look = [&] {
        if (CGuideDlg* guide = ShownWindow<CGuideDlg>()) {
            ran = true;
            script(*guide);
            return;
        }
        QTimer::singleShot(10, look);
    };
    QTimer::singleShot(0, look);
    cover.DoModal();
    EXPECT_TRUE(ran) << "no guide came up";
    owner.DestroyWindow();
}

TEST_F(AboutAndGuideTest, TheGuideStandsCentredOverTheCoverAndClosingItClosesTheCover)
{
    struct Case
    {
        const char* name;
        bool byEnter;
    };
    for (const Case& c : {Case{"the cross", false}, Case{"the enter button", true}}) {
        SCOPED_TRACE(c.name);
        CRect guideRect;
        CRect coverRect;
        bool enterShownAtFirst = true;
        RunGuide([&](CGuideDlg& guide) {
            guide.GetWindowRect(&guideRect);
            guide.GetOwner()->GetWindowRect(&coverRect);
            enterShownAtFirst = guide.GetEnterButton()->IsWindowVisible();
            if (!c.byEnter) {
                Click(guide, *guide.GetCloseButton());
                return;
            }
            guide.PostMessage(CGuideDlg::WM_GO_TO_PAGE, CGuideDlg::PAGE_COUNT - 1, 0);
            ASSERT_TRUE(PumpUntil([&] { return guide.GetEnterButton()->IsWindowVisible(); }));
            Click(guide, *guide.GetEnterButton());
        });
        EXPECT_EQ(coverRect, CRect(50, 40, 950, 740));
        EXPECT_EQ(guideRect, CRect(100, 142, 900, 638));
        EXPECT_FALSE(enterShownAtFirst);
        EXPECT_EQ(ShownWindow<CShadowDlg>(), nullptr);
    }
}

TEST_F(AboutAndGuideTest, AMissingPagePictureLeavesThatPageBlankAndTheSlidesGoOn)
{
    // The program folder's pictures, all but the second page.
    const std::string exe = m_tree.PathOf("exe");
    fs::create_directories(exe + "/images");
    for (const fs::directory_entry& entry : fs::directory_iterator(std::string(TAVRO_BIN_DIR) + "/images")) {
        if (entry.is_regular_file() && entry.path().filename() != "nav_2.png")
            fs::copy_file(entry.path(), exe + "/images/" + entry.path().filename().string());
    }
    g_ExeDir = exe;
    QImage third(QString::fromStdString(exe + "/images/nav_3.png"));
    ASSERT_FALSE(third.isNull());
    QRgb onBlank = 0;
    QRgb onThird = 0;
    int pageAfterBlank = -1;
    RunGuide([&](CGuideDlg& guide) {
        guide.PostMessage(CGuideDlg::WM_GO_TO_PAGE, 1, 0);
        ASSERT_TRUE(
            PumpUntil([&] { return guide.Slider().CurrentPage() == 1 && !guide.Slider().IsSlideTimerRunning(); }));
        guide.UpdateWindow();
        onBlank = guide.RenderWindow().pixel(400, 200);
        // The page timer moves on from the blank page by itself.
        ASSERT_TRUE(
            PumpUntil([&] { return guide.Slider().CurrentPage() == 2 && !guide.Slider().IsSlideTimerRunning(); },
                      CGuideSlider::PAGE_DELAY_MS + 2000));
        pageAfterBlank = guide.Slider().CurrentPage();
        guide.UpdateWindow();
        onThird = guide.RenderWindow().pixel(400, 200);
        Click(guide, *guide.GetCloseButton());
    });
    EXPECT_EQ(onBlank & 0xFFFFFF, 0xF0F0F0u);
    EXPECT_EQ(pageAfterBlank, 2);
    EXPECT_EQ(onThird, third.pixel(400, 200));
}

// The main window with its slow start-up services left out; it notes when the
// first-run guide comes and when the device steps run.
class CFirstRunLecternDlg final : public CLecternDlg
{
public:
    int CheckForUpdate() override { return 0; }
    std::vector<std::string> m_journal;
    QElapsedTimer m_sinceAfterInit;
    qint64 m_guideAfterMs = -1;

protected:
    bool StartDeviceMonitor() override { return false; }
    void CreateComponentControls() override { m_sinceAfterInit.start(); }
    void RunFirstRunGuide() override
    {
        m_guideAfterMs = m_sinceAfterInit.elapsed();
        m_journal.push_back("guide");
        QTimer::singleShot(0, [this] { CloseGuide(); });
        CLecternDlg::RunFirstRunGuide();
    }
    void OnAfterInitDeviceSteps() override { m_journal.push_back("devices"); }

private:
    void CloseGuide()
    {
        if (CGuideDlg* guide = ShownWindow<CGuideDlg>()) {
            Click(*guide, *guide->GetCloseButton());
            return;
        }
        QTimer::singleShot(10, [this] { CloseGuide(); });
    }
};

class FirstRunTest : public AboutAndGuideTest
{
protected:
    void SetUp() override
    {
        AboutAndGuideTest::SetUp();
        CLecternDlg::RegisterTemplate();
        g_VideoDev = "camera";
        g_AudioDev.clear();
    }
    void TearDown() override
    {
        g_VideoDev.clear();
        AboutAndGuideTest::TearDown();
    }

    // Starts a main window, lets its first steps run and closes it.
    std::vector<std::string> StartMainWindow(qint64* guideAfterMs = nullptr)
    {
        CFirstRunLecternDlg dialog;
        EXPECT_TRUE(dialog.Create(CLecternDlg::IDD));
        dialog.ShowWindow(SW_SHOW);
        EXPECT_TRUE(PumpUntil([&] { return !dialog.m_journal.empty() && dialog.m_journal.back() == "devices"; },
                              CLecternDlg::FIRST_RUN_DELAY_MS + 3000));
        if (guideAfterMs != nullptr)
            *guideAfterMs = dialog.m_guideAfterMs;
        EXPECT_EQ(ShownWindow<CShadowDlg>(), nullptr);
        dialog.DestroyWindow();
        return dialog.m_journal;
    }

    CScopedEnv m_data{"XDG_DATA_HOME", m_tree.PathOf("")};
    CScopedEnv m_display{"DISPLAY"};
    bool m_displayUnset = ::unsetenv("DISPLAY") == 0;
    CScopedEnv m_noCloud{"TAVRO_CLOUD_API", ""};
    CScopedEnv m_noUpdate{"TAVRO_UPDATE_SITE", ""};
};

TEST_F(FirstRunTest, AFreshInstallationShowsTheGuideOnceAfterTheWindowIsUp)
{
    const std::string marker = m_tree.PathOf("Tavro/FreshInstall");
    m_tree.WriteFile("Tavro/FreshInstall", "");
    qint64 guideAfterMs = -1;
    EXPECT_EQ(StartMainWindow(&guideAfterMs), (std::vector<std::string>{"guide", "devices"}));
    // Timers may fire up to a twentieth early.
    EXPECT_GE(guideAfterMs, CLecternDlg::FIRST_RUN_DELAY_MS * 9 / 10);
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(StartMainWindow(), std::vector<std::string>{"devices"});
}

TEST_F(FirstRunTest, AMarkerThatCannotBeDeletedDoesNotBringTheGuideBack)
{
    // The program folder: its pictures and the installer's marker, read-only.
    const std::string exe = m_tree.PathOf("exe");
    fs::create_directories(exe);
    fs::create_directory_symlink(std::string(TAVRO_BIN_DIR) + "/images", exe + "/images");
    m_tree.WriteFile("exe/FreshInstall", "");
    g_ExeDir = exe;
    CReadOnlyFolder readOnly(exe);
    if (!readOnly.Active())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    EXPECT_EQ(StartMainWindow(), (std::vector<std::string>{"guide", "devices"}));
    EXPECT_TRUE(fs::exists(exe + "/FreshInstall"));
    EXPECT_EQ(StartMainWindow(), std::vector<std::string>{"devices"});
}

} // namespace
