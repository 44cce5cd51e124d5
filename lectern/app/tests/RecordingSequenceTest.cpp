#include "lectern/app/RecordingSequence.h"

#include "lectern/core/LecternGlobals.h"
#include "lectern/core/RecordingState.h"

#include "framework/window/Messages.h"
#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

using Calls = std::vector<std::string>;

// Every port of the sequence in one fake that writes what is asked of it
// into one journal, in order. The main window's minimise and restore come
// back to the sequence as size changes, as the window layer sends them.
class CFakePorts final : public IRecorderControl,
                         public IForegroundHook,
                         public IRecordingWindows,
                         public IRecordingBoxes,
                         public IRecordClockTimer,
                         public IRecordingLibrary
{
public:
    // IRecorderControl
    void SetOutputFile(const std::string& path) override { Log("camera.file " + path); }
    long StartRecord() override { return Result("camera.start"); }
    long StopRecord() override { return Result("camera.stop"); }
    long PauseRecord() override { return Result("camera.pause"); }
    long ResumeRecord() override { return Result("camera.resume"); }
    std::string GetLastErrorText() override { return "no camera"; }

    // IForegroundHook
    bool Watch() override { return Result("hook.watch") == 0; }
    void StopWatching() override { Log("hook.stop"); }

    // IRecordingWindows
    void MinimiseMainWindow() override
    {
        Log("minimise");
        if (m_bMinimised)
            return;
        m_bMinimised = true;
        m_sequence->OnSize(SIZE_MINIMIZED);
    }
    void RestoreMainWindow() override
    {
        Log("restore");
        if (!m_bMinimised)
            return;
        m_bMinimised = false;
        m_sequence->OnSize(SIZE_RESTORED);
    }
    bool HasBar() const override { return m_bBar; }
    void CreateBar() override
    {
        Log("bar.create");
        m_bBar = true;
        m_bBarVisible = true;
    }
    void ShowBar() override
    {
        Log("bar.show");
        m_bBarVisible = true;
    }
    void HideBar() override
    {
        Log("bar.hide");
        m_bBarVisible = false;
    }
    void CloseBar() override
    {
        Log("bar.close");
        m_bBar = false;
        m_bBarVisible = false;
    }
    void SetBarTime(int seconds) override { Log("bar.time " + std::to_string(seconds)); }
    void CreateCountdown() override { Log("countdown.create"); }
    void CloseCountdown() override { Log("countdown.close"); }

    // IRecordingBoxes
    int Show(const RecordingBox& box) override
    {
        Log("box " + box.caption);
        m_boxes.push_back(box);
        if (m_answers.empty())
            return IDOK;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    // IRecordClockTimer
    void StartClock() override
    {
        Log("clock.start");
        m_bClock = true;
    }
    void StopClock() override
    {
        Log("clock.stop");
        m_bClock = false;
    }

    // IRecordingLibrary
    void AddRecordedChapter() override { Log("library.add"); }
    void SaveSettings() override { Log("save"); }
    void RewritePackages() override { Log("packages"); }
    bool DeleteChapterFolder(const std::string& folder) override { return Result("delete " + folder) == 0; }
    void AddUsageEvent(const std::string& name, const std::string& description) override
    {
        m_events.push_back(name + "|" + description);
    }

    void Log(const std::string& call) { m_calls.push_back(call); }
    // Journals the call; the result set for it (0 unless set).
    int Result(const std::string& call)
    {
        Log(call);
        const auto found = m_results.find(call);
        return found == m_results.end() ? 0 : found->second;
    }
    void Clear()
    {
        m_calls.clear();
        m_boxes.clear();
        m_events.clear();
        m_slides.clear();
    }

    CRecordingSequence* m_sequence = nullptr;
    Calls m_calls;
    std::vector<RecordingBox> m_boxes;
    Calls m_events;
    Calls m_slides;
    std::map<std::string, int> m_results;
    std::deque<int> m_answers;
    bool m_bMinimised = false;
    bool m_bBar = false;
    bool m_bBarVisible = false;
    bool m_bClock = false;
};

// The screen recorder the sequence makes: it writes into the ports'
// journal, so the order of all calls shows.
class CForwardingScreen final : public IScreenRecording
{
public:
    explicit CForwardingScreen(CFakePorts& ports) : m_ports(ports) {}
    void SetOutputFile(const std::string& path) override { m_ports.Log("screen.file " + path); }
    void SetImageDir(const std::string& folder) override { m_ports.Log("screen.images " + folder); }
    void SetTitle(const std::string& title) override { m_ports.Log("screen.title " + title); }
    void SetSlideIdBase(const std::string& base) override { m_ports.Log("screen.base " + base); }
    int Start() override { return m_ports.Result("screen.start"); }
    int Pause() override { return m_ports.Result("screen.pause"); }
    int Resume() override { return m_ports.Result("screen.resume"); }
    int Stop() override { return m_ports.Result("screen.stop"); }
    int AddPresentationSlides(const SlideEntry& entry) override
    {
        m_ports.m_slides.push_back(entry.title + "|" + entry.thumb);
        return m_ports.Result("screen.slide");
    }

private:
    CFakePorts& m_ports;
};

constexpr const char* CHAPTER = "/save/单章节/课程/001";
constexpr const char* OWN_CAPTION = " 铭 学 ";

class RecordingSequenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_ports = CFakePorts();
        m_recording = 0;
        m_presentation = 0;
        m_elapsed = 0;
        ResetSettings();
        g_state = RS_IDLE;
        g_Style = 0;
        g_SavePath = "/save/";
        g_SingCourseDir = "/save/单章节/课程";
        g_SingCourseName = "课程";
        g_SingChapterDir = CHAPTER;
        g_SingChapterName = "第一讲";
        m_sequence = std::make_unique<CRecordingSequence>(
            CRecordingSequence::Ports{[this] { return std::make_unique<CForwardingScreen>(m_ports); }, m_ports, m_ports,
                                      m_ports, m_ports, m_ports, m_ports},
            CRecordingSequence::Flags{m_recording, m_presentation, m_elapsed}, OWN_CAPTION);
        m_ports.m_sequence = m_sequence.get();
    }
    void TearDown() override
    {
        ResetSettings();
        g_state = RS_IDLE;
    }

    // Brings the sequence into a state through the user's own steps, then
    // clears the journal.
    void Reach(int state)
    {
        if (state != RS_IDLE)
            m_sequence->OnCourseSettingAccepted();
        if (state == RS_RECORDING || state == RS_PAUSED || state == RS_STOPPED)
            m_sequence->OnStartRecord();
        if (state == RS_PAUSED)
            m_sequence->RecordPause();
        if (state == RS_STOPPED)
            m_sequence->RecordStop(1);
        ASSERT_EQ(g_state, state);
        m_ports.Clear();
    }

    CFakePorts m_ports;
    int m_recording = 0;
    int m_presentation = 0;
    int m_elapsed = 0;
    std::unique_ptr<CRecordingSequence> m_sequence;
};

