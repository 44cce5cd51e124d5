#include "lectern/app/MediaSettingDlg.h"

#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"

#include "framework/window/FolderChooser.h"
#include "framework/window/tests/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>

namespace {

class CFixedFolder final : public IFolderChooser
{
public:
    std::optional<std::string> ChooseFolder(CWnd*, const std::string& title, const std::string& start) override
    {
        m_title = title;
        m_start = start;
        return m_answer;
    }
    std::optional<std::string> m_answer;
    std::string m_title;
    std::string m_start;
};

class MediaSettingDlgTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        g_SavePath = "/home/u/courses/";
        g_VideoDev = "Virtual Camera";
        g_AudioDev = "Virtual Microphone";
    }
    void TearDown() override
    {
        g_SavePath.clear();
        g_VideoDev.clear();
        g_AudioDev.clear();
        CGuiTest::TearDown();
    }
    // A dialog over fixed device lists that count how often they are read.
    std::unique_ptr<CMediaSettingDlg> Make()
    {
        auto dialog = std::make_unique<CMediaSettingDlg>(nullptr, [this] {
            ++m_listings;
            return m_devices;
        });
        dialog->m_strVideoDev = g_VideoDev;
        dialog->m_strAudioDev = g_AudioDev;
        return dialog;
    }
    // Runs the dialog modally, doing what `act` does once it is up.
    INT_PTR RunWith(CMediaSettingDlg& dialog, std::function<void()> act)
    {
        QTimer::singleShot(0, [act = std::move(act)] { act(); });
        return dialog.DoModal();
    }

    CaptureDeviceNames m_devices{{"USB Camera", "Virtual Camera"}, {"Virtual Microphone"}};
    int m_listings = 0;
};

TEST(MediaSettingDlgPathTest, TheSaveFolderGetsOneTrailingSlashAndAnEmptyOneKeepsThePrevious)
{
    struct Case
    {
        const char* chosen;
        const char* stored;
    };
    for (const Case& c : {Case{"/home/u/课程", "/home/u/课程/"}, Case{"/home/u/课程/", "/home/u/课程/"}, Case{"/", "/"},
                          Case{"", "/previous/"}}) {
        EXPECT_EQ(CMediaSettingDlg::NormaliseSavePath(c.chosen, "/previous/"), c.stored) << c.chosen;
    }
}

TEST_F(MediaSettingDlgTest, ItIsCentredWithoutACaptionTermAndFindableByItsCaption)
{
    EXPECT_EQ(CMediaSettingDlg::Placement(CSize(1024, 768)), CPoint(273, 241));
    EXPECT_EQ(CMediaSettingDlg::Placement(CSize(1920, 1080)), CPoint(721, 397));
    auto dialog = Make();
    ASSERT_TRUE(dialog->Create(CMediaSettingDlg::IDD));
    EXPECT_EQ(FindTopLevelWindow("系统设置"), dialog->m_hWnd);
    CRect window;
    dialog->GetWindowRect(&window);
    EXPECT_EQ(window.TopLeft(),
              CMediaSettingDlg::Placement(CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN))));
    EXPECT_EQ(window.Size(), CSize(478, 285));
    EXPECT_EQ(dialog->m_editPath.GetWindowText(), "/home/u/courses/");
}

TEST_F(MediaSettingDlgTest, ARefreshSelectsTheNamesStoredOnEntryByPrefixIgnoringCase)
{
    struct Case
    {
        const char* storedCamera;
        const char* selected; // empty: nothing selected
    };
    for (const Case& c : {Case{"Virtual Camera", "Virtual Camera"}, Case{"usb", "USB Camera"}, Case{"Gone Camera", ""},
                          Case{"", "USB Camera"}}) {
        SCOPED_TRACE(c.storedCamera);
        auto dialog = Make();
        dialog->m_strVideoDev = c.storedCamera;
        ASSERT_TRUE(dialog->Create(CMediaSettingDlg::IDD));
        // The user picks another camera; a refresh brings the stored one back.
        dialog->m_cbVideo.SetCurSel(1);
        const int before = m_listings;
        dialog->PostMessage(WM_REFRESH_DEVICES, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return m_listings == before + 1; }));
        EXPECT_EQ(dialog->m_cbVideo.GetCurSel() < 0 ? std::string() : dialog->m_cbVideo.GetWindowText(), c.selected);
        EXPECT_EQ(dialog->m_cbAudio.GetWindowText(), "Virtual Microphone");
    }
}

