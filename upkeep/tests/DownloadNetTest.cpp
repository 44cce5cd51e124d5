#include "upkeep/DownloadDlg.h"
#include "upkeep/DownloadTransfer.h"
#include "upkeep/ProcessControl.h"
#include "upkeep/tests/HttpsPeer.h"

#include "framework/system/Path.h"
#include "framework/system/Process.h"
#include "framework/system/ProcessList.h"
#include "framework/window/Dialog.h"
#include "framework/window/MessageBox.h"
#include "framework/window/ProgressCtrl.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"
#include "tests/support/ScopedEnv.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The program an update replaces, where no such program runs: the installer
// step closes every running process of that name, and a real name ("Lectern")
// would close the recorders that other tests run at the same time.
constexpr const char* NO_PROGRAM = "/nowhere/UpkeepTestNoSuchProgram";

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const char* const WARNING = "提示\t检测到程序正在运行，点击确定后将关闭程序并开始安装更新，请保存当前工作。";
const char* const INSTALL_FAILED = "错误\t安装失败，请稍后重试";

class CRecordingPresenter : public IMessageBoxPresenter
{
public:
    int Present(HWND, const std::string& text, const std::string& caption, UINT) override
    {
        boxes.push_back(caption + "\t" + text);
        if (onBox) {
            onBox();
        }
        return IDOK;
    }
    std::vector<std::string> boxes;
    std::function<void()> onBox;
};

std::string RandomBytes(std::size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

// Closing the running program takes its 5-s grace period, more than the
// window tests' 10-s watchdog allows on a busy machine: a watchdog of its own.
class CDownloadNetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_peer = new CHttpsPeer;
        ASSERT_TRUE(s_peer->Start());
    }
    static void TearDownTestSuite()
    {
        delete s_peer;
        s_peer = nullptr;
    }
    void SetUp() override
    {
        m_watchdog.setSingleShot(true);
        QObject::connect(&m_watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "watchdog: the test ran too long; modal loops ended";
            CDialog::AbortAllModalLoops();
        });
        m_watchdog.start(WATCHDOG_MS);
        ASSERT_NE(s_peer, nullptr);
        m_tree.MakeFolder("run");
        ::chmod(m_tree.PathOf("run").c_str(), 0700);
        m_runtime = std::make_unique<CScopedEnv>("XDG_RUNTIME_DIR", m_tree.PathOf("run"));
        m_ca = std::make_unique<CScopedEnv>(CDownloadTransfer::CA_FILE_VARIABLE, s_peer->CaFile());
        m_presenter = std::make_shared<CRecordingPresenter>();
        m_previous = SetMessageBoxPresenter(m_presenter);
    }
    void TearDown() override
    {
        SetMessageBoxPresenter(m_previous);
        m_watchdog.stop();
    }

    // A stand-in installer that records its arguments, its own path and its
    // folder's mode, then exits with code.
    std::string StubInstaller(int code, const std::string& extra = {}) const
    {
        return "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + m_tree.PathOf("args") + "'\necho \"$0\" > '" +
               m_tree.PathOf("self") + "'\nstat -c %a \"$(dirname \"$0\")\" > '" + m_tree.PathOf("mode") + "'\n" +
               extra + "exit " + std::to_string(code) + "\n";
    }

    // Runs the dialog until done() says so (checked every 20 ms), then ends
    // it; returns what DoModal returned.
    INT_PTR RunDialog(CDownloadDlg& dialog, const std::function<bool(CDownloadDlg&)>& done)
    {
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (dialog.GetSafeHwnd() != nullptr && !dialog.IsEnding() && done(dialog)) {
                dialog.EndNow();
            }
        });
        poll.start();
        return dialog.DoModal();
    }
    static int Percent(const CDownloadDlg& dialog)
    {
        auto* progress = dialog.Child<CProgressCtrl>("progress_bar");
        return progress == nullptr ? -1 : progress->GetPos();
    }
    static bool IsShown(const CDownloadDlg& dialog, const char* name)
    {
        CWnd* child = dialog.FindChild(name);
        return child != nullptr && (child->GetStyle() & WS_VISIBLE);
    }
    static void Click(CDownloadDlg& dialog, const char* name)
    {
        CWnd* child = dialog.FindChild(name);
        ASSERT_NE(child, nullptr);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(child->GetDlgCtrlID()), BN_CLICKED),
                           reinterpret_cast<LPARAM>(child->GetSafeHwnd()));
    }

    static constexpr int WATCHDOG_MS = 40000;
    static CHttpsPeer* s_peer;
    QTimer m_watchdog;
    CTempTree m_tree;
    std::unique_ptr<CScopedEnv> m_runtime;
    std::unique_ptr<CScopedEnv> m_ca;
    std::shared_ptr<CRecordingPresenter> m_presenter;
    std::shared_ptr<IMessageBoxPresenter> m_previous;
};

