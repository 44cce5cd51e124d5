#include "media/ScreenRecorder.h"

#include "media/FragmentedMp4.h"
#include "media/SystemRecorderClock.h"
#include "media/X11PrimaryScreen.h"
#include "media/X11ScreenThumbnailer.h"

#include "framework/system/AsciiText.h"
#include "framework/system/Path.h"
#include "framework/system/TimeText.h"

#include <glog/logging.h>

extern "C" {
#include <libavutil/imgutils.h>
}

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

bool IsDirectory(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Moves from to to unless to exists.
bool MoveWithoutOverwrite(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

void PrintLine(const char* text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

} // namespace

CScreenRecorder::CScreenRecorder() : CScreenRecorder(Environment{}) {}

CScreenRecorder::CScreenRecorder(Environment environment)
    : m_env(std::move(environment)), m_ownClock(m_env.clock ? nullptr : std::make_unique<CSystemRecorderClock>()),
      m_ownThumbnailer(m_env.thumbnailer ? nullptr : std::make_unique<CX11ScreenThumbnailer>()),
      m_clock(m_env.clock ? *m_env.clock : *m_ownClock)
{
    if (!m_env.thumbnailer)
        m_env.thumbnailer = m_ownThumbnailer.get();
}

CScreenRecorder::~CScreenRecorder()
{
    if (m_nState != STATE_IDLE)
        Stop();
}

CaptureSource CScreenRecorder::PrimaryScreenSource()
{
    const char* display = std::getenv("DISPLAY");
    CaptureSource source;
    source.format = "x11grab";
    source.url = display ? display : "";
    source.options.emplace_back("framerate", std::to_string(CVideoOutput::FRAMES_PER_SECOND));
    CX11PrimaryScreen::Rect rect;
    if (CX11PrimaryScreen::Query(source.url, rect)) {
        source.url += "+" + std::to_string(rect.x) + "," + std::to_string(rect.y);
        source.options.emplace_back("video_size", std::to_string(rect.width) + "x" + std::to_string(rect.height));
    }
    return source;
}

std::pair<std::string, std::string> CScreenRecorder::SplitPathName(const std::string& path)
{
    const size_t backslash = path.rfind('\\');
    const size_t slash = path.rfind('/');
    size_t cut = std::string::npos;
    if (backslash != std::string::npos && slash != std::string::npos)
        cut = std::max(backslash, slash);
    else
        cut = backslash != std::string::npos ? backslash : slash;
    if (cut == std::string::npos)
        return {std::string(), path};
    return {path.substr(0, cut), path.substr(cut + 1)};
}

void CScreenRecorder::SetOutputFile(const std::string& path)
{
    m_strOutputFile = path;
    m_strTempFile = path + ".tmp";
    // The recorder's paths are built with "/" only, so the folder is the
    // path's parent ("/screen.mp4" lies in "/", not in the working folder).
    m_strXmlFile = CPath::Join(CPath::Parent(path), "tavroPresentation.xml");
    m_presentation.SetPath(m_strXmlFile);
}

void CScreenRecorder::SetImageDir(const std::string& folder)
{
    const std::string trimmed(CAsciiText::Trim(folder));
    if (!trimmed.empty() && IsDirectory(trimmed))
        m_strImageDir = trimmed;
}

int CScreenRecorder::Start()
{
    LOG(INFO) << "CScreenRecorder::Start";
    if (m_nState != STATE_IDLE)
        return 2;
    if (m_strOutputFile.empty() || m_strSlideIdBase.empty())
        return 1;
    if (Init() < 0)
        return 1;
    if (InitXml() < 0) {
        FreeSession();
        std::remove(m_strTempFile.c_str());
        return 1;
    }

    m_bStopCapture = false;
    {
        std::lock_guard guard(m_pauseLock);
        m_bPauseRequest = false;
        m_bParked = false;
        m_bCaptureEnded = false;
    }
    m_timeline.Reset();
    m_clock.Start();
    try {
        m_thread = std::thread(&CScreenRecorder::sreen_rec_thread, this);
    } catch (const std::system_error& error) {
        LOG(ERROR) << "The capture thread could not start: " << error.what();
        FreeSession();
        std::remove(m_strTempFile.c_str());
        return 1;
    }
    m_nState = STATE_RECORDING;
    if (!m_strImageDir.empty())
        m_env.thumbnailer->CaptureScreenThumb(CPath::Join(m_strImageDir, "screen_1.jpg"));
    return 0;
}

int CScreenRecorder::InitXml()
{
    return m_presentation.InitXml(m_clock.Clock().WallNow(), m_env.publisher, m_env.publisherUrl, m_strSlideIdBase);
}

int CScreenRecorder::Init()
{
    LOG(INFO) << "CScreenRecorder::Init";
    FreeSession();
    if (m_strTempFile.empty())
        return -1;
    // The primary screen is looked up at every start: its size or place may
    // have changed since the last recording.
    const CaptureSource source = m_env.source.format.empty() ? PrimaryScreenSource() : m_env.source;
    if (m_input.Open(source, &m_bStopCapture) < 0)
        return -1;

    const AVCodecContext* decoder = m_input.Decoder();
    // 4:2:0 pictures need even sizes: the last column or row is cropped.
    const int width = decoder->width & ~1;
    const int height = decoder->height & ~1;
    const AVStream* inputStream = m_input.VideoStream();
    if (m_output.Open(m_strTempFile, width, height, inputStream->metadata, m_input.Format()->metadata) < 0) {
        FreeSession();
        return -1;
    }

    const AVCodecContext* encoder = m_output.Encoder();
    m_decodedFrame.reset(av_frame_alloc());
    m_convertedFrame.reset(av_frame_alloc());
    m_inputPacket.reset(av_packet_alloc());
    m_scaler.reset(sws_getContext(width, height, decoder->pix_fmt, encoder->width, encoder->height, encoder->pix_fmt,
                                  SWS_BICUBIC, nullptr, nullptr, nullptr));
    bool ready = m_decodedFrame && m_convertedFrame && m_inputPacket && m_scaler;
    if (ready) {
        m_convertedFrame->format = encoder->pix_fmt;
        m_convertedFrame->width = encoder->width;
        m_convertedFrame->height = encoder->height;
        ready = av_frame_get_buffer(m_convertedFrame.get(), 0) >= 0;
    }
    if (!ready) {
        PrintLine("CODE:101, Video encoder could not be initialized.\n");
        LOG(ERROR) << "CODE:101, Video encoder could not be initialized.";
        FreeSession();
        std::remove(m_strTempFile.c_str());
        return -1;
    }
    return 0;
}

void CScreenRecorder::FreeSession()
{
    m_scaler.reset();
    m_decodedFrame.reset();
    m_convertedFrame.reset();
    m_inputPacket.reset();
    m_output.Close();
    m_input.Close();
}

bool CScreenRecorder::WaitWhilePaused()
{
    std::unique_lock guard(m_pauseLock);
    if (!m_bPauseRequest)
        return !m_bStopCapture;
    m_bParked = true;
    m_pauseChanged.notify_all();
    m_pauseChanged.wait(guard, [this] { return !m_bPauseRequest || m_bStopCapture; });
    m_bParked = false;
    return !m_bStopCapture;
}

void CScreenRecorder::sreen_rec_thread()
{
    LOG(INFO) << "sreen_rec_thread";
    using SteadyClock = std::chrono::steady_clock;
    bool failing = false;
    SteadyClock::time_point failingSince;
    int decodeErrorsInARow = 0;
    AVPacket* packet = m_inputPacket.get();

    while (!m_bStopCapture) {
        if (!WaitWhilePaused())
            break;
        const int read = m_input.ReadPacket(packet);
        if (read < 0) {
            if (m_bStopCapture)
                break;
            // A source that keeps failing is retried at a gentle pace, then given up.
            const SteadyClock::time_point now = SteadyClock::now();
            if (!failing) {
                failing = true;
                failingSince = now;
            } else if (now - failingSince >= std::chrono::milliseconds(SOURCE_RETRY_MS)) {
                LOG(ERROR) << "The screen source keeps failing; capture ends.";
                ReportFailure(IRecorderListener::CaptureFailure::SOURCE_LOST);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(SOURCE_BACKOFF_MS));
            continue;
        }
        failing = false;
        if (!m_input.IsVideoPacket(packet)) {
            av_packet_unref(packet);
            continue;
        }
        const std::int64_t recordedMs = m_clock.RecordedMs();
        const int sent = avcodec_send_packet(m_input.Decoder(), packet);
        av_packet_unref(packet);
        if (sent < 0) {
            PrintLine("Decode Error.\n");
            LOG(WARNING) << "Decode Error.";
            if (++decodeErrorsInARow >= MAX_DECODE_ERRORS_IN_A_ROW) {
                LOG(ERROR) << "Pictures keep failing to decode; capture ends.";
                ReportFailure(IRecorderListener::CaptureFailure::DECODE_FAILED);
                return;
            }
            continue;
        }
        decodeErrorsInARow = 0;
        while (avcodec_receive_frame(m_input.Decoder(), m_decodedFrame.get()) >= 0) {
            const bool encoded = EncodePicture(m_decodedFrame.get(), recordedMs);
            av_frame_unref(m_decodedFrame.get());
            if (!encoded) {
                LOG(ERROR) << "The encoder or the file refused a frame; capture ends.";
                ReportFailure(IRecorderListener::CaptureFailure::WRITE_FAILED);
                return;
            }
        }
    }
}

bool CScreenRecorder::EncodePicture(const AVFrame* decoded, std::int64_t recordedMs)
{
    const CFrameTimeline::Decision decision = m_timeline.Next(recordedMs);
    if (!decision.encode)
        return true;
    AVFrame* converted = m_convertedFrame.get();
    if (av_frame_make_writable(converted) < 0)
        return false;
    // The scaler was made for the even-cropped size, so it reads only that part.
    sws_scale(m_scaler.get(), decoded->data, decoded->linesize, 0, converted->height, converted->data,
              converted->linesize);
    converted->pts = decision.pts;
    converted->pict_type = decision.keyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    return m_output.EncodeFrame(converted) >= 0;
}

void CScreenRecorder::ReportFailure(IRecorderListener::CaptureFailure failure)
{
    {
        std::lock_guard guard(m_pauseLock);
        m_bCaptureEnded = true;
    }
    m_pauseChanged.notify_all();
    if (m_env.listener)
        m_env.listener->OnCaptureFailed(failure);
}

int CScreenRecorder::Pause()
{
    LOG(INFO) << "CScreenRecorder::Pause";
    if (!m_thread.joinable() || m_nState != STATE_RECORDING)
        return 2;
    // Recording time stops at the request; a frame the thread finishes before
    // it parks gets the time of the pause and is dropped as not advancing.
    m_clock.Pause();
    {
        std::unique_lock guard(m_pauseLock);
        m_bPauseRequest = true;
        // A read lasts at most one frame interval; the wait is bounded all the same.
        if (!m_pauseChanged.wait_for(guard, std::chrono::milliseconds(PAUSE_ACK_TIMEOUT_MS),
                                     [this] { return m_bParked || m_bCaptureEnded; }))
            LOG(WARNING) << "The capture thread did not park in time; it parks after its current read.";
    }
    m_nState = STATE_PAUSED;
    return 0;
}

int CScreenRecorder::Resume()
{
    LOG(INFO) << "CScreenRecorder::Resume";
    if (!m_thread.joinable() || m_nState != STATE_PAUSED)
        return 2;
    m_clock.Resume();
    {
        std::lock_guard guard(m_pauseLock);
        m_bPauseRequest = false;
    }
    m_pauseChanged.notify_all();
    LOG(INFO) << "Pause duration:" << m_clock.PausedMs() / 1000;
    m_nState = STATE_RECORDING;
    return 0;
}

int CScreenRecorder::Stop()
{
    LOG(INFO) << "CScreenRecorder::Stop";
    if (m_nState == STATE_IDLE)
        return 2;
    if (m_nState == STATE_PAUSED)
        m_clock.Resume();
    // The recording ends now; finishing the file does not count as recording time.
    m_clock.Freeze();
    {
        std::lock_guard guard(m_pauseLock);
        m_bStopCapture = true;
        m_bPauseRequest = false;
    }
    m_pauseChanged.notify_all();
    if (m_thread.joinable())
        m_thread.join();

    FinishFiles();
    m_bStopCapture = false;
    m_nState = STATE_IDLE;

    const std::int64_t recordedSeconds = m_clock.RecordedSeconds();
    m_presentation.WriteTotals(m_strTitle, recordedSeconds);
    if (m_env.listener)
        m_env.listener->OnUsageEvent("recorderComplete", std::to_string(recordedSeconds), CurrentTimeString());
    return 0;
}

void CScreenRecorder::FinishFiles()
{
    if (m_output.Encoder()) {
        if (m_output.FlushEncoder() < 0)
            LOG(ERROR) << "Flushing the encoder failed.";
        if (m_output.Finish() < 0)
            LOG(ERROR) << "Finishing " << m_strTempFile << " failed.";
    }
    FreeSession();

    const CFragmentedMp4::Result finished = CFragmentedMp4::Finish(m_strTempFile, m_strOutputFile);
    if (finished.status != CFragmentedMp4::EFinish::Failed)
        return;
    LOG(ERROR) << "Finishing the screen recording failed: " << finished.error;
    // The fragmented file still plays; it takes the finished name.
    if (!MoveWithoutOverwrite(m_strTempFile, m_strOutputFile))
        LOG(ERROR) << "Rename file: [" << m_strTempFile << "] failed. " << std::strerror(errno);
}

int CScreenRecorder::AddPresentationSlides(const SlideEntry& entry)
{
    return m_presentation.AddPresentationSlides(entry, m_clock.RecordedSeconds(), m_strSlideIdBase, m_strImageDir,
                                                *m_env.thumbnailer);
}
