#pragma once

#include "glimpse/capture/CaptureSettings.h"
#include "glimpse/capture/IScreenBackend.h"

#include "glimpse/core/Source.h"

#include "framework/window/WindowTypes.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class CAreaFrame;
class CCaptureLoop;
class CCustomEvents;
class CSelectDialog;
class IClock;
class IScreenBackend;
class vncVideoDriver;

// The live screen capture: a source whose capture thread reads the screen at
// the frame interval and delivers the changed areas as bitmap tiles, pointer
// changes as cursor records, key frames, frame ends and no-change records.
//
// The capture thread runs exactly while the source is started and some
// render is active; Start, Stop and SetFeedBackChanged bring it into that
// state under a mutex of their own (the control thread and transport threads
// both ask). Every run of the thread has its own screen connection, surface
// and time base (CCaptureLoop).
//
// Construction asks for the mirror display driver (vncVideoDriver) the way
// the capture always has: detach one left running, attach, check its version,
// map its views. No such driver exists on Linux, so the answer is "not
// found", no driver is kept, and every capture thread reads the screen
// through its screen connection (MIT-SHM or GetImage).
class WLiveCapture final : public CSource
{
public:
    // Makes the screen connection of one capture thread.
    using BackendMaker = std::function<std::shared_ptr<IScreenBackend>()>;

    static constexpr int START_WAIT_MS = 10000;
    static constexpr int STOP_WAIT_MS = 5000;

    // titleLogFolder empty: the data folder's "Podium" folder. Needs no display.
    WLiveCapture(const SCaptureParameters& parameters, BackendMaker makeBackend, IClock& clock,
                 std::string titleLogFolder = {});
    ~WLiveCapture() override;

    int Start() override;
    void Stop() override;
    int Init() override;
    void Close() override;
    int Pause() override;
    int Resume() override;
    void AddCustomEvent(std::int32_t type, std::string_view text) override;
    void FeedBack() override;
    void SetFeedBackChanged() override;
    // Every consumer's key-frame request reaches the capture here (the TCP,
    // UDP and session renders pass on their viewers'); the capture loop
    // spaces the key frames they cause (CCaptureLoop::RequestKeyFrame).
    void RequestKeyFrame() override;
    // GUI thread: shows the area selection dialog, made at the first call
    // (nothing without a running window application).
    void ShowSelectDialog() override;

    // Any thread: the rectangle the capture thread records, empty while none runs.
    ScreenRect CaptureRect() const override;
    CCaptureSelection& Selection() { return *m_selection; }
    // Whether a capture thread is running (it may have ended on its own).
    bool ThreadRunning();
    // Whether the running capture thread holds a pause (it takes Pause and
    // Resume from its queue).
    bool ThreadPaused();
    // The running thread's sink queue, null while none runs.
    HWND Sink();

    // The area selection (GUI thread). The dialog and the area frame are made
    // when first needed, so a capture source needs no display until then.
    CSelectDialog* SelectDialog() const { return m_dialog.get(); }
    // The area frame, made hidden and editable at its first use around the
    // desktop's top left quarter (from (5, 5)); null without windows.
    CAreaFrame* AreaFrame();
    CAreaFrame* ExistingAreaFrame() const { return m_areaFrame.get(); }
    // The window picker's pictures: images/Glimpse beside the library unless set.
    const std::string& PictureFolder() const { return m_pictureFolder; }
    void SetPictureFolder(std::string folder) { m_pictureFolder = std::move(folder); }
    // A screen connection of the kind the capture threads use, for the picker.
    std::shared_ptr<IScreenBackend> MakeBackend() const { return m_makeBackend(); }
    // The capture's screen (the primary monitor) among the window layer's
    // coordinates; the window layer's screen size at the origin when the
    // display cannot be opened.
    SScreenInfo Desktop() const;
    // The attached mirror driver, null when none was found (always on Linux).
    const vncVideoDriver* MirrorDriver() const { return m_videoDriver.get(); }

private:
    void Reconcile();
    void StartThread();
    void StopThread();
    std::shared_ptr<CCaptureLoop> CurrentRun();
    int PostPause(bool pause);

    const SCaptureParameters m_parameters;
    BackendMaker m_makeBackend;
    IClock& m_clock;
    std::shared_ptr<CCaptureSelection> m_selection;
    std::shared_ptr<CCustomEvents> m_events;

    std::mutex m_threadLock; // start and stop of the capture thread
    std::thread m_thread;
    mutable std::mutex m_runLock; // m_run
    std::shared_ptr<CCaptureLoop> m_run;

    std::string m_pictureFolder;
    std::unique_ptr<CAreaFrame> m_areaFrame;
    std::unique_ptr<CSelectDialog> m_dialog;
    std::unique_ptr<vncVideoDriver> m_videoDriver;
};
