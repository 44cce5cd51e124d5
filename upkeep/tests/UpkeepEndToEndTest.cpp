#include "upkeep/tests/HttpsPeer.h"

#include "framework/system/VersionNote.h"
#include "framework/window/GuiApplication.h"
#include "publishing/UpdateLauncher.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string UPKEEP = std::string(TAVRO_BIN_DIR) + "/Upkeep";

struct SWindowPlace
{
    int x = 0;
    int y = 0;
};

// The place of the top-level window with exactly that caption, by xdotool.
std::optional<SWindowPlace> FindWindow(const std::string& caption)
{
    std::string ids;
    if (RunProgram({"xdotool", "search", "--onlyvisible", "--name", "^" + caption + "$"}, &ids) != 0) {
        return std::nullopt;
    }
    std::istringstream idList(ids);
    std::string id;
    if (!(idList >> id)) {
        return std::nullopt;
    }
    std::string shell;
    if (RunProgram({"xdotool", "getwindowgeometry", "--shell", id}, &shell) != 0) {
        return std::nullopt;
    }
    SWindowPlace place;
    std::istringstream lines(shell);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("X=", 0) == 0) {
            place.x = std::stoi(line.substr(2));
        } else if (line.rfind("Y=", 0) == 0) {
            place.y = std::stoi(line.substr(2));
        }
    }
    return place;
}

// The place of the window once it is shown. A click on it reaches its
// controls from then on: the program takes X events in order.
std::optional<SWindowPlace> WaitForWindow(const std::string& caption, std::chrono::milliseconds limit = 15s)
{
    std::optional<SWindowPlace> place;
    WaitFor([&] { return (place = FindWindow(caption)).has_value(); }, limit);
    return place;
}

// Moves the pointer, waits until it is there, then clicks.
void ClickAt(int x, int y)
{
    RunProgram({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}

// True once the picture holds more than one colour: the window has painted
// over the bare background it is mapped with.
bool IsPainted(const QImage& picture)
{
    if (picture.isNull()) {
        return false;
    }
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); y += 4) {
        for (int x = 0; x < picture.width(); x += 4) {
            if (picture.pixel(x, y) != first) {
                return true;
            }
        }
    }
    return false;
}

// Every file below root with its bytes, for a byte-for-byte comparison.
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), root).string()] = ReadFileText(entry.path().string());
        }
    }
    return files;
}

class CUpkeepEndToEndTest : public ::testing::Test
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
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs on the X server test.sh starts";
        ASSERT_NE(s_peer, nullptr);
        m_tree.MakeFolder("run");
        ::chmod(m_tree.PathOf("run").c_str(), 0700);
        m_tree.WriteFile("boxes.log", "");
    }
    std::string Argument(const std::string& url, bool forced) const
    {
        UpdateNotice notice;
        notice.version = "9.9.9";
        notice.time = "2024-05-01";
        notice.size = "12MB";
        notice.desc = "更快的录制||修复 <问题> & 改进";
        notice.force = forced;
        notice.url = url;
        notice.exePath = m_tree.PathOf("home/opt/Tavro/Lectern");
        return CUpdateLauncher::BuildUpdateArgument(notice);
    }
    bool StartUpkeep(CTestChildProcess& child, const std::string& url, bool forced) const
    {
        return child.Start({UPKEEP, Argument(url, forced)},
                           CTestChildProcess::EnvironmentWith({
                               "TAVRO_CA_FILE=" + s_peer->CaFile(),
                               "TAVRO_MESSAGE_BOX_LOG=" + m_tree.PathOf("boxes.log"),
                               "XDG_RUNTIME_DIR=" + m_tree.PathOf("run"),
                               "XDG_DATA_HOME=" + m_tree.PathOf("data"),
                               "HOME=" + m_tree.PathOf("home"),
                           }),
                           m_tree.PathOf("upkeep.out"));
    }
    std::string BoxLog() const { return ReadFileText(m_tree.PathOf("boxes.log")); }
    bool WaitForBox(const std::string& line) const
    {
        return WaitFor([&] { return BoxLog().find(line) != std::string::npos; }, 60s);
    }
    // What the updaters of this test logged, every log file together.
    std::string UpkeepLog() const
    {
        std::string text;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(m_tree.PathOf("data/Tavro/log"), ignored)) {
            if (entry.path().filename().string().rfind("log_", 0) == 0 && entry.is_regular_file()) {
                text += ReadFileText(entry.path().string());
            }
        }
        return text;
    }

    static CHttpsPeer* s_peer;
    CTempTree m_tree;
};

CHttpsPeer* CUpkeepEndToEndTest::s_peer = nullptr;