CHttpsPeer* CDownloadNetTest::s_peer = nullptr;

TEST_F(CDownloadNetTest, TheTransferReportsRisingProgressThenDone)
{
    const std::string body = RandomBytes(3 * 1024 * 1024);
    s_peer->AddFile("big.run", body);
    CProbeWnd probe({CDownloadTransfer::WM_DOWNLOAD_PROGRESS, CDownloadTransfer::WM_DOWNLOAD_DONE});
    ASSERT_TRUE(probe.CreateTop(0, 0, 10, 10, WS_POPUP));
    m_tree.MakeFolder("transfer");
    const std::string target = m_tree.PathOf("transfer/big.run");
    {
        CDownloadTransfer transfer(probe.GetSafeHwnd(), s_peer->Url("/files/big.run"), target);
        transfer.Start();
        ASSERT_TRUE(PumpUntil([&] { return probe.Count(CDownloadTransfer::WM_DOWNLOAD_DONE) == 1; }, 8000));
    }
    std::vector<WPARAM> percents;
    for (const CProbeWnd::Received& received : probe.m_received) {
        if (received.message == CDownloadTransfer::WM_DOWNLOAD_PROGRESS) {
            percents.push_back(received.wParam);
        }
    }
    ASSERT_GE(percents.size(), 2u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(std::adjacent_find(percents.begin(), percents.end() - 1), percents.end() - 1)
        << "a percentage is posted only when it changed (the final 100 is posted again)";
    EXPECT_EQ(percents.back(), 100u);
    EXPECT_EQ(probe.m_received.back().message, CDownloadTransfer::WM_DOWNLOAD_DONE) << "DONE comes after the 100";
    EXPECT_EQ(ReadFileText(target), body);
    probe.DestroyWindow();
}

TEST_F(CDownloadNetTest, InstallsTheDownloadSilentlyAndStartsTheProgramAgain)
{
    s_peer->AddFile("TavroSetup.run", StubInstaller(0));
    const std::string program = m_tree.PathOf("opt/RecorderProgramStub");
    m_tree.WriteFile("opt/RecorderProgramStub", "#!/bin/sh\ntouch '" + m_tree.PathOf("started") + "'\n");
    ::chmod(program.c_str(), 0755);

    CDownloadDlg dialog(s_peer->Url("/redirect/3/TavroSetup.run"), program, TAVRO_BIN_DIR);
    bool clicked = false;
    RunDialog(dialog, [&](CDownloadDlg& d) {
        if (d.State() == CDownloadDlg::EState::Installed && !clicked) {
            EXPECT_TRUE(IsShown(d, "btn_run"));
            EXPECT_FALSE(IsShown(d, "percent_text"));
            EXPECT_FALSE(IsShown(d, "progress_bar"));
            EXPECT_EQ(Percent(d), 100);
            clicked = true;
            Click(d, "btn_run");
        }
        return d.State() == CDownloadDlg::EState::InstallFailed;
    });
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(m_presenter->boxes.empty());
    EXPECT_EQ(ReadFileText(m_tree.PathOf("args")), "/S\n") << "exactly one argument, /S";
    const std::string self = ReadFileText(m_tree.PathOf("self"));
    EXPECT_EQ(CPath::LastComponent(self.substr(0, self.size() - 1)), "TavroSetup.run");
    EXPECT_EQ(CPath::Parent(CPath::Parent(self)), m_tree.PathOf("run/tavro"))
        << "a folder of its own inside the private temporary folder";
    EXPECT_EQ(ReadFileText(m_tree.PathOf("mode")), "700\n");
    EXPECT_FALSE(fs::exists(CPath::Parent(dialog.FilePath()))) << "the download is removed after the install";
    EXPECT_TRUE(PumpUntil([&] { return fs::exists(m_tree.PathOf("started")); }, 5000)) << "btn_run starts exepath";
}

TEST_F(CDownloadNetTest, FailedOrRefusedDownloadsInstallNothing)
{
    s_peer->AddFile("setup.run", StubInstaller(0) + RandomBytes(100000));
    struct Case
    {
        const char* name;
        std::string path;
        bool otherCa;
    };
    const std::vector<Case> cases = {
        {"404", "/status/404", false},
        {"redirect to http", "/to-http/setup.run", false},
        {"eleven redirects", "/redirect/11/setup.run", false},
        {"certificate of another CA", "/files/setup.run", true},
        {"early close", "/close/setup.run", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<CScopedEnv> otherCa;
        if (c.otherCa) {
            otherCa.emplace(CDownloadTransfer::CA_FILE_VARIABLE, s_peer->OtherCaFile());
        }
        CDownloadDlg dialog(s_peer->Url(c.path), NO_PROGRAM, TAVRO_BIN_DIR);
        RunDialog(dialog, [](CDownloadDlg& d) { return d.State() != CDownloadDlg::EState::Downloading; });
        EXPECT_EQ(dialog.State(), CDownloadDlg::EState::DownloadFailed);
        EXPECT_TRUE(m_presenter->boxes.empty()) << m_presenter->boxes.front();
        EXPECT_LT(Percent(dialog), 100);
        EXPECT_FALSE(fs::exists(m_tree.PathOf("args"))) << "nothing was installed";
        EXPECT_FALSE(fs::exists(CPath::Parent(dialog.FilePath()))) << "the partial file is removed";
        if (std::string(c.name) == "404") {
            EXPECT_EQ(Percent(dialog), 0) << "an error page is no progress";
        }
    }
    const std::vector<std::string> requests = s_peer->Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "/files/setup.run"), 0)
        << "neither the http redirect nor the eleventh redirect was followed";
}

