// The capture control in the programs that host it: the recorder registers
// Glimpse.so when it starts, and comhost in another process creates the
// registered control, sites it hidden on the X server and reads its errors.
#include "glimpse/GlimpseIds.h"

#include "framework/system/Registry.h"
#include "framework/window/MessageBoxLog.h"

#include "glimpse/swf/tests/SwfTestReader.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string BIN = TAVRO_BIN_DIR;

std::string Library()
{
    char resolved[PATH_MAX];
    return ::realpath(GLIMPSE_LIBRARY, resolved) != nullptr ? resolved : GLIMPSE_LIBRARY;
}

const std::string CONTROL_KEY = "HKEY_CLASSES_ROOT\\CLSID\\" + GuidToString(CLSID_Glimpse);

TEST(GlimpseHostProgramTest, TheRecorderRegistersTheControlWhenItStarts)
{
    CTempTree tree;
    tree.MakeFolder("home");
    tree.MakeFolder("run");
    ::chmod(tree.PathOf("run").c_str(), 0700);
    const std::string dataHome = tree.PathOf("home/.local/share");
    const char* path = std::getenv("PATH");
    std::vector<std::string> environment = InheritedTestVariables();
    environment.insert(environment.end(), {
                                              "HOME=" + tree.PathOf("home"),
                                              "XDG_DATA_HOME=" + dataHome,
                                              "XDG_RUNTIME_DIR=" + tree.PathOf("run"),
                                              "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
                                              "LC_ALL=C.UTF-8",
                                              "QT_QPA_PLATFORM=offscreen",
                                              std::string(CMessageBoxLog::VARIABLE) + "=" + tree.PathOf("boxes.txt"),
                                              "TAVRO_STATISTICS=http://127.0.0.1:9",
                                              "TAVRO_UPDATE_SITE=http://127.0.0.1:9",
                                          });
    CTestChildProcess lectern;
    ASSERT_TRUE(lectern.Start({BIN + "/Lectern"}, environment));
    const std::string registryFile = dataHome + "/Tavro/registry.json";
    auto value = [&](const std::string& key) {
        return CRegistry(registryFile).GetString(key, "").value_or("<missing>");
    };
    // The registration tool writes key by key: wait until all of them are there.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {CONTROL_KEY, "Glimpse Control"},
        {CONTROL_KEY + "\\InprocServer32", Library()},
        {CONTROL_KEY + "\\ProgID", "GLIMPSE.GlimpseCtrl.1"},
        {"HKEY_CLASSES_ROOT\\GLIMPSE.GlimpseCtrl.1\\CLSID", GuidToString(CLSID_Glimpse)},
    };
    auto allThere = [&] {
        return std::all_of(expected.begin(), expected.end(),
                           [&](const auto& entry) { return value(entry.first) == entry.second; });
    };
    EXPECT_TRUE(WaitFor(allThere, 20s));
    for (const auto& [key, wanted] : expected)
        EXPECT_EQ(value(key), wanted) << key;
    lectern.Signal(SIGTERM);
    EXPECT_TRUE(lectern.Wait(20s).has_value());
}

TEST(GlimpseHostProgramTest, AHostInAnotherProcessReadsTheControlsErrorTexts)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs the X server test.sh starts";
    CTempTree tree;
    const std::vector<std::string> registry = {std::string(CRegistry::LOCATION_VARIABLE) + "=" +
                                               tree.PathOf("registry.json")};
    ASSERT_EQ(
        CTestChildProcess::Run({BIN + "/regsvr", "/s", GLIMPSE_LIBRARY}, tree.PathOf("regsvr.txt"), 20s, registry), 0);

    tree.WriteFile("script.txt", "create GLIMPSE.GlimpseCtrl.1\n"
                                 "site 320 240 hidden\n"
                                 "call Init\n"
                                 "call GetLastError\n"
                                 "call AddThreadBuffer 0\n"
                                 "call RemoveSource\n"
                                 "call GetLastError\n"
                                 "call SendFileUsingTCP 2 /tmp/a.rec 0\n"
                                 "call GetLastError\n"
                                 "call AddDelayer 10\n"
                                 "call EnumDesktopWindows 0\n"
                                 "get CurrentState\n"
                                 "put CurrentState 1\n"
                                 "call AddCaptureSource 0 0 50 100 8 32 0 0 640 480 640 false\n"
                                 "call GetLastError\n"
                                 "quit\n");
    ASSERT_EQ(CTestChildProcess::Run({BIN + "/comhost", "--gui", tree.PathOf("script.txt")}, tree.PathOf("out.txt"),
                                     30s, registry),
              0)
        << ReadFileText(tree.PathOf("out.txt"));
    EXPECT_EQ(ReadFileText(tree.PathOf("out.txt")), "ok\n"
                                                    "ok\n"
                                                    "-> -1\n"
                                                    "-> 没有源\n"
                                                    "-> -1\n"
                                                    "-> -1\n"
                                                    "-> No Source\n"
                                                    "-> -1\n"
                                                    "-> 没有文件传输通道\n"
                                                    "-> 0\n"
                                                    "-> 0\n"
                                                    "-> 0\n"
                                                    "hr=0x800A017F\n"
                                                    "-> 0\n"
                                                    "-> 没有文件传输通道\n");
}