TEST_F(CUpkeepEndToEndTest, TheInstallerPackageReplacesTheProgramFolder)
{
    const std::string package = m_tree.PathOf("TavroSetup.run");
    std::string output;
    ASSERT_EQ(
        RunProgram({std::string(TAVRO_SOURCE_DIR) + "/scripts/make-installer.sh", TAVRO_BIN_DIR, package}, &output), 0)
        << output;
    const std::string bytes = ReadFileText(package);
    s_peer->AddFile("TavroSetup.run", bytes);
    s_peer->AddFile("TavroSetupCut.run", bytes.substr(0, bytes.size() / 2));
    const std::string installDir = m_tree.PathOf("home/opt/Tavro");

    // A forced update, accepted with a click on btn_ok; the program folder of
    // exepath receives the package.
    {
        CTestChildProcess upkeep;
        ASSERT_TRUE(StartUpkeep(upkeep, s_peer->Url("/files/TavroSetup.run"), true));
        const std::optional<SWindowPlace> notice = WaitForWindow("铭学升级");
        ASSERT_TRUE(notice);
        ClickAt(notice->x + 400, notice->y + 509 + 28); // the forced btn_ok spans the row
        ASSERT_TRUE(WaitFor([&] { return fs::exists(installDir + "/.tavro-installation"); }, 90s))
            << ReadFileText(m_tree.PathOf("upkeep.out"));
        const std::optional<SWindowPlace> download = WaitForWindow("正在更新");
        ASSERT_TRUE(download);
        // btn_close1 answers once the installer has ended (it is disabled
        // while the installer runs).
        ASSERT_TRUE(
            WaitFor([&] { return UpkeepLog().find("Install: the installer ended with 0") != std::string::npos; }, 60s))
            << UpkeepLog();
        ClickAt(download->x + 529 - 32 + 11, download->y + 10 + 11); // btn_close1
        EXPECT_TRUE(upkeep.Wait(15s).has_value());
    }
    EXPECT_EQ(BoxLog(), "");
    const std::optional<CVersionNote::Version> installed = CVersionNote::ReadFileVersion(installDir + "/Lectern");
    ASSERT_TRUE(installed);
    EXPECT_EQ(*installed, *CVersionNote::Parse(TAVRO_PROJECT_VERSION));
    EXPECT_TRUE(fs::exists(installDir + "/Upkeep"));
    EXPECT_TRUE(fs::is_directory(installDir + "/images/Upkeep"));

    // A truncated package fails its digest check and changes nothing.
    const std::map<std::string, std::string> before = Snapshot(installDir);
    {
        CTestChildProcess upkeep;
        ASSERT_TRUE(StartUpkeep(upkeep, s_peer->Url("/files/TavroSetupCut.run"), true));
        const std::optional<SWindowPlace> notice = WaitForWindow("铭学升级");
        ASSERT_TRUE(notice);
        ClickAt(notice->x + 400, notice->y + 509 + 28);
        EXPECT_TRUE(WaitForBox("错误\t安装失败，请稍后重试"));
        EXPECT_TRUE(upkeep.Signal(SIGTERM));
        EXPECT_EQ(upkeep.Wait(15s), 0);
    }
    EXPECT_EQ(Snapshot(installDir), before);

    // An http address is refused before anything is fetched.
    m_tree.WriteFile("boxes.log", "");
    const std::size_t requestsBefore = s_peer->Requests().size();
    {
        CTestChildProcess upkeep;
        std::string http = s_peer->Url("/files/TavroSetup.run");
        http.replace(0, 5, "http");
        ASSERT_TRUE(StartUpkeep(upkeep, http, true));
        const std::optional<SWindowPlace> notice = WaitForWindow("铭学升级");
        ASSERT_TRUE(notice);
        ClickAt(notice->x + 400, notice->y + 509 + 28);
        EXPECT_TRUE(WaitForBox("错误\t无法开始下载，请稍后重试"));
        EXPECT_TRUE(upkeep.Signal(SIGTERM));
        EXPECT_EQ(upkeep.Wait(15s), 0);
    }
    EXPECT_EQ(s_peer->Requests().size(), requestsBefore);
    EXPECT_EQ(Snapshot(installDir), before);
}

// Pictures of the two windows for the record (build/screenshots/upkeep).
TEST_F(CUpkeepEndToEndTest, ScreenshotsOfTheNoticeAndTheDownload)
{
    int argc = 1;
    char name[] = "upkeep_e2e";
    char* argv[] = {name, nullptr};
    CGuiApplication app(argc, argv);
    const std::string folder = UPKEEP_SCREENSHOT_DIR;
    fs::create_directories(folder);
    const auto shoot = [&](const SWindowPlace& place, int width, int height, const std::string& file) {
        QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        QPixmap picture;
        EXPECT_TRUE(WaitFor(
            [&] {
                picture = screen->grabWindow(0, place.x, place.y, width, height);
                return IsPainted(picture.toImage());
            },
            10s))
            << file << " shows no picture";
        EXPECT_TRUE(picture.save(QString::fromStdString(file)));
    };

    s_peer->AddFile("TavroSetup45.run", std::string(200000, 'x'));
    for (const bool forced : {false, true}) {
        CTestChildProcess upkeep;
        ASSERT_TRUE(StartUpkeep(upkeep, s_peer->Url("/stall/45/TavroSetup45.run"), forced));
        const std::optional<SWindowPlace> notice = WaitForWindow("铭学升级");
        ASSERT_TRUE(notice);
        shoot(*notice, 530, 566, folder + (forced ? "/notice-forced.png" : "/notice.png"));
        if (!forced) {
            ClickAt(notice->x + 100, notice->y + 509 + 28);
            const std::optional<SWindowPlace> download = WaitForWindow("正在更新");
            ASSERT_TRUE(download);
            std::this_thread::sleep_for(1500ms); // the stalled body holds at 45 %
            shoot(*download, 529, 377, folder + "/download-45.png");
        }
        // An end signal ends it cleanly, during a stalled download too.
        EXPECT_TRUE(upkeep.Signal(SIGTERM));
        EXPECT_EQ(upkeep.Wait(15s), 0);
    }
    EXPECT_EQ(BoxLog(), "");
}

} // namespace
