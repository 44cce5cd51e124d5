// The office's presentation program as the add-in's host, end to end: the
// adapter starts the office (with a profile of the test's own, on an X
// server of the test's own), loads the add-in from the registry, and a UNO
// driver script shows the presentation while "ipc-send --listen" receives
// what the add-in sends.
#include "framework/system/Path.h"
#include "framework/system/Process.h"
#include "framework/system/RemoteWindow.h"
#include "framework/system/TextCodec.h"
#include "slideshow/SlideMessage.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XScreen.h"

#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous: the office starts slowly on a loaded machine.
constexpr auto SHOW_LIMIT = 420s;

// A point of the third slide's rectangle (impress_driver.py's
// RECTANGLE_PLACE and RECTANGLE_COLOR, on a 16:9 slide 28000 wide) as the
// show draws it on the 1024 x 768 screen: 1024 / 28000 pixels per 1/100 mm,
// 96 pixels of border above. Left of the screen's centre, away from the
// pointer.
constexpr std::pair<int, int> RECTANGLE_POINT{366, 425};
constexpr const char* RECTANGLE_COLOR = "#2060c0";

// The texts the listener received so far (complete lines only), decoded.
std::vector<std::string> ReceivedTexts(const std::string& listenerOutput)
{
    static const std::regex LINE(R"(0x[0-9a-f]+ \d+ (\d+) (\d+) ([0-9a-f]*))");
    std::ifstream file(listenerOutput);
    std::vector<std::string> texts;
    std::string line;
    while (std::getline(file, line)) {
        if (file.eof())
            break; // a line still being written
        std::smatch match;
        if (!std::regex_match(line, match, LINE) || std::stoull(match[1]) != SlideMessage::COPYDATA_PPT_MESSAGE)
            continue;
        const std::string hex = match[3];
        std::string bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        EXPECT_EQ(bytes.size(), std::stoul(match[2])) << line;
        texts.push_back(SlideMessage::DecodePayload(bytes));
    }
    return texts;
}

class ImpressShowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CProcess::ResolveProgram("soffice"))
            GTEST_SKIP() << "soffice is not installed (scripts/install-deps.sh installs libreoffice-impress)";
        m_tree.MakeFolder("run");
        ::chmod(m_tree.PathOf("run").c_str(), 0700);
        m_tree.MakeFolder("profile");
        // The office as the adapter starts it, with the test's own profile;
        // its arguments are kept to be looked at.
        m_tree.WriteFile("soffice", "#!/bin/sh\necho \"$@\" >> \"" + m_tree.PathOf("office-arguments") +
                                        "\"\nexec soffice \"-env:UserInstallation=file://" + m_tree.PathOf("profile") +
                                        "\" \"$@\"\n");
        ::chmod(m_tree.PathOf("soffice").c_str(), 0755);
        ASSERT_TRUE(m_screen.Start(24, {}, 1024, 768));
        m_display.emplace("DISPLAY", m_screen.Display());

        ASSERT_EQ(CTestChildProcess::Run({TAVRO_REGSVR, "/s", SLIDEWIRE_LIBRARY}, m_tree.PathOf("regsvr.txt"), 60s), 0)
            << ReadFileText(m_tree.PathOf("regsvr.txt"));
        ASSERT_EQ(
            CTestChildProcess::Run({TAVRO_UNO_PYTHON, DRIVER, "make", m_tree.PathOf(""), m_tree.PathOf("profile")},
                                   m_tree.PathOf("make.txt"), SHOW_LIMIT),
            0)
            << ReadFileText(m_tree.PathOf("make.txt"));
    }

    struct ShowRun
    {
        std::vector<std::string> Texts;
        // Per slide index: the picture's size when its "&3" arrived (0x0
        // when there was none).
        std::map<std::string, std::pair<int, int>> Pictures;
        std::optional<int> AdapterExit;
        bool DriverDone = false;
    };

    // Shows the presentation through the adapter, paced by the driver, and
    // gives what the receiver got.
    ShowRun Show(const std::string& presentation, const std::string& mode)
    {
        ShowRun run;
        const std::string listenerOutput = m_tree.PathOf("listener-" + mode + ".txt");
        CTestChildProcess listener;
        EXPECT_TRUE(listener.Start({TAVRO_IPC_SEND, "--listen", SlideMessage::RECEIVER_CAPTION},
                                   CTestChildProcess::EnvironmentWith({}), listenerOutput));
        EXPECT_TRUE(WaitFor([] { return CRemoteWindow::FindWindow(SlideMessage::RECEIVER_CAPTION).has_value(); }, 30s));

        CTestChildProcess adapter;
        EXPECT_TRUE(adapter.Start({TAVRO_SLIDEWIRE_IMPRESS, presentation},
                                  CTestChildProcess::EnvironmentWith({"TAVRO_SOFFICE=" + m_tree.PathOf("soffice")}),
                                  m_tree.PathOf("adapter-" + mode + ".txt")));
        // In a full show the driver keeps the show running after the pen's
        // "&4" until this file exists, so that a screenshot finds the show
        // and not the editing window the end brings back.
        const std::string holdFile = m_tree.PathOf("hold-" + mode);
        CTestChildProcess driver;
        EXPECT_TRUE(driver.Start({TAVRO_UNO_PYTHON, DRIVER, "show", "tavro-" + std::to_string(::getuid()), presentation,
                                  listenerOutput, mode, holdFile},
                                 CTestChildProcess::EnvironmentWith({}), m_tree.PathOf("driver-" + mode + ".txt")));

        std::size_t seen = 0;
        bool released = false;
        const auto deadline = std::chrono::steady_clock::now() + SHOW_LIMIT;
        while (!run.AdapterExit && std::chrono::steady_clock::now() < deadline) {
            run.AdapterExit = adapter.Wait(5ms);
            const std::vector<std::string> texts = ReceivedTexts(listenerOutput);
            for (; seen < texts.size(); ++seen) {
                if (texts[seen].rfind("&3", 0) == 0) {
                    const std::string index = texts[seen].substr(2, texts[seen].find("｜｜") - 2);
                    QImageReader picture(QString::fromStdString(CPath::Join(PictureFolder(), index + ".jpg")));
                    const QSize size = picture.format() == "jpeg" ? picture.size() : QSize(0, 0);
                    run.Pictures[index] = {size.width(), size.height()};
                }
                if (texts[seen].rfind("&4", 0) == 0 && !released) {
                    EXPECT_TRUE(SaveScreenshot(listenerOutput));
                    m_tree.WriteFile("hold-" + mode, "");
                    released = true;
                }
            }
        }
        const std::optional<int> driverExit = driver.Wait(60s);
        run.DriverDone = driverExit == 0;
        EXPECT_TRUE(listener.Signal(SIGTERM));
        EXPECT_EQ(listener.Wait(10s), 0);
        run.Texts = ReceivedTexts(listenerOutput);
        if (!run.AdapterExit || !run.DriverDone)
            ADD_FAILURE() << "adapter: " << ReadFileText(m_tree.PathOf("adapter-" + mode + ".txt"))
                          << "\ndriver: " << ReadFileText(m_tree.PathOf("driver-" + mode + ".txt"));
        return run;
    }

    // With TAVRO_SCREENSHOT_DIR set, keeps there the screen of the running
    // show with the receiver's texts so far beside it (impress-show.png) and
    // those texts alone (impress-receiver.txt). Called while the show holds
    // on its last slide: it waits until the screen shows the rectangle that
    // slide's click effect brought up, so the picture is the show's own
    // window, painted, and never the editing window under it.
    bool SaveScreenshot(const std::string& listenerOutput) const
    {
        const char* folder = std::getenv("TAVRO_SCREENSHOT_DIR");
        if (folder == nullptr)
            return true;
        const std::string logFile = CPath::Join(folder, "impress-receiver.txt");
        {
            std::ofstream log(logFile);
            log << "ipc-send --listen \"" << SlideMessage::RECEIVER_CAPTION << "\" received:\n";
            for (const std::string& text : ReceivedTexts(listenerOutput))
                log << text << '\n';
        }
        const CXScreen screen(m_screen.Display());
        const bool shown = WaitFor(
            [&] {
                return screen.Pixel(RECTANGLE_POINT.first, RECTANGLE_POINT.second, m_tree.PathOf("")) ==
                       RECTANGLE_COLOR;
            },
            30s);
        EXPECT_TRUE(shown) << "the show's window never showed the third slide's rectangle";
        return screen.SaveWithText(CPath::Join(folder, "impress-show.png"), logFile) && shown;
    }

    std::string PictureFolder() const { return m_tree.PathOf("run/tavro/tavroppt"); }

    static constexpr const char* DRIVER = TAVRO_SOURCE_DIR "/slidewire/impress/tests/impress_driver.py";

    CTempTree m_tree;
    CScopedEnv m_registryFile{"TAVRO_REGISTRY_FILE", m_tree.PathOf("registry.json")};
    CScopedEnv m_runtimeFolder{"XDG_RUNTIME_DIR", m_tree.PathOf("run")};
    CPrivateXServer m_screen;
    std::optional<CScopedEnv> m_display;
};

