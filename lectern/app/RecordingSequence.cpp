#include "lectern/app/RecordingSequence.h"

#include "lectern/core/LecternGlobals.h"
#include "lectern/core/RecordingState.h"

#include "framework/system/Path.h"
#include "framework/window/Messages.h"

#include <glog/logging.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

constexpr int BOX_ALERT_ICON = 2;
constexpr int QUESTION_WIDTH = 434;
constexpr int QUESTION_HEIGHT = 215;

const std::string& CurrentChapterName()
{
    return g_Style == 1 ? g_MultiChapterName : g_SingChapterName;
}

const std::string& CurrentCourseName()
{
    return g_Style == 1 ? g_MultiCourseName : g_SingCourseName;
}

} // namespace

const RecordingBox CRecordingSequence::START_FAILED_BOX{"出错", "无法开始录课，请稍后重试", 0, BOX_ALERT_ICON, 0, 0};
const RecordingBox CRecordingSequence::STOP_QUESTION_BOX{
    "已暂停",       "课件录制已暂停，是否停止录制？ 点击\"是\"停止录制，点击\"否\"继续录制", 1, 1, QUESTION_WIDTH,
    QUESTION_HEIGHT};
const RecordingBox CRecordingSequence::COMPLETED_BOX{"铭学", "本次录制已完成", 0, 0, 0, 0};
const RecordingBox CRecordingSequence::DEVICE_FAILED_BOX{
    "出错", "录制过程中发生意外错误而停止。<LineBreak/>课程已保存", 0, BOX_ALERT_ICON, 0, 0};

CRecordingSequence::CRecordingSequence(Ports ports, Flags flags, std::string ownCaption)
    : m_ports(std::move(ports)), m_flags(flags), m_ownCaption(std::move(ownCaption))
{
}

void CRecordingSequence::SetOperationListener(OperationListener listener)
{
    m_operationListener = std::move(listener);
}

void CRecordingSequence::Enter(const char* operation) const
{
    LOG(INFO) << "CRecordingSequence::" << operation;
    if (m_operationListener)
        m_operationListener(operation);
}

std::string CRecordingSequence::ChapterFolder() const
{
    return CPath::WithoutTrailingSeparator(g_Style == 1 ? g_MultiChapterDir : g_SingChapterDir);
}

void CRecordingSequence::OnCourseSettingAccepted()
{
    // The window logs its own operation, the course setting, before this.
    LOG(INFO) << "CRecordingSequence::OnCourseSettingAccepted";
    g_state = RS_COUNTDOWN;
    // The minimise comes back as a size change, which brings the bar.
    m_ports.windows.MinimiseMainWindow();
    m_ports.library.AddUsageEvent("startRecorder", CurrentCourseName());
    m_ports.windows.CreateCountdown();
}

void CRecordingSequence::OnSize(WPARAM type)
{
    if (g_state == RS_IDLE)
        return;
    if (type == SIZE_MINIMIZED) {
        LOG(INFO) << "SIZE minimized.";
        // One bar for a recording: a minimise during the countdown shows the
        // bar an earlier one made.
        if (g_state == RS_COUNTDOWN && !m_ports.windows.HasBar())
            m_ports.windows.CreateBar();
        else if ((g_state == RS_COUNTDOWN || g_state == RS_PAUSED) && m_ports.windows.HasBar())
            m_ports.windows.ShowBar();
        return;
    }
    if (type != SIZE_RESTORED)
        return;
    LOG(INFO) << "SIZE restored.";
    if (m_ports.windows.HasBar())
        m_ports.windows.HideBar();
    if (g_state == RS_RECORDING) {
        RecordPause();
        if (m_ports.boxes.Show(STOP_QUESTION_BOX) == IDOK) {
            RecordStop(0);
            // RecordStop's restore found the window restored already: the
            // end is reported here.
            if (g_state == RS_STOPPED)
                ReportEnd();
            return;
        }
        m_ports.windows.MinimiseMainWindow();
        RecordResume();
        return;
    }
    if (g_state == RS_STOPPED)
        ReportEnd();
}