TEST_F(CDownloadNetTest, ClosingDuringAStalledDownloadEndsWithinThreeSeconds)
{
    // 200000 bytes, so that the peer's 45 % is exactly 45 % here.
    const std::string script = StubInstaller(0);
    s_peer->AddFile("stalled.run", script + RandomBytes(200000 - script.size()));
    CDownloadDlg dialog(s_peer->Url("/stall/45/stalled.run"), NO_PROGRAM, TAVRO_BIN_DIR);
    std::chrono::steady_clock::time_point clickedAt;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (Percent(dialog) == 45 && clickedAt == std::chrono::steady_clock::time_point()) {
            clickedAt = std::chrono::steady_clock::now();
            Click(dialog, "btn_close1");
        }
    });
    poll.start();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const auto took = std::chrono::steady_clock::now() - clickedAt;
    ASSERT_NE(clickedAt, std::chrono::steady_clock::time_point()) << "the progress reached 45 %";
    EXPECT_LT(took, 3500ms);
    EXPECT_EQ(m_presenter->boxes, std::vector<std::string>{"退出\t正在更新中，是否退出？"});
    EXPECT_FALSE(fs::exists(CPath::Parent(dialog.FilePath())));
    EXPECT_FALSE(fs::exists(m_tree.PathOf("args")));
}

