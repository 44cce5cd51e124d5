// The recording side of the main window: the sequence's parts, the
// messages that drive it and the presentation add-in's messages.

#include "lectern/app/LecternDlg.h"
#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"
#include "lectern/core/RecordingState.h"

#include "framework/system/HeapText.h"
#include "framework/system/Path.h"
#include "framework/system/PrivateTempFolder.h"
#include "framework/window/MessageBox.h"

#include <glog/logging.h>

#include <ctime>

namespace {

// The chapter folder of the current style, without a trailing separator.
std::string CurrentChapterFolder()
{
    return CPath::WithoutTrailingSeparator(g_Style == 1 ? g_MultiChapterDir : g_SingChapterDir);
}

constexpr const char* RECEIVER_FAILED_TEXT = "启动失败，请尝试重新启动。";

std::string LocalTimeHHMMSS()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%H%M%S", &local);
    return text;
}

} // namespace

void CLecternDlg::MakeRecordingParts()
{
    m_recordingHost = std::make_unique<CLecternRecordingHost>(*this);
    CLecternRecordingHost& host = *m_recordingHost;
    m_sequence = std::make_unique<CRecordingSequence>(
        CRecordingSequence::Ports{[&host] { return host.MakeScreenRecorder(); }, m_recorder, host, host, host, host,
                                  host},
        CRecordingSequence::Flags{m_bRecording, m_bPresentationRunning, m_nElapsedSeconds}, CAPTION);
    // The log names the recording's operations as the main window's, as the
    // window has always written them.
    m_sequence->SetOperationListener([](const char* operation) { LOG(INFO) << "CLecternDlg::" << operation; });
    const std::optional<std::string> pictures = CPrivateTempFolder::GetSubFolder("tavroppt");
    m_slideMessages = std::make_unique<CSlideMessageHandler>(CSlideMessageHandler::Context{
        m_bRecording, m_bPresentationRunning, [] { return CurrentChapterFolder(); }, pictures.value_or(""),
        [] { return LocalTimeHHMMSS(); },
        [this](const std::string& title, const std::string& thumb) { SendSlideToRecorder(title, thumb); },
        [] { return g_state == RS_COUNTDOWN; }});
}

void CLecternDlg::CreatePPTReceiver()
{
    if (m_receiver)
        m_receiver->SetPayloadDeleter(WM_FOREGROUND_CHANGED, FreeHeapText);
    m_pPPTRecvDlg = std::make_unique<CPPTRecvDlg>([this](const std::string& text) { ReceivePPTMessage(text); });
    if (!m_pPPTRecvDlg->CreateReceiver()) {
        // Without it slide shows record without their slides: the teacher is
        // told, and the program goes on.
        LOG(ERROR) << "The presentation add-in's receiver cannot be made.";
        m_pPPTRecvDlg.reset();
        AfxMessageBox(RECEIVER_FAILED_TEXT, MB_OK);
    }
}

void CLecternDlg::OnRecordClockTick()
{
    ++m_nElapsedSeconds;
    if (m_pDockDlg)
        m_pDockDlg->SetElapsedSeconds(m_nElapsedSeconds);
}

LRESULT CLecternDlg::OnStartRecord()
{
    m_sequence->OnStartRecord();
    if (m_bRecording == 1)
        m_slideMessages->OnRecordingStarted();
    else
        m_slideMessages->ForgetHeld();
    return 0;
}

int CLecternDlg::RecordStart()
{
    return m_sequence->RecordStart();
}

int CLecternDlg::RecordPause()
{
    return m_sequence->RecordPause();
}

int CLecternDlg::RecordResume()
{
    return m_sequence->RecordResume();
}

void CLecternDlg::OnHotKey(int id)
{
    m_sequence->OnHotKey(id);
}

LRESULT CLecternDlg::OnDockDlgBtnClick(WPARAM code)
{
    m_sequence->OnDockDlgBtnClick(static_cast<int>(code));
    return 0;
}

LRESULT CLecternDlg::OnForegroundWindowChanged(WPARAM text)
{
    const std::unique_ptr<std::string> caption = TakeHeapText(text);
    return m_sequence->OnForegroundWindowChanged(caption ? *caption : std::string());
}

void CLecternDlg::OnSize(WPARAM type)
{
    m_sequence->OnSize(type);
}

void CLecternDlg::ReceivePPTMessage(const std::string& text)
{
    m_slideMessages->Receive(text);
}

void CLecternDlg::SendSlideToRecorder(const std::string& title, const std::string& thumb)
{
    const std::string clean = CRecordingSequence::CleanTitle(title, std::string::npos);
    LOG(INFO) << "PPT Title: " << clean;
    m_sequence->AddSlide(SlideEntry{clean, thumb, SlideEntry::SLIDE_SHOW});
}
