#include "tapedeck/capture/CameraRecording.h"

#include "media/FragmentedMp4.h"

#include <glog/logging.h>

extern "C" {
#include <libavutil/error.h>
}

#include <cstdio>

CCameraRecording::CCameraRecording(CMediaCounters& counters, IRecorderClock& clock)
    : m_counters(counters), m_clock(clock), m_writer(counters)
{
}

CCameraRecording::~CCameraRecording()
{
    if (m_thread.joinable())
        Stop();
}

std::string CCameraRecording::Start(const std::string& path, int width, int height, int channels)
{
    m_path = path;
    std::string failure = m_writer.Open(path + ".part", width, height, channels);
    if (!failure.empty())
        return failure;
    m_timeline.Reset();
    m_clock.Start();
    m_thread = std::thread([this] { Run(); });
    LOG(INFO) << "Camera recording started: " << path << " (" << width << "x" << height << ", " << channels
              << " channel(s))";
    return {};
}

void CCameraRecording::Pause()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_clock.Pause();
    m_paused = true;
}

void CCameraRecording::Resume()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_clock.Resume();
    m_paused = false;
}

bool CCameraRecording::IsPaused() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_paused;
}

std::uint64_t CCameraRecording::DroppedPictures() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_droppedPictures;
}

void CCameraRecording::OfferVideo(const CMediaCounters::Frame& frame, TimePoint arrival)
{
    CMediaCounters::Frame dropped;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stopping || m_paused)
        return;
    if (m_video.size() >= VIDEO_QUEUE_LIMIT) {
        dropped = std::move(m_video.front().frame);
        m_video.pop_front();
        ++m_droppedPictures;
    }
    m_video.push_back({frame, m_clock.RecordedMsAt(arrival)});
    m_changed.notify_all();
}

void CCameraRecording::OfferAudio(const CMediaCounters::Frame& frame, TimePoint arrival)
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return m_stopping || m_audio.size() < AUDIO_QUEUE_LIMIT; });
    if (m_stopping || m_paused)
        return;
    m_audio.push_back({frame, m_clock.RecordedMsAt(arrival)});
    m_changed.notify_all();
}

void CCameraRecording::Run()
{
    for (;;) {
        Item item;
        bool isVideo = false;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_changed.wait(guard, [this] { return m_stopping || !m_video.empty() || !m_audio.empty(); });
            if (m_video.empty() && m_audio.empty())
                break; // stopping, and everything offered is written
            // In the order of arrival, so the muxer interleaves the two
            // tracks without holding much back.
            isVideo = !m_video.empty() && (m_audio.empty() || m_video.front().recordedMs <= m_audio.front().recordedMs);
            std::deque<Item>& queue = isVideo ? m_video : m_audio;
            item = std::move(queue.front());
            queue.pop_front();
            m_changed.notify_all();
            if (m_writeError < 0)
                continue; // keep draining so no reader waits
        }
        isVideo ? WriteVideo(item) : WriteAudio(item);
    }
}

void CCameraRecording::WriteVideo(const Item& item)
{
    const CFrameTimeline::Decision decision = m_timeline.Next(item.recordedMs);
    if (!decision.encode)
        return;
    const int result = m_writer.WriteVideo(*item.frame, decision.pts, decision.keyFrame);
    if (result < 0) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_writeError = result;
    }
}

void CCameraRecording::WriteAudio(const Item& item)
{
    // The sound that arrived at recordedMs ends there; keep the track within
    // the tolerance of that time.
    const std::int64_t expectedEnd = item.recordedMs * CMp4Writer::SAMPLE_RATE / 1000;
    const std::int64_t tolerance = static_cast<std::int64_t>(AUDIO_TOLERANCE_MS) * CMp4Writer::SAMPLE_RATE / 1000;
    const std::int64_t count = m_writer.ResampledCount(*item.frame);
    const std::int64_t end = m_writer.AudioSamples() + count;
    int result = 0;
    if (end > expectedEnd + tolerance)
        m_writer.SkipAudio(end - expectedEnd);
    else if (end < expectedEnd - tolerance)
        result = m_writer.WriteSilence(expectedEnd - end);
    if (result >= 0)
        result = m_writer.WriteAudio(*item.frame);
    if (result < 0) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_writeError = result;
    }
}

std::string CCameraRecording::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_clock.Freeze();
        m_stopping = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    const std::uint64_t dropped = DroppedPictures();
    if (dropped > 0)
        LOG(WARNING) << "Camera recording dropped " << dropped << " picture(s) the encoder could not keep up with";
    int result = m_writer.Finish();
    if (m_writeError < 0 && result >= 0)
        result = m_writeError;
    const std::string part = m_path + ".part";
    const CFragmentedMp4::Result finished = CFragmentedMp4::Finish(part, m_path);
    if (finished.status == CFragmentedMp4::EFinish::Failed) {
        LOG(ERROR) << "Finishing the camera recording failed: " << finished.error;
        // The fragmented file still plays; it takes the finished name.
        if (std::rename(part.c_str(), m_path.c_str()) != 0)
            return "cannot write " + m_path;
    }
    LOG(INFO) << "Camera recording stopped: " << m_path << " (" << m_clock.RecordedMs() << " ms)";
    if (result < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof(text));
        return std::string("writing ") + m_path + " failed: " + text;
    }
    return {};
}
