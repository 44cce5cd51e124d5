#pragma once

#include "media/CaptureInput.h"
#include "media/FrameTimeline.h"
#include "media/IRecorderClock.h"
#include "media/IRecorderListener.h"
#include "media/IScreenRecording.h"
#include "media/IScreenThumbnailer.h"
#include "media/PresentationXml.h"
#include "media/RecordingClock.h"
#include "media/SlideEntry.h"
#include "media/VideoOutput.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

// Records the primary screen into an H.264 MP4 (screen.mp4) while the
// teacher lectures and keeps the chapter's presentation XML beside it.
// Capture and encoding run on a capture thread of their own; every public
// operation is called on the owner's (GUI) thread. Pauses are cut out of the
// video's timeline. On Stop the encoder is drained, the file finished and its
// index moved to the front.
class CScreenRecorder : public IScreenRecording
{
public:
    enum State
    {
        STATE_IDLE = 0,
        STATE_RECORDING = 1,
        STATE_PAUSED = 2
    };

    // Everything the recorder reaches outside itself. Empty or null members
    // get the real thing: the primary screen through x11grab on $DISPLAY
    // (looked up at every Start), the system's clocks, the X11 thumbnail and
    // no listener.
    struct Environment
    {
        CaptureSource source;
        IRecorderClock* clock = nullptr;
        IScreenThumbnailer* thumbnailer = nullptr;
        IRecorderListener* listener = nullptr;
        std::string publisher = "Tavro";
        std::string publisherUrl;
    };

    CScreenRecorder();
    explicit CScreenRecorder(Environment environment);
    // Stops a running recording so the file stays playable.
    ~CScreenRecorder() override;
    CScreenRecorder(const CScreenRecorder&) = delete;
    CScreenRecorder& operator=(const CScreenRecorder&) = delete;

    // x11grab on the primary monitor of $DISPLAY at the recorder's frame rate.
    static CaptureSource PrimaryScreenSource();

    void SetOutputFile(const std::string& path) override;
    void SetImageDir(const std::string& folder) override;
    void SetTitle(const std::string& title) override { m_strTitle = title; }
    void SetSlideIdBase(const std::string& base) override { m_strSlideIdBase = base; }

    // 0 started; 1 failure (empty output or slide-id base, capture or encoder
    // set-up failed, presentation template unreadable); 2 already running.
    int Start() override;
    // 0 paused; 2 not recording.
    int Pause() override;
    // 0 recording again; 2 not paused.
    int Resume() override;
    // 0 stopped and files finished; 2 idle.
    int Stop() override;

    // See CPresentationXml::AddPresentationSlides: 0, 3 or 4.
    int AddPresentationSlides(const SlideEntry& entry) override;

    int State() const { return m_nState; }
    const std::string& OutputFile() const { return m_strOutputFile; }
    const std::string& TempFile() const { return m_strTempFile; }
    const std::string& XmlFile() const { return m_strXmlFile; }
    const std::string& ImageDir() const { return m_strImageDir; }
    std::int64_t RecordedSeconds() const { return m_clock.RecordedSeconds(); }

    // Folder and name of a path, cut at the later of the last "\" or "/".
    static std::pair<std::string, std::string> SplitPathName(const std::string& path);

    // How long a failing source is retried before capture ends, and how many
    // decode errors in a row end it.
    static constexpr int SOURCE_RETRY_MS = 2000;
    static constexpr int SOURCE_BACKOFF_MS = 50;
    static constexpr int MAX_DECODE_ERRORS_IN_A_ROW = 10;
    // How long Pause waits for the capture thread to park.
    static constexpr int PAUSE_ACK_TIMEOUT_MS = 2000;

private:
    int Init();
    // Starts the presentation XML afresh: 1 saved, 0 not saved, -1 unusable template.
    int InitXml();
    void FreeSession();
    void sreen_rec_thread();
    // Parks the thread while a pause is requested. False when stopping.
    bool WaitWhilePaused();
    bool EncodePicture(const AVFrame* decoded, std::int64_t recordedMs);
    void ReportFailure(IRecorderListener::CaptureFailure failure);
    void FinishFiles();

    Environment m_env;
    std::unique_ptr<IRecorderClock> m_ownClock;
    std::unique_ptr<IScreenThumbnailer> m_ownThumbnailer;
    CRecordingClock m_clock;

    int m_nState = STATE_IDLE;
    std::string m_strOutputFile;
    std::string m_strTempFile;
    std::string m_strXmlFile;
    std::string m_strImageDir;
    std::string m_strTitle = "标题";
    std::string m_strSlideIdBase;
    CPresentationXml m_presentation;

    // Used by the capture thread alone between Start and Stop.
    CCaptureInput m_input;
    CVideoOutput m_output;
    ScalerPtr m_scaler;
    FramePtr m_decodedFrame;
    FramePtr m_convertedFrame;
    PacketPtr m_inputPacket;
    CFrameTimeline m_timeline{CVideoOutput::FRAMES_PER_SECOND};

    std::thread m_thread;
    std::atomic<bool> m_bStopCapture{false};
    std::mutex m_pauseLock; // guards m_bPauseRequest, m_bParked and m_bCaptureEnded
    std::condition_variable m_pauseChanged;
    bool m_bPauseRequest = false;
    bool m_bParked = false;
    bool m_bCaptureEnded = false; // the capture thread gave up after a failure
};
