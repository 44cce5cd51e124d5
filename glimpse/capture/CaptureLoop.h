#pragma once

#include "glimpse/capture/CaptureSettings.h"
#include "glimpse/capture/ScreenSurface.h"

#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/Lock.h"
#include "glimpse/core/Region.h"

#include "framework/window/WindowTypes.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class CCustomEvents;
class CSource;
class IClock;
class IScreenBackend;

// One run of the capture thread: its screen connection, surface, regions,
// timing and cursor state, from the thread's start to its end. The source
// (WLiveCapture) owns it through a shared pointer that the thread holds too,
// so a thread that had to be left running after a stop time-out keeps its
// state alive; Unlink then cuts it off from the source, and what it still
// delivers is released.
//
// The thread waits only on its sink queue and the display connection, each
// for at most 10 ms at a time, so it always sees RFB_QUIT.
class CCaptureLoop final : public ISurfaceHost
{
public:
    enum class EPhase
    {
        Starting,
        Running, // the surface opened
        Ended,
    };

    CCaptureLoop(CSource& target, const SCaptureParameters& parameters, std::shared_ptr<CCaptureSelection> selection,
                 std::shared_ptr<IScreenBackend> backend, std::shared_ptr<CCustomEvents> events, IClock& clock);
    ~CCaptureLoop() override;
    CCaptureLoop(const CCaptureLoop&) = delete;
    CCaptureLoop& operator=(const CCaptureLoop&) = delete;

    // The thread's body.
    void Run();

    // Waits (real time) until the phase is at least Running; the phase reached.
    EPhase WaitWhileStarting(int timeoutMs);
    // Waits (real time) for the end; whether it came.
    bool WaitForEnd(int timeoutMs);
    EPhase Phase();
    // Whether the thread has taken a pause that is not resumed yet.
    bool ThreadPaused() const { return m_pausedSeen.load(); }

    // Any thread: the sink queue (null before the surface opened and after
    // it closed).
    HWND Sink() const;
    bool Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Asks the thread to end.
    void Quit();
    // The next frame is a key frame.
    void ForceKeyFrame();
    // A consumer (a viewer that joined or lost records) asks for a key frame:
    // the next frame is one, unless a key frame went out less than
    // REQUESTED_KEY_SPACING_MS of stream time ago; then the first frame after
    // that spacing is. So peers that keep asking get a few key frames a
    // second, not one every frame. True when no request was waiting yet.
    bool RequestKeyFrame();

    static constexpr std::uint32_t REQUESTED_KEY_SPACING_MS = 250;
    // Waits until no emission is in progress.
    void WaitForEmission();
    // Cuts the run off from its source: later records are released undelivered.
    void Unlink();

    // ISurfaceHost, on the capture thread.
    void Deliver(CStreamBuffer* holder) override;
    void SetLastError(std::string_view text) override;

private:
    void SetPhase(EPhase phase);
    void SetUp();
    void Loop();
    void Handle(const MSG& msg);
    void OnMouse(const SPointerState& pointer);
    void PollPointer();
    void Frame(std::uint32_t nowMs);
    bool ReopenAfterDisplayChange();
    ScreenRect WantedRect();
    bool TakeKeyFrame(std::uint32_t timeMs);
    void Emit(std::uint32_t timeMs);
    std::uint32_t StreamTime(std::uint32_t nowMs) const;
    void PublishTiming();
    void SetPaused(bool paused);

    CSource* m_target; // under m_linkLock; null once unlinked
    std::mutex m_linkLock;
    const SCaptureParameters m_parameters;
    SSurfaceSettings m_surfaceSettings;
    std::shared_ptr<CCaptureSelection> m_selection;
    std::shared_ptr<IScreenBackend> m_backend;
    std::shared_ptr<CCustomEvents> m_events;
    IClock& m_clock;
    CFrameCodec m_codec;
    CScreenSurface m_surface;

    std::mutex m_phaseLock;
    std::condition_variable m_phaseChanged;
    EPhase m_phase = EPhase::Starting;
    std::atomic<HWND> m_sink{nullptr};
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_pausedSeen{false};

    CLock m_frameLock;    // a whole emission
    std::mutex m_keyLock; // m_forceKey, m_keyRequested, m_lastKeyMs
    bool m_forceKey = true;
    bool m_keyRequested = false;
    std::uint32_t m_lastKeyMs = 0;

    // Capture thread only.
    const std::uint32_t m_frameIntervalMs;
    const std::uint32_t m_keyIntervalMs;
    bool m_firstFrameDone = false;
    std::uint32_t m_startMs = 0;
    std::uint32_t m_pausedTotalMs = 0;
    std::uint32_t m_pauseStartMs = 0;
    std::uint32_t m_lastFrameMs = 0;
    bool m_paused = false;
    bool m_rereadAll = true;
    CRegion m_candidates;
    CRegion m_pending;
    bool m_cursorMoved = false;
    SPointerState m_pointer;
    bool m_pointerKnown = false;
    SPointerState m_polled; // without the hook: the pointer last looked at
    bool m_polledKnown = false;
    std::uint64_t m_delivered = 0; // records delivered by this thread
    SPointerState m_lastCursorSent;
    bool m_cursorSentOnce = false;
    std::uint32_t m_lastCursorMs = 0;
};