void CRecordingSequence::ReportEnd()
{
    m_ports.windows.CloseBar();
    m_ports.boxes.Show(COMPLETED_BOX);
    g_state = RS_IDLE;
}

void CRecordingSequence::OnStartRecord()
{
    Enter("OnStartRecord");
    m_ports.windows.CloseCountdown();
    if (RecordStart() == 0) {
        m_ports.boxes.Show(START_FAILED_BOX);
        const std::string chapter = ChapterFolder();
        if (!IsInsideFolder(chapter, g_SavePath)) {
            LOG(ERROR) << "OnStartRecord: the chapter folder " << chapter << " is not inside the save folder "
                       << g_SavePath << "; it stays.";
        } else {
            errno = 0;
            if (!m_ports.library.DeleteChapterFolder(chapter))
                LOG(ERROR) << "OnStartRecord: " << (errno == 0 ? "No Error" : std::strerror(errno));
        }
        m_ports.windows.CloseBar();
        g_state = RS_IDLE;
        m_ports.windows.RestoreMainWindow();
        return;
    }
    m_ports.library.AddRecordedChapter();
    m_ports.library.SaveSettings();
}

int CRecordingSequence::RecordStart()
{
    Enter("RecordStart");
    if (g_state != RS_COUNTDOWN)
        return 0;
    if (!m_screen)
        m_screen = m_ports.makeScreenRecorder();
    const std::string chapter = ChapterFolder();
    m_screen->SetOutputFile(CPath::Join(chapter, "Flarebox/Data/screen.mp4"));
    m_screen->SetSlideIdBase(CPath::LastComponent(chapter) + "_1");
    m_screen->SetTitle(CurrentChapterName());
    m_screen->SetImageDir(CPath::Join(chapter, "Flarebox/Images"));
    if (m_screen->Start() != 0) {
        LOG(ERROR) << "Start failed.";
        return 0;
    }
    if (!m_ports.foreground.Watch()) {
        LOG(ERROR) << "Start Hook Failed";
        UndoStart(false);
        return 0;
    }
    LOG(INFO) << "Start Rec and Start Hook: " << 1;
    m_ports.camera.SetOutputFile(CPath::Join(chapter, "Flarebox/Data/video.mp4"));
    if (m_ports.camera.StartRecord() != 0) {
        LOG(ERROR) << m_ports.camera.GetLastErrorText();
        UndoStart(true);
        return 0;
    }
    m_flags.elapsedSeconds = 0;
    m_ports.clock.StartClock();
    m_flags.recording = 1;
    g_state = RS_RECORDING;
    return 1;
}

// A start that failed half-way: what started is stopped before the chapter
// folder is deleted.
void CRecordingSequence::UndoStart(bool hookWatching)
{
    if (hookWatching)
        m_ports.foreground.StopWatching();
    m_screen->Stop();
}

int CRecordingSequence::RecordPause()
{
    Enter("RecordPause");
    if (g_state == RS_PAUSED)
        return 1;
    if (g_state != RS_RECORDING || !m_screen)
        return 0;
    const int screen = m_screen->Pause();
    const long camera = m_ports.camera.PauseRecord();
    if (screen == 0 && camera == 0) {
        g_state = RS_PAUSED;
        m_ports.clock.StopClock();
        m_flags.recording = 0;
        return 1;
    }
    // Both recorders keep recording, so the two files stay in step.
    LOG(WARNING) << "Pause refused (screen " << screen << ", camera " << camera << ").";
    if (screen == 0)
        m_screen->Resume();
    if (camera == 0)
        m_ports.camera.ResumeRecord();
    return 0;
}

int CRecordingSequence::RecordResume()
{
    Enter("RecordResume");
    if (g_state == RS_RECORDING)
        return 1;
    if (g_state != RS_PAUSED || !m_screen)
        return 0;
    const int screen = m_screen->Resume();
    const long camera = m_ports.camera.ResumeRecord();
    if (screen == 0 && camera == 0) {
        g_state = RS_RECORDING;
        m_ports.clock.StartClock();
        m_flags.recording = 1;
        return 1;
    }
    LOG(WARNING) << "Resume refused (screen " << screen << ", camera " << camera << ").";
    if (screen == 0)
        m_screen->Pause();
    if (camera == 0)
        m_ports.camera.PauseRecord();
    return 0;
}