// The live capture through the control in another process: pointer moves
// on the screen come back as OnMouseEvent while capturing, and stop while
// paused.
class GlimpseLiveCaptureHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs the X server test.sh starts";
        const std::vector<std::string> registry = {std::string(CRegistry::LOCATION_VARIABLE) + "=" +
                                                   m_tree.PathOf("registry.json")};
        ASSERT_EQ(CTestChildProcess::Run({BIN + "/regsvr", "/s", GLIMPSE_LIBRARY}, m_tree.PathOf("regsvr.txt"), 20s,
                                         registry),
                  0);
        ASSERT_EQ(::mkfifo(m_tree.PathOf("script").c_str(), 0600), 0);
        ASSERT_TRUE(m_host.Start({BIN + "/comhost", "--gui", m_tree.PathOf("script")},
                                 CTestChildProcess::EnvironmentWith(registry), m_tree.PathOf("out.txt")));
        m_script.open(m_tree.PathOf("script"));
        ASSERT_TRUE(m_script.is_open());
    }

    // Sends one line and waits until comhost has answered it.
    std::string Send(const std::string& line, std::chrono::milliseconds limit = 20s)
    {
        const std::size_t before = Lines().size();
        m_script << line << "\n" << std::flush;
        std::string answer;
        WaitFor(
            [&] {
                const std::vector<std::string> lines = Lines();
                for (std::size_t i = before; i < lines.size(); ++i)
                    if (lines[i].rfind("event ", 0) != 0) {
                        answer = lines[i];
                        return true;
                    }
                return false;
            },
            limit);
        return answer;
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::string text = ReadFileText(m_tree.PathOf("out.txt"));
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

    // The OnMouseEvent lines (x, y, pressed) printed from line first on.
    std::vector<std::tuple<int, int, bool>> MouseEvents(std::size_t first) const
    {
        static const std::regex pattern(R"(^event 6\(([-0-9]+), ([-0-9]+), ([-0-9]+), (\w+), (\w+)\)$)");
        std::vector<std::tuple<int, int, bool>> events;
        const std::vector<std::string> lines = Lines();
        for (std::size_t i = first; i < lines.size(); ++i) {
            std::smatch match;
            if (std::regex_match(lines[i], match, pattern))
                events.emplace_back(std::stoi(match[2]), std::stoi(match[3]), match[4] == "True");
        }
        return events;
    }

    CTempTree m_tree;
    CTestChildProcess m_host;
    std::ofstream m_script;
};

