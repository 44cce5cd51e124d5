#pragma once

#include "lectern/app/IForegroundHook.h"
#include "lectern/app/IRecordClockTimer.h"
#include "lectern/app/IRecorderControl.h"
#include "lectern/app/IRecordingBoxes.h"
#include "lectern/app/IRecordingLibrary.h"
#include "lectern/app/IRecordingWindows.h"
#include "media/IScreenRecording.h"

#include "framework/system/MessageTypes.h"

#include <functional>
#include <memory>
#include <string>

// The recording sequence of the main window: from the course setting's OK
// through the countdown, recording, pauses and the stop to the report of
// the end. It owns the recording state g_state (lectern/core/RecordingState.h)
// and the screen recorder, and reaches everything else through small
// interfaces, so it runs without windows in tests. GUI thread only.
//
// The chapter being recorded is the current style's (g_Style) chapter
// folder, chapter name, course folder and course name of the settings.
class CRecordingSequence
{
public:
    // The ids of the global hotkeys F10 (stop) and F9 (pause and resume):
    // the main window registers them, the sequence answers them.
    static constexpr int HOTKEY_RECORD_STOP = 0x2002;
    static constexpr int HOTKEY_RECORD_PAUSE = 0x2003;
    // The floating bar's button codes.
    static constexpr int DOCK_PAUSE = 1;
    static constexpr int DOCK_RESUME = 2;
    static constexpr int DOCK_STOP = 3;
    static constexpr std::size_t MAX_TITLE_CHARACTERS = 255;

    // The dialog's flags the sequence keeps up to date: m_bRecording (1 only
    // while recording), m_bPresentationRunning (read: a slide show holds back
    // foreground entries) and m_nElapsedSeconds.
    struct Flags
    {
        int& recording;
        int& presentationRunning;
        int& elapsedSeconds;
    };

    struct Ports
    {
        std::function<std::unique_ptr<IScreenRecording>()> makeScreenRecorder;
        IRecorderControl& camera;
        IForegroundHook& foreground;
        IRecordingWindows& windows;
        IRecordingBoxes& boxes;
        IRecordClockTimer& clock;
        IRecordingLibrary& library;
    };

    CRecordingSequence(Ports ports, Flags flags, std::string ownCaption);

    // Hears of each operation as it begins ("RecordStart", "RecordPause",
    // "OnHotKey", ...), after the sequence's own log line. The main window
    // logs them as its own operations, which is how its log has always
    // named them.
    using OperationListener = std::function<void(const char* operation)>;
    void SetOperationListener(OperationListener listener);

    // The course setting dialog returned OK: the countdown begins.
    void OnCourseSettingAccepted();
    // WM_SIZE of the main window (SIZE_MINIMIZED, SIZE_RESTORED, ...).
    void OnSize(WPARAM type);
    // The countdown has ended.
    void OnStartRecord();
    // 1 started, 0 not (everything started on the way is stopped again).
    int RecordStart();
    // 1 paused or already paused; 0 not recording or a recorder refused.
    int RecordPause();
    // 1 recording again or already recording; 0 not paused or refused.
    int RecordResume();
    // Always 1. error 1: a failure forced the stop; the error box is shown
    // and the main window stays as it is.
    int RecordStop(int error);
    // The program closes: a running or paused recording is stopped and its
    // package written, without boxes or window changes.
    void StopForClose();
    void OnHotKey(int id);
    void OnDockDlgBtnClick(int code);
    // The screen recorder's capture thread gave up.
    void OnCaptureFailed();
    // 0, or -1 when the active window is the main window itself.
    int OnForegroundWindowChanged(const std::string& caption);
    // One second of the recording clock.
    void OnClockTick();
    // A slide entry for the running recording's presentation (nothing
    // without a screen recorder).
    void AddSlide(const SlideEntry& entry);

    // A window caption or slide title made fit for a title: cut to 255
    // characters on a UTF-8 character boundary, control characters 1-31
    // removed.
    static std::string CleanTitle(const std::string& text, std::size_t maxCharacters = MAX_TITLE_CHARACTERS);
    // Whether folder lies strictly inside parent (lexically, after
    // normalisation); false for empty texts.
    static bool IsInsideFolder(const std::string& folder, const std::string& parent);

    // The texts of the boxes.
    static const RecordingBox START_FAILED_BOX;
    static const RecordingBox STOP_QUESTION_BOX;
    static const RecordingBox COMPLETED_BOX;
    static const RecordingBox DEVICE_FAILED_BOX;

private:
    // Logs the operation under the sequence's name and tells the listener.
    void Enter(const char* operation) const;
    void StopRecorders();
    void ReportEnd();
    void UndoStart(bool hookWatching);
    std::string ChapterFolder() const;

    Ports m_ports;
    Flags m_flags;
    std::string m_ownCaption;
    std::unique_ptr<IScreenRecording> m_screen;
    OperationListener m_operationListener;
};