void CRecordingSequence::StopRecorders()
{
    g_state = RS_STOPPING;
    m_ports.foreground.StopWatching();
    if (m_screen)
        m_screen->Stop();
    m_ports.camera.StopRecord();
    m_ports.clock.StopClock();
    m_flags.recording = 0;
    g_state = RS_STOPPED;
    if (m_ports.windows.HasBar())
        m_ports.windows.HideBar();
    m_ports.library.RewritePackages();
}

int CRecordingSequence::RecordStop(int error)
{
    Enter("RecordStop");
    if (g_state != RS_RECORDING && g_state != RS_PAUSED)
        return 1;
    StopRecorders();
    if (error != 0) {
        m_ports.boxes.Show(DEVICE_FAILED_BOX);
        return 1;
    }
    m_ports.windows.RestoreMainWindow();
    return 1;
}

void CRecordingSequence::StopForClose()
{
    if (g_state != RS_RECORDING && g_state != RS_PAUSED)
        return;
    LOG(INFO) << "The recording stops with the program.";
    StopRecorders();
}

void CRecordingSequence::OnHotKey(int id)
{
    Enter("OnHotKey");
    std::string description;
    if (id == HOTKEY_RECORD_STOP) {
        RecordStop(0);
        description = "F10";
    } else if (id == HOTKEY_RECORD_PAUSE) {
        if (g_state == RS_RECORDING)
            RecordPause();
        else if (g_state == RS_PAUSED)
            RecordResume();
        // The statistics know the pause key by this name.
        description = "F11";
    }
    m_ports.library.AddUsageEvent("HotKey", description);
}

void CRecordingSequence::OnDockDlgBtnClick(int code)
{
    Enter("OnDockDlgBtnClick");
    switch (code) {
    case DOCK_PAUSE:
        RecordPause();
        break;
    case DOCK_RESUME:
        RecordResume();
        break;
    case DOCK_STOP:
        RecordStop(0);
        break;
    default:
        break;
    }
}

void CRecordingSequence::OnCaptureFailed()
{
    LOG(ERROR) << "The screen capture ended on its own.";
    if (g_state == RS_RECORDING || g_state == RS_PAUSED)
        RecordStop(1);
}

int CRecordingSequence::OnForegroundWindowChanged(const std::string& caption)
{
    Enter("OnForegroundWindowChanged");
    if (g_state != RS_RECORDING || m_flags.presentationRunning == 1)
        return 0;
    LOG(INFO) << "Front Wnd: " << caption;
    if (caption == m_ownCaption)
        return -1;
    const std::string title = CleanTitle(caption);
    if (!title.empty())
        AddSlide(SlideEntry{title, "", SlideEntry::FOREGROUND_WINDOW});
    return 0;
}

void CRecordingSequence::OnClockTick()
{
    ++m_flags.elapsedSeconds;
    m_ports.windows.SetBarTime(m_flags.elapsedSeconds);
}

void CRecordingSequence::AddSlide(const SlideEntry& entry)
{
    if (m_screen)
        m_screen->AddPresentationSlides(entry);
}

std::string CRecordingSequence::CleanTitle(const std::string& text, std::size_t maxCharacters)
{
    std::string cut;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        if (i + length > text.size() || characters == maxCharacters)
            break;
        ++characters;
        if (!(length == 1 && lead >= 1 && lead <= 31))
            cut.append(text, i, length);
        i += length;
    }
    return cut;
}

bool CRecordingSequence::IsInsideFolder(const std::string& folder, const std::string& parent)
{
    namespace fs = std::filesystem;
    if (folder.empty() || parent.empty())
        return false;
    const fs::path inner = fs::path(folder).lexically_normal();
    const fs::path outer = fs::path(parent).lexically_normal();
    const fs::path relative = inner.lexically_relative(outer);
    if (relative.empty() || relative == "." || relative == "./")
        return false;
    return *relative.begin() != "..";
}