TEST_F(GlimpseLiveCaptureHostTest, PointerMovesBecomeMouseEventsUntilPaused)
{
    ASSERT_EQ(Send("create GLIMPSE.GlimpseCtrl.1"), "ok");
    ASSERT_EQ(Send("site 320 240 hidden"), "ok");
    ASSERT_EQ(Send("advise {BF76B3D7-C971-45D8-ACCC-D47F271AD46D}"), "ok");
    ASSERT_EQ(Send("call AddCaptureSource 1 0 5 100 8 32 0 0 0 0 64 false"), "-> 0");
    ASSERT_EQ(Send("call AddEventHandle 0"), "-> 2");
    ASSERT_EQ(Send("call Init"), "-> 0");
    ASSERT_EQ(Send("call Start"), "-> 0");
    ASSERT_EQ(Send("pump 300"), "ok");

    const auto near = [](const std::tuple<int, int, bool>& event, int x, int y) {
        return std::abs(std::get<0>(event) - x) <= 32 && std::abs(std::get<1>(event) - y) <= 32;
    };
    std::size_t mark = Lines().size();
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", "150", "120"}), 0);
    ASSERT_EQ(Send("pump 600"), "ok");
    auto events = MouseEvents(mark);
    ASSERT_FALSE(events.empty()) << ReadFileText(m_tree.PathOf("out.txt"));
    EXPECT_TRUE(near(events.back(), 150, 120));
    EXPECT_FALSE(std::get<2>(events.back()));

    mark = Lines().size();
    ASSERT_EQ(RunProgram({"xdotool", "mousedown", "1", "mousemove", "170", "140"}), 0);
    ASSERT_EQ(Send("pump 600"), "ok");
    ASSERT_EQ(RunProgram({"xdotool", "mouseup", "1"}), 0);
    events = MouseEvents(mark);
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(near(events.back(), 170, 140));
    EXPECT_TRUE(std::get<2>(events.back()));

    ASSERT_EQ(Send("call Pause"), "-> 0");
    ASSERT_EQ(Send("pump 300"), "ok");
    mark = Lines().size();
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", "60", "50"}), 0);
    ASSERT_EQ(Send("pump 600"), "ok");
    EXPECT_TRUE(MouseEvents(mark).empty());

    ASSERT_EQ(Send("call Resume"), "-> 0");
    mark = Lines().size();
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", "80", "70"}), 0);
    ASSERT_EQ(Send("pump 600"), "ok");
    events = MouseEvents(mark);
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(near(events.back(), 80, 70));

    ASSERT_EQ(Send("call Stop"), "-> 0");
    ASSERT_EQ(Send("call Close"), "-> ");
    m_script << "quit\n" << std::flush;
    m_script.close();
    EXPECT_EQ(m_host.Wait(1s), 0) << ReadFileText(m_tree.PathOf("out.txt"));
}

// Recording files through the control in another process: a capture kept by
// a writer, continued by an appender, played section-wise into a second
// writer; each file is checked by a reader of the format written here.
class GlimpseRecordingHostTest : public ::testing::Test
{
protected:
    using Bytes = std::vector<std::uint8_t>;

    struct SRecord
    {
        std::size_t offset = 0;
        std::uint16_t type = 0;
        std::uint32_t length = 0;
        std::uint32_t time = 0;
        std::uint32_t tail = 0;
    };

    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs the X server test.sh starts";
        ASSERT_EQ(CTestChildProcess::Run({BIN + "/regsvr", "/s", GLIMPSE_LIBRARY}, m_tree.PathOf("regsvr.txt"), 20s,
                                         Registry()),
                  0);
    }

    std::vector<std::string> Registry() const
    {
        return {std::string(CRegistry::LOCATION_VARIABLE) + "=" + m_tree.PathOf("registry.json")};
    }

    // Runs comhost on the script lines; one answer line per line. With
    // movePointer the pointer moves all the while, so a capture has cursor
    // records to keep beyond its first frame.
    std::vector<std::string> Host(const std::vector<std::string>& script, bool movePointer = false)
    {
        std::string text = "create GLIMPSE.GlimpseCtrl.1\nsite 320 240 hidden\n";
        for (const std::string& line : script)
            text += line + "\n";
        text += "quit\n";
        const std::string run = std::to_string(++m_runs);
        m_tree.WriteFile("script" + run + ".txt", text);
        std::atomic<bool> done{false};
        std::thread mover([&] {
            for (int step = 0; movePointer && !done.load(); ++step) {
                RunProgram(
                    {"xdotool", "mousemove", std::to_string(40 + step % 7 * 20), std::to_string(30 + step % 5 * 20)});
                std::this_thread::sleep_for(100ms);
            }
        });
        EXPECT_EQ(CTestChildProcess::Run({BIN + "/comhost", "--gui", m_tree.PathOf("script" + run + ".txt")},
                                         m_tree.PathOf("out" + run + ".txt"), 60s, Registry()),
                  0);
        done.store(true);
        mover.join();
        const std::string out = ReadFileText(m_tree.PathOf("out" + run + ".txt"));
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(out.substr(start, end - start));
        EXPECT_EQ(lines.size(), script.size() + 2) << out;
        if (lines.size() >= 2)
            lines.erase(lines.begin(), lines.begin() + 2);
        return lines;
    }

    static std::uint32_t U32(const Bytes& bytes, std::size_t at)
    {
        return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    }
    static std::uint16_t U16(const Bytes& bytes, std::size_t at)
    {
        return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
    }

    // Checks the trailer, the index and the record chain of a recording
    // file; returns the records from offset 0 up to the index, and the
    // index's duration.
    std::vector<SRecord> Check(const std::string& path, std::uint32_t& duration)
    {
        const Bytes file = [&] {
            const std::string text = ReadFileText(path);
            return Bytes(text.begin(), text.end());
        }();
        std::vector<SRecord> chain;
        EXPECT_GE(file.size(), 8u + 44u) << path;
        if (file.size() < 8 + 44)
            return chain;
        const std::size_t trailer = file.size() - 8;
        const std::uint32_t indexAt = U32(file, trailer);
        EXPECT_EQ(U32(file, trailer + 4), indexAt);
        EXPECT_LE(indexAt + 44u, trailer);
        if (indexAt + 44u > trailer)
            return chain;
        EXPECT_EQ(U16(file, indexAt), 1);
        EXPECT_EQ(U16(file, indexAt + 2), 5);
        const std::uint32_t count = U32(file, indexAt + 32);
        EXPECT_EQ(U32(file, indexAt + 8), 44 + 8 * count);
        EXPECT_EQ(indexAt + 44 + 8 * count, trailer);
        duration = U32(file, indexAt + 28);
        EXPECT_EQ(U32(file, indexAt + 20), duration);
        std::size_t at = 0;
        while (at + 28 <= indexAt) {
            const SRecord record{at, U16(file, at + 2), U32(file, at + 8), U32(file, at + 20), U32(file, at + 24)};
            if (U16(file, at) != 1 || record.length < 28 || at + record.length > indexAt)
                break;
            chain.push_back(record);
            at += record.length;
        }
        EXPECT_EQ(at, indexAt) << "the records chain up to the index";
        std::uint32_t lastTime = 0;
        for (std::uint32_t i = 0; i < count && indexAt + 44 + 8 * (i + 1) <= trailer; ++i) {
            const std::uint32_t time = U32(file, indexAt + 44 + 8 * i);
            const std::uint32_t offset = U32(file, indexAt + 48 + 8 * i);
            const auto found = std::find_if(chain.begin(), chain.end(),
                                            [&](const SRecord& record) { return record.offset == offset; });
            EXPECT_TRUE(found != chain.end() && found->type == 4) << "entry " << i << " at " << offset;
            if (i > 0) {
                EXPECT_GT(time, lastTime);
            }
            lastTime = time;
        }
        return chain;
    }

    CTempTree m_tree;
    int m_runs = 0;
};