TEST_F(ImpressShowTest, AShowInTheOfficeReachesTheReceiverWithTitlesPicturesPenAndEnd)
{
    const std::string pptx = m_tree.PathOf("show.pptx");
    const ShowRun run = Show(pptx, "full");
    EXPECT_EQ(run.AdapterExit, 0);
    EXPECT_TRUE(run.DriverDone);

    // The office started by the adapter accepts on the user's pipe and opens
    // the presentation.
    const std::string arguments = ReadFileText(m_tree.PathOf("office-arguments"));
    EXPECT_NE(arguments.find("--accept=pipe,name=tavro-" + std::to_string(::getuid()) + ";urp;"), std::string::npos)
        << arguments;
    EXPECT_NE(arguments.find(pptx), std::string::npos) << arguments;

    ASSERT_FALSE(run.Texts.empty());
    EXPECT_TRUE(std::regex_match(run.Texts.front(), std::regex("&1[0-9]+\\.[0-9]+｜｜" + pptx))) << run.Texts.front();
    // The codes in order, then the texts of the slides: the thumbnail
    // message without its pointer fields, which hold the arrow (0) or none
    // (4, where the office hides the mouse in a show), and no colour.
    std::string codes;
    std::vector<std::string> slideTexts;
    std::set<std::string> pointersBefore;
    std::string pointer;
    for (const std::string& text : run.Texts) {
        codes += text.substr(1, 1);
        if (text.rfind("&0", 0) == 0)
            slideTexts.push_back(text);
        if (text.rfind("&3", 0) == 0) {
            const std::size_t fields = text.rfind("｜｜", text.rfind("｜｜") - 1);
            slideTexts.push_back(text.substr(0, fields));
            pointersBefore.insert(text.substr(fields));
        }
        if (text.rfind("&4", 0) == 0)
            pointer = text;
    }
    // The third slide's click effect is one build, reported between its
    // slide message and the pen's.
    EXPECT_EQ(codes, "1030303"
                     "6"
                     "4"
                     "5");
    EXPECT_EQ(std::count(run.Texts.begin(), run.Texts.end(), "&6"), 1);
    const std::vector<std::string> expected = {
        "&01｜｜第一课：认识幻灯片", "&31｜｜第一课：认识幻灯片", "&02｜｜概述", "&32｜｜概述",
        "&03｜｜幻灯片第3页",        "&33｜｜幻灯片第3页",
    };
    EXPECT_EQ(slideTexts, expected);
    ASSERT_EQ(pointersBefore.size(), 1u);
    EXPECT_TRUE(*pointersBefore.begin() == "｜｜0｜｜-1" || *pointersBefore.begin() == "｜｜4｜｜-1")
        << *pointersBefore.begin();
    EXPECT_EQ(pointer, "&41｜｜255");
    EXPECT_EQ(run.Texts.back(), "&5");
    const std::pair<int, int> thumbnail{200, 150};
    EXPECT_EQ(run.Pictures,
              (std::map<std::string, std::pair<int, int>>{{"1", thumbnail}, {"2", thumbnail}, {"3", thumbnail}}));
    EXPECT_TRUE(fs::is_empty(PictureFolder()));
}

TEST_F(ImpressShowTest, AShowOfTheOfficesOwnFormatIsReportedToo)
{
    const std::string odp = m_tree.PathOf("show.odp");
    const ShowRun run = Show(odp, "brief");
    EXPECT_EQ(run.AdapterExit, 0);
    ASSERT_FALSE(run.Texts.empty());
    EXPECT_TRUE(std::regex_match(run.Texts.front(), std::regex("&1[0-9]+\\.[0-9]+｜｜" + odp))) << run.Texts.front();
    EXPECT_EQ(run.Texts.back(), "&5");
}

} // namespace