const Calls STOP = {"hook.stop", "screen.stop", "camera.stop", "clock.stop", "bar.hide", "packages"};

Calls Join(std::initializer_list<Calls> parts)
{
    Calls all;
    for (const Calls& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(RecordingSequenceTest, TransitionTable)
{
    using Sequence = CRecordingSequence;
    const int F9 = Sequence::HOTKEY_RECORD_PAUSE;
    const int F10 = Sequence::HOTKEY_RECORD_STOP;
    struct Case
    {
        const char* name;
        int from;
        std::function<void(CFakePorts&)> arrange;
        std::function<void(Sequence&, CFakePorts&)> event;
        Calls calls;
        int to;
        Calls boxes;
        Calls events;
    };
    auto none = [](CFakePorts&) {};
    auto hotKey = [](int id) { return [id](Sequence& s, CFakePorts&) { s.OnHotKey(id); }; };
    auto restore = [](Sequence& s, CFakePorts& p) { p.RestoreMainWindow(); };
    auto minimise = [](Sequence& s, CFakePorts& p) { p.MinimiseMainWindow(); };
    auto dock = [](int code) { return [code](Sequence& s, CFakePorts&) { s.OnDockDlgBtnClick(code); }; };
    const std::string chapter = CHAPTER;
    const Calls startCalls = {
        "countdown.close",     "screen.file " + chapter + "/Flarebox/Data/screen.mp4", "screen.base 001_1",
        "screen.title 第一讲", "screen.images " + chapter + "/Flarebox/Images",        "screen.start",
        "hook.watch",          "camera.file " + chapter + "/Flarebox/Data/video.mp4",  "camera.start"};
    const Case cases[] = {
        {"course accepted",
         RS_IDLE,
         none,
         [](Sequence& s, CFakePorts&) { s.OnCourseSettingAccepted(); },
         {"minimise", "bar.create", "countdown.create"},
         RS_COUNTDOWN,
         {},
         {"startRecorder|课程"}},
        {"F9 idle", RS_IDLE, none, hotKey(F9), {}, RS_IDLE, {}, {"HotKey|F11"}},
        {"F10 idle", RS_IDLE, none, hotKey(F10), {}, RS_IDLE, {}, {"HotKey|F10"}},
        {"F9 countdown", RS_COUNTDOWN, none, hotKey(F9), {}, RS_COUNTDOWN, {}, {"HotKey|F11"}},
        {"F10 countdown", RS_COUNTDOWN, none, hotKey(F10), {}, RS_COUNTDOWN, {}, {"HotKey|F10"}},
        {"restore in countdown hides the bar", RS_COUNTDOWN, none, restore, {"restore", "bar.hide"}, RS_COUNTDOWN},
        {"start", RS_COUNTDOWN, none, [](Sequence& s, CFakePorts&) { s.OnStartRecord(); },
         Join({startCalls, {"clock.start", "library.add", "save"}}), RS_RECORDING},
        {"F9 recording",
         RS_RECORDING,
         none,
         hotKey(F9),
         {"screen.pause", "camera.pause", "clock.stop"},
         RS_PAUSED,
         {},
         {"HotKey|F11"}},
        {"F9 paused",
         RS_PAUSED,
         none,
         hotKey(F9),
         {"screen.resume", "camera.resume", "clock.start"},
         RS_RECORDING,
         {},
         {"HotKey|F11"}},
        {"bar pause", RS_RECORDING, none, dock(1), {"screen.pause", "camera.pause", "clock.stop"}, RS_PAUSED},
        {"bar resume", RS_PAUSED, none, dock(2), {"screen.resume", "camera.resume", "clock.start"}, RS_RECORDING},
        {"bar pause while paused", RS_PAUSED, none, dock(1), {}, RS_PAUSED},
        {"bar code 4", RS_RECORDING, none, dock(4), {}, RS_RECORDING},
        {"F10 recording: stop, restore, report",
         RS_RECORDING,
         none,
         hotKey(F10),
         Join({STOP, {"restore", "bar.hide", "bar.close", "box 铭学"}}),
         RS_IDLE,
         {"铭学"},
         {"HotKey|F10"}},
        {"bar stop while paused",
         RS_PAUSED,
         none,
         dock(3),
         Join({STOP, {"restore", "bar.hide", "bar.close", "box 铭学"}}),
         RS_IDLE,
         {"铭学"}},
        {"second stop", RS_STOPPED, none, hotKey(F10), {}, RS_STOPPED, {}, {"HotKey|F10"}},
        {"refused pause keeps recording",
         RS_RECORDING,
         [](CFakePorts& p) { p.m_results["camera.pause"] = 1; },
         hotKey(F9),
         {"screen.pause", "camera.pause", "screen.resume"},
         RS_RECORDING,
         {},
         {"HotKey|F11"}},
        {"refused screen pause resumes the camera",
         RS_RECORDING,
         [](CFakePorts& p) { p.m_results["screen.pause"] = 2; },
         dock(1),
         {"screen.pause", "camera.pause", "camera.resume"},
         RS_RECORDING},
        {"refused resume keeps paused",
         RS_PAUSED,
         [](CFakePorts& p) { p.m_results["camera.resume"] = 1; },
         dock(2),
         {"screen.resume", "camera.resume", "screen.pause"},
         RS_PAUSED},
        {"restore while recording, answer yes",
         RS_RECORDING,
         none,
         restore,
         Join({{"restore", "bar.hide", "screen.pause", "camera.pause", "clock.stop", "box 已暂停"},
               STOP,
               {"restore", "bar.close", "box 铭学"}}),
         RS_IDLE,
         {"已暂停", "铭学"}},
        {"restore while recording, answer no",
         RS_RECORDING,
         [](CFakePorts& p) { p.m_answers = {IDCANCEL}; },
         restore,
         {"restore", "bar.hide", "screen.pause", "camera.pause", "clock.stop", "box 已暂停", "minimise", "bar.show",
          "screen.resume", "camera.resume", "clock.start"},
         RS_RECORDING,
         {"已暂停"}},
        {"minimise while paused shows the bar",
         RS_PAUSED,
         [](CFakePorts& p) { p.m_bMinimised = false; },
         minimise,
         {"minimise", "bar.show"},
         RS_PAUSED},
        {"device failure",
         RS_RECORDING,
         none,
         [](Sequence& s, CFakePorts&) { s.RecordStop(1); },
         Join({STOP, {"box 出错"}}),
         RS_STOPPED,
         {"出错"}},
        {"capture failure while paused",
         RS_PAUSED,
         none,
         [](Sequence& s, CFakePorts&) { s.OnCaptureFailed(); },
         Join({STOP, {"box 出错"}}),
         RS_STOPPED,
         {"出错"}},
        {"capture failure in countdown",
         RS_COUNTDOWN,
         none,
         [](Sequence& s, CFakePorts&) { s.OnCaptureFailed(); },
         {},
         RS_COUNTDOWN},
        {"restore after a device failure reports the end",
         RS_STOPPED,
         none,
         restore,
         {"restore", "bar.hide", "bar.close", "box 铭学"},
         RS_IDLE,
         {"铭学"}},
        {"close while paused", RS_PAUSED, none, [](Sequence& s, CFakePorts&) { s.StopForClose(); }, STOP, RS_STOPPED},
        {"close while idle", RS_IDLE, none, [](Sequence& s, CFakePorts&) { s.StopForClose(); }, {}, RS_IDLE},
        {"start outside the countdown",
         RS_RECORDING,
         none,
         [](Sequence& s, CFakePorts&) { s.RecordStart(); },
         {},
         RS_RECORDING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Reach(c.from);
        c.arrange(m_ports);
        c.event(*m_sequence, m_ports);
        EXPECT_THAT(m_ports.m_calls, ElementsAreArray(c.calls));
        EXPECT_EQ(g_state, c.to);
        Calls boxes;
        for (const RecordingBox& box : m_ports.m_boxes)
            boxes.push_back(box.caption);
        EXPECT_THAT(boxes, ElementsAreArray(c.boxes));
        EXPECT_THAT(m_ports.m_events, ElementsAreArray(c.events));
        EXPECT_EQ(m_recording, g_state == RS_RECORDING ? 1 : 0) << "m_bRecording is 1 only while recording";
        EXPECT_EQ(m_ports.m_bClock, g_state == RS_RECORDING) << "the clock runs only while recording";
        TearDown();
    }
}

TEST_F(RecordingSequenceTest, AFailedStartUndoesWhatStartedDeletesTheChapterAndRestoresTheWindow)
{
    const std::string chapter = CHAPTER;
    const Calls prepare = {
        "countdown.close",     "screen.file " + chapter + "/Flarebox/Data/screen.mp4", "screen.base 001_1",
        "screen.title 第一讲", "screen.images " + chapter + "/Flarebox/Images",        "screen.start"};
    const Calls end = {"box 出错", "delete " + chapter, "bar.close", "restore"};
    struct Case
    {
        const char* failing;
        Calls undo;
    };
    const Case cases[] = {
        {"screen.start", {}},
        {"hook.watch", {"hook.watch", "screen.stop"}},
        {"camera.start",
         {"hook.watch", "camera.file " + chapter + "/Flarebox/Data/video.mp4", "camera.start", "hook.stop",
          "screen.stop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        SetUp();
        Reach(RS_COUNTDOWN);
        m_ports.m_results[c.failing] = 1;
        m_sequence->OnStartRecord();
        EXPECT_THAT(m_ports.m_calls, ElementsAreArray(Join({prepare, c.undo, end})))
            << "stopped before the folder goes; nothing saved";
        EXPECT_EQ(g_state, RS_IDLE);
        EXPECT_FALSE(m_ports.m_bMinimised) << "the main window is restored";
        EXPECT_FALSE(m_ports.m_bBar) << "the bar is closed";
        EXPECT_EQ(m_recording, 0);
        ASSERT_EQ(m_ports.m_boxes.size(), 1u);
        EXPECT_EQ(m_ports.m_boxes[0], CRecordingSequence::START_FAILED_BOX);
        TearDown();
    }
}

TEST_F(RecordingSequenceTest, TheChapterFolderIsDeletedOnlyInsideTheSaveFolder)
{
    struct Case
    {
        const char* folder;
        const char* parent;
        bool inside;
    };
    for (const Case& c :
         {Case{"/save/单章节/课程/001", "/save/", true}, Case{"/save/a", "/save", true},
          Case{"/save/", "/save/", false}, Case{"/save", "/save/", false}, Case{"/save/../etc", "/save/", false},
          Case{"/saved/a", "/save/", false}, Case{"/", "/save/", false}, Case{"", "/save/", false},
          Case{"/save/a", "", false}, Case{"/save/a/../../home", "/save/", false}}) {
        EXPECT_EQ(CRecordingSequence::IsInsideFolder(c.folder, c.parent), c.inside) << c.folder << " in " << c.parent;
    }
    // A chapter setting outside the save folder is never deleted.
    Reach(RS_COUNTDOWN);
    g_SingChapterDir = "/home/someone";
    m_ports.m_results["screen.start"] = 1;
    m_sequence->OnStartRecord();
    for (const std::string& call : m_ports.m_calls)
        EXPECT_NE(call.rfind("delete", 0), 0u) << call;
    EXPECT_EQ(g_state, RS_IDLE);
}

TEST_F(RecordingSequenceTest, MinimisingAgainDuringTheCountdownShowsTheOneBar)
{
    Reach(RS_COUNTDOWN);
    m_ports.RestoreMainWindow();
    m_ports.MinimiseMainWindow();
    m_ports.RestoreMainWindow();
    m_ports.MinimiseMainWindow();
    EXPECT_THAT(m_ports.m_calls, ElementsAre("restore", "bar.hide", "minimise", "bar.show", "restore", "bar.hide",
                                             "minimise", "bar.show"));
    EXPECT_TRUE(m_ports.m_bBarVisible);
}

TEST_F(RecordingSequenceTest, ForegroundChangesBecomeEntriesOnlyWhileRecordingWithoutASlideShow)
{
    const std::string longName(300, 'x');
    struct Case
    {
        const char* name;
        int state;
        int presentation;
        std::string caption;
        int result;
        Calls slides;
    };
    const Case cases[] = {
        {"recording", RS_RECORDING, 0, "Terminal", 0, {"Terminal|"}},
        {"paused", RS_PAUSED, 0, "Terminal", 0, {}},
        {"countdown", RS_COUNTDOWN, 0, "Terminal", 0, {}},
        {"slide show", RS_RECORDING, 1, "Terminal", 0, {}},
        {"own window", RS_RECORDING, 0, OWN_CAPTION, -1, {}},
        {"empty caption", RS_RECORDING, 0, "", 0, {}},
        {"only control characters", RS_RECORDING, 0, "\t\r\n", 0, {}},
        {"tab and 300 characters", RS_RECORDING, 0, "a\tb" + longName, 0, {"ab" + std::string(252, 'x') + "|"}},
        {"cut on a character boundary",
         RS_RECORDING,
         0,
         std::string(254, 'x') + "讲课",
         0,
         {std::string(254, 'x') + "讲|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Reach(c.state);
        m_presentation = c.presentation;
        EXPECT_EQ(m_sequence->OnForegroundWindowChanged(c.caption), c.result);
        EXPECT_THAT(m_ports.m_slides, ElementsAreArray(c.slides));
        TearDown();
    }
}

TEST_F(RecordingSequenceTest, TheClockCountsFromZeroAtEveryStartAndKeepsItsCountOverAPause)
{
    m_elapsed = 42;
    Reach(RS_RECORDING);
    EXPECT_EQ(m_elapsed, 0);
    m_sequence->OnClockTick();
    m_sequence->OnHotKey(CRecordingSequence::HOTKEY_RECORD_PAUSE);
    m_sequence->OnHotKey(CRecordingSequence::HOTKEY_RECORD_PAUSE);
    m_sequence->OnClockTick();
    EXPECT_EQ(m_elapsed, 2);
    EXPECT_THAT(m_ports.m_calls, ::testing::Contains("bar.time 2"));
}

TEST_F(RecordingSequenceTest, OperationsAreLoggedUnderTheSequencesOwnNameAndReportedToTheWindow)
{
    Calls heard;
    m_sequence->SetOperationListener([&heard](const char* operation) { heard.emplace_back(operation); });
    CLogCapture log;
    Reach(RS_RECORDING);
    m_sequence->OnHotKey(CRecordingSequence::HOTKEY_RECORD_PAUSE);
    m_sequence->OnDockDlgBtnClick(CRecordingSequence::DOCK_STOP);
    EXPECT_THAT(heard, ElementsAre("OnStartRecord", "RecordStart", "OnHotKey", "RecordPause", "OnDockDlgBtnClick",
                                   "RecordStop"));
    const std::string text = log.Text();
    for (const char* line : {"CRecordingSequence::OnCourseSettingAccepted\n", "CRecordingSequence::RecordStart\n",
                             "CRecordingSequence::RecordPause\n", "CRecordingSequence::RecordStop\n"})
        EXPECT_THAT(text, ::testing::HasSubstr(line));
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("CLecternDlg")));
}

} // namespace