TEST_F(MediaSettingDlgTest, TheRetryTimerRunsUntilBothListsHoldADevice)
{
    m_devices.audio.clear();
    auto dialog = Make();
    ASSERT_TRUE(dialog->Create(CMediaSettingDlg::IDD));
    EXPECT_TRUE(dialog->IsRetryTimerRunning());
    // A tick of the retry timer lists again; still no microphone.
    dialog->SendMessage(WM_TIMER, CMediaSettingDlg::TIMER_DEVICE_RETRY, 0);
    EXPECT_TRUE(dialog->IsRetryTimerRunning());
    EXPECT_EQ(dialog->m_cbAudio.GetCount(), 0);
    m_devices.audio = {"Headset"};
    dialog->SendMessage(WM_TIMER, CMediaSettingDlg::TIMER_DEVICE_RETRY, 0);
    EXPECT_FALSE(dialog->IsRetryTimerRunning());
    EXPECT_EQ(dialog->m_cbAudio.GetCount(), 1);
    EXPECT_EQ(m_listings, 3);
}

TEST_F(MediaSettingDlgTest, SaveStoresTheFolderAndTheChoicesAndTheOtherWaysOutChangeNothing)
{
    // Save: the button or Enter.
    for (const bool enter : {false, true}) {
        g_SavePath = "/home/u/courses/";
        auto dialog = Make();
        CMediaSettingDlg* d = dialog.get();
        const INT_PTR result = RunWith(*dialog, [d, enter] {
            d->m_cbVideo.SelectString(-1, "USB Camera");
            d->m_strSavePath = "/home/u/课程";
            d->PostMessage(enter ? WM_KEYDOWN : CMediaSettingDlg::WM_SAVE_BTN, enter ? VK_RETURN : 0, 0);
        });
        EXPECT_EQ(result, IDOK) << enter;
        EXPECT_EQ(g_SavePath, "/home/u/课程/");
        EXPECT_EQ(dialog->m_strVideoDev, "USB Camera");
        EXPECT_EQ(dialog->m_strAudioDev, "Virtual Microphone");
    }
    // A stored camera that is not there leaves no selection: an empty name.
    {
        auto dialog = Make();
        dialog->m_strVideoDev = "Gone Camera";
        CMediaSettingDlg* d = dialog.get();
        EXPECT_EQ(RunWith(*dialog, [d] { d->PostMessage(CMediaSettingDlg::WM_SAVE_BTN, 0, 0); }), IDOK);
        EXPECT_EQ(dialog->m_strVideoDev, "");
    }
    // Cancel, the close cross (WM_CLOSE) and Esc.
    struct Way
    {
        UINT message;
        WPARAM wParam;
    };
    for (const Way& way : {Way{CMediaSettingDlg::WM_CANCEL_BTN, 0}, Way{WM_CLOSE, 0}, Way{WM_KEYDOWN, VK_ESCAPE}}) {
        SCOPED_TRACE(way.message);
        g_SavePath = "/home/u/courses/";
        auto dialog = Make();
        CMediaSettingDlg* d = dialog.get();
        const INT_PTR result = RunWith(*dialog, [d, way] {
            d->m_cbVideo.SelectString(-1, "USB Camera");
            d->m_strSavePath = "/elsewhere";
            d->PostMessage(way.message, way.wParam, 0);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(g_SavePath, "/home/u/courses/");
        EXPECT_EQ(dialog->m_strVideoDev, "Virtual Camera");
        EXPECT_EQ(dialog->m_strAudioDev, "Virtual Microphone");
    }
}

TEST_F(MediaSettingDlgTest, TheFolderBrowserStartsAtTheSaveFolderAndAddsTheSlash)
{
    auto chooser = std::make_shared<CFixedFolder>();
    const auto previous = SetFolderChooser(chooser);
    auto dialog = Make();
    ASSERT_TRUE(dialog->Create(CMediaSettingDlg::IDD));
    chooser->m_answer = "/home/u/课程";
    EXPECT_EQ(dialog->SendMessage(CMediaSettingDlg::WM_BROWSE_BTN, 0, 0), 0);
    EXPECT_EQ(chooser->m_title, "请选择文件夹");
    EXPECT_EQ(chooser->m_start, "/home/u/courses/");
    EXPECT_EQ(dialog->m_strSavePath, "/home/u/课程/");
    EXPECT_EQ(dialog->m_editPath.GetWindowText(), "/home/u/课程/");
    chooser->m_answer = "/";
    dialog->SendMessage(CMediaSettingDlg::WM_BROWSE_BTN, 0, 0);
    EXPECT_EQ(dialog->m_strSavePath, "/");
    chooser->m_answer.reset();
    EXPECT_EQ(dialog->SendMessage(CMediaSettingDlg::WM_BROWSE_BTN, 0, 0), -1) << "cancelled";
    EXPECT_EQ(dialog->m_strSavePath, "/");
    EXPECT_EQ(g_SavePath, "/home/u/courses/") << "only saving stores it";
    SetFolderChooser(previous);
}

} // namespace