TEST_F(CDownloadNetTest, TheRunningProgramIsWarnedAboutAndEnded)
{
    // A copy of sleep as the installation being replaced, and one under the
    // same name elsewhere (another installation, a user's own copy) that the
    // update must leave running.
    m_tree.MakeFolder("opt");
    m_tree.MakeFolder("elsewhere");
    const std::string program = m_tree.PathOf("opt/LecternRecorderTarget");
    const std::string namesake = m_tree.PathOf("elsewhere/LecternRecorderTarget");
    fs::copy_file("/bin/sleep", program);
    fs::copy_file("/bin/sleep", namesake);
    CTestChildProcess polite;
    CTestChildProcess stubborn;
    CTestChildProcess other;
    ASSERT_TRUE(polite.Start({program, "60"}, CTestChildProcess::EnvironmentWith({})));
    ASSERT_TRUE(stubborn.Start({"/bin/sh", "-c", "trap '' TERM; exec \"$0\" 60", program},
                               CTestChildProcess::EnvironmentWith({})));
    ASSERT_TRUE(other.Start({namesake, "60"}, CTestChildProcess::EnvironmentWith({})));
    ASSERT_TRUE(PumpUntil([&] { return CProcessList::FindByExecutablePath(program).size() == 2; }, 5000));
    ASSERT_TRUE(IsProgramRunning(namesake));
    // Other test programs of the same file may run beside this one; only
    // this process must never be among the found.
    const std::vector<pid_t> sameFile = CProcessList::FindByExecutablePath(CProcess::CurrentExecutablePath());
    EXPECT_EQ(std::count(sameFile.begin(), sameFile.end(), ::getpid()), 0) << "the updater never counts itself";

    // The installer notes which of the two it still finds running.
    s_peer->AddFile("TavroSetup.run",
                    StubInstaller(0, "n=0; for p in " + std::to_string(polite.Pid()) + " " +
                                         std::to_string(stubborn.Pid()) +
                                         "; do [ \"$(cut -d ' ' -f 3 /proc/$p/stat)\" = Z ] || n=$((n+1)); "
                                         "done; echo $n > '" +
                                         m_tree.PathOf("left") + "'\n"));
    CDownloadDlg dialog(s_peer->Url("/files/TavroSetup.run"), program, TAVRO_BIN_DIR);
    const auto started = std::chrono::steady_clock::now();
    RunDialog(dialog, [](CDownloadDlg& d) { return d.State() == CDownloadDlg::EState::Installed; });
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(CLOSE_GRACE_MS))
        << "the one ignoring SIGTERM had its grace period before it was killed";
    EXPECT_EQ(m_presenter->boxes, std::vector<std::string>{WARNING});
    EXPECT_EQ(polite.Wait(1s), 128 + SIGTERM);
    EXPECT_EQ(stubborn.Wait(1s), 128 + SIGKILL);
    EXPECT_EQ(ReadFileText(m_tree.PathOf("left")), "0\n") << "the installer ran after both had ended";
    EXPECT_EQ(ReadFileText(m_tree.PathOf("args")), "/S\n");
    EXPECT_FALSE(other.Wait(0ms).has_value()) << "the copy elsewhere still runs";
    other.Stop();
}

TEST_F(CDownloadNetTest, AnInstallerThatFailsShowsTheFailureAndNoRunButton)
{
    struct Case
    {
        const char* name;
        std::string content;
        std::chrono::milliseconds limit;
    };
    const std::vector<Case> cases = {
        {"not a program", RandomBytes(5000), 10min},
        {"exit status 1", StubInstaller(1), 10min},
        {"hangs past the time limit", StubInstaller(0, "exec sleep 30\n"), 400ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_presenter->boxes.clear();
        s_peer->AddFile("bad.run", c.content);
        CDownloadDlg dialog(s_peer->Url("/files/bad.run"), NO_PROGRAM, TAVRO_BIN_DIR);
        dialog.SetInstallTimeLimit(c.limit);
        const auto started = std::chrono::steady_clock::now();
        RunDialog(dialog, [](CDownloadDlg& d) {
            return d.State() == CDownloadDlg::EState::InstallFailed || d.State() == CDownloadDlg::EState::Installed;
        });
        EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
        EXPECT_EQ(dialog.State(), CDownloadDlg::EState::InstallFailed);
        EXPECT_EQ(m_presenter->boxes, std::vector<std::string>{INSTALL_FAILED});
        EXPECT_FALSE(IsShown(dialog, "btn_run"));
        EXPECT_FALSE(fs::exists(CPath::Parent(dialog.FilePath())));
    }
}

} // namespace