TEST_F(GlimpseRecordingHostTest, CaptureWriteAppendAndPlayASection)
{
    const std::string recording = m_tree.PathOf("rec.qvx");
    const std::vector<std::string> capture = {"call AddCaptureSource 1 0 5 100 8 32 0 0 0 0 64 false",
                                              "",
                                              "call Init",
                                              "call Start",
                                              "pump 1500",
                                              "call Stop",
                                              "call Close"};
    std::vector<std::string> script = capture;
    script[1] = "call AddFileWriter " + recording;
    std::vector<std::string> answers = Host(script, true);
    ASSERT_EQ(answers.size(), script.size());
    EXPECT_EQ(answers[1], "-> 2");
    EXPECT_EQ(answers[2], "-> 0");
    std::uint32_t firstDuration = 0;
    const std::vector<SRecord> first = Check(recording, firstDuration);
    ASSERT_FALSE(first.empty());
    EXPECT_GT(firstDuration, 0u);
    const SRecord& last = first.back();
    const std::size_t oldDataEnd =
        last.length == 28 && last.type == 4 && last.tail == 0 ? last.offset : last.offset + last.length;

    script = capture;
    script[1] = "call AddFileAppender " + recording;
    answers = Host(script, true);
    ASSERT_EQ(answers.size(), script.size());
    EXPECT_EQ(answers[1], "-> 2");
    std::uint32_t duration = 0;
    const std::vector<SRecord> whole = Check(recording, duration);
    EXPECT_GT(duration, firstDuration);
    // The new part starts at the old data's end, at the old duration.
    const auto resumed =
        std::find_if(whole.begin(), whole.end(), [&](const SRecord& record) { return record.offset == oldDataEnd; });
    ASSERT_TRUE(resumed != whole.end());
    EXPECT_EQ(resumed->time, firstDuration);
    for (auto record = resumed; record != whole.end(); ++record)
        EXPECT_GE(record->time, firstDuration);

    const std::string copy = m_tree.PathOf("copy.qvx");
    answers = Host({"call AddFileSource " + recording, "call AddFileWriter " + copy, "call Init",
                    "call PlaySection 0 1000", "call Close"});
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0], "-> 0");
    EXPECT_EQ(answers[3], "-> 1");
    std::uint32_t copyDuration = 0;
    EXPECT_FALSE(Check(copy, copyDuration).empty());
    EXPECT_LE(copyDuration, 1000u);
}

