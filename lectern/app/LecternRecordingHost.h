#pragma once

#include "lectern/app/IForegroundHook.h"
#include "lectern/app/IRecordClockTimer.h"
#include "lectern/app/IRecordingBoxes.h"
#include "lectern/app/IRecordingLibrary.h"
#include "lectern/app/IRecordingWindows.h"
#include "media/IRecorderListener.h"
#include "media/IScreenRecording.h"

#include <memory>

class CLecternDlg;

// The main window's side of the recording sequence: its minimise and
// restore, the floating bar and the countdown it owns, its skinned message
// boxes, the clock timer, the desktop watcher's foreground notices, the
// course library and the package files. It is also the screen recorder's
// listener: a failure of the capture thread is posted to the main window as
// WM_SCREEN_RECORDER_FAILED, usage events go to the collector.
class CLecternRecordingHost final : public IForegroundHook,
                                    public IRecordingWindows,
                                    public IRecordingBoxes,
                                    public IRecordClockTimer,
                                    public IRecordingLibrary,
                                    public IRecorderListener
{
public:
    explicit CLecternRecordingHost(CLecternDlg& dialog) : m_dialog(dialog) {}

    // The screen recorder of the program, reporting to this host.
    std::unique_ptr<IScreenRecording> MakeScreenRecorder();

    bool Watch() override;
    void StopWatching() override;

    void MinimiseMainWindow() override;
    void RestoreMainWindow() override;
    bool HasBar() const override;
    void CreateBar() override;
    void ShowBar() override;
    void HideBar() override;
    void CloseBar() override;
    void SetBarTime(int seconds) override;
    void CreateCountdown() override;
    void CloseCountdown() override;

    int Show(const RecordingBox& box) override;

    void StartClock() override;
    void StopClock() override;

    void AddRecordedChapter() override;
    void SaveSettings() override;
    void RewritePackages() override;
    bool DeleteChapterFolder(const std::string& folder) override;
    void AddUsageEvent(const std::string& name, const std::string& description) override;

    void OnCaptureFailed(CaptureFailure failure) override;
    void OnUsageEvent(const std::string& name, const std::string& description, const std::string& beginTime) override;

private:
    CLecternDlg& m_dialog;
    bool m_bWatching = false;
};