TEST_F(GlimpseRecordingHostTest, ACorruptRecordingIsRefusedAndTheHostGoesOn)
{
    m_tree.WriteFile("cut.qvx", std::string("\x01\x00\x04\x00", 4) + std::string(40, '\0'));
    const std::vector<std::string> answers = Host(
        {"call AddFileSource " + m_tree.PathOf("cut.qvx"), "call Init", "call GetLastError", "call AddEventHandle 0"});
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[1], "-> -1");
    EXPECT_EQ(answers[2], "-> 初始化关键帧失败");
    EXPECT_EQ(answers[3], "-> 2");
}

// The flash maker through the control in another process: the section's
// first bitmap is the whole screen, pixel for pixel as ffmpeg's x11grab reads
// it; makers with a frame rate or ratio of 0 refuse to start and write nothing.
TEST_F(GlimpseRecordingHostTest, AFlashMakerWritesTheScreenIntoASection)
{
    std::string size;
    ASSERT_EQ(RunProgram({"ffprobe", "-v", "error", "-f", "x11grab", "-i", std::getenv("DISPLAY"), "-show_entries",
                          "stream=width,height", "-of", "csv=p=0:s=x"},
                         &size),
              0)
        << size;
    const int width = std::stoi(size);
    const int height = std::stoi(size.substr(size.find('x') + 1));
    m_tree.MakeFolder("sections");
    m_tree.MakeFolder("refused");
    const std::string sections = m_tree.PathOf("sections");
    const std::string refused = m_tree.PathOf("refused");
    const std::vector<std::string> answers =
        Host({"call AddCaptureSource 1 0 5 100 100 32 0 0 " + std::to_string(width) + " " + std::to_string(height) +
                  " 64 false",
              "call AddFlashMaker 5 0 " + sections + " true 20", "call Init",
              "call AddFlashMaker 0 0 " + refused + " true 20", "call GetLastError",
              "call AddFlashMaker 5 0 " + refused + " true 0", "call GetLastError", "call Start", "pump 1500",
              "call Stop", "call Close"});
    ASSERT_EQ(answers.size(), 11u);
    EXPECT_EQ(answers[1], "-> 2");
    EXPECT_EQ(answers[2], "-> 0");
    EXPECT_EQ(answers[3], "-> -1");
    EXPECT_EQ(answers[4], "-> 启动失败");
    EXPECT_EQ(answers[5], "-> -1");
    EXPECT_EQ(answers[6], "-> 启动失败");
    EXPECT_TRUE(std::filesystem::is_empty(refused));

    const std::string section = sections + "/section1.swf";
    ASSERT_TRUE(std::filesystem::exists(section));
    EXPECT_TRUE(std::filesystem::exists(sections + "/flarebox.xml"));
    std::string output;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-m", "yaswfp.swfparser", "-e", section}, &output), 0) << output;
    EXPECT_EQ(output.find("Traceback"), std::string::npos) << output;
    // The section's key bitmap (the one of the screen's size; a cursor shape
    // may be defined before it) holds the screen's pixels, 32-bit (format 5).
    std::string error;
    const auto movie = swftest::ParseMovie(swftest::ReadBytes(section), error);
    ASSERT_TRUE(movie) << error;
    std::optional<swftest::Lossless> key;
    for (const swftest::Tag& tag : movie->tags) {
        if (tag.code != 20)
            continue;
        auto bitmap = swftest::ParseLossless(tag.body);
        if (bitmap && bitmap->width == static_cast<uint16_t>(width) &&
            bitmap->height == static_cast<uint16_t>(height)) {
            key = std::move(bitmap);
            break;
        }
    }
    ASSERT_TRUE(key) << "no bitmap of the screen's size";
    ASSERT_EQ(key->format, 5);
    ASSERT_EQ(key->inflated.size(), static_cast<std::size_t>(width) * height * 4);
    std::string fromSection;
    for (std::size_t i = 0; i < key->inflated.size(); i += 4)
        fromSection.append(reinterpret_cast<const char*>(key->inflated.data() + i + 1), 3);
    ASSERT_EQ(RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "x11grab", "-draw_mouse", "0", "-i",
                          std::getenv("DISPLAY"), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24",
                          m_tree.PathOf("screen.rgb")},
                         &output),
              0)
        << output;
    const std::string fromScreen = ReadFileText(m_tree.PathOf("screen.rgb"));
    EXPECT_TRUE(fromSection == fromScreen) << "the key bitmap holds the screen's pixels";
}

} // namespace
