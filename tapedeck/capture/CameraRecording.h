#pragma once

#include "media/FrameTimeline.h"
#include "media/RecordingClock.h"
#include "media/SystemRecorderClock.h"
#include "tapedeck/capture/MediaCounters.h"
#include "tapedeck/capture/Mp4Writer.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// One recording of camera and microphone into an MP4, on the clock model of
// the screen recorder: recording time is the steady clock since the start
// minus every pause; a picture's time is the recording time it arrived at,
// encoded only when it advanced past the last one; the sound track's time is
// its sample count, sound that arrives while paused is left out, and the
// track is kept within 0.1 s of the recording time (samples left out or
// silence added when a device's clock drifts). So camera, microphone and the
// screen recording stay together across pauses.
//
// The readers offer frames from their threads; one writer thread encodes and
// writes them. Between them the picture queue is bounded and drops its oldest
// picture when full (counted, logged at the end); the sound queue holds
// seconds and never drops (a reader waits for room).
class CCameraRecording
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    static constexpr size_t VIDEO_QUEUE_LIMIT = 30;
    static constexpr size_t AUDIO_QUEUE_LIMIT = 500;
    static constexpr int AUDIO_TOLERANCE_MS = 100;

    CCameraRecording(CMediaCounters& counters, IRecorderClock& clock);
    ~CCameraRecording();
    CCameraRecording(const CCameraRecording&) = delete;
    CCameraRecording& operator=(const CCameraRecording&) = delete;

    // Writes path + ".part" (fragmented, CFragmentedMp4) while recording;
    // Stop finishes it into path, a plain MP4 with the index in front. An
    // empty result means the recording runs.
    std::string Start(const std::string& path, int width, int height, int channels);
    void Pause();
    void Resume();
    // Finishes a playable file with what was recorded. An empty result means
    // success.
    std::string Stop();

    // Any thread.
    void OfferVideo(const CMediaCounters::Frame& frame, TimePoint arrival);
    void OfferAudio(const CMediaCounters::Frame& frame, TimePoint arrival);

    bool IsPaused() const;
    std::uint64_t DroppedPictures() const;

private:
    struct Item
    {
        CMediaCounters::Frame frame;
        std::int64_t recordedMs;
    };

    void Run();
    void WriteVideo(const Item& item);
    void WriteAudio(const Item& item);

    CMediaCounters& m_counters;
    CRecordingClock m_clock;
    CFrameTimeline m_timeline{CMp4Writer::FRAMES_PER_SECOND};
    CMp4Writer m_writer;
    std::string m_path;
    std::thread m_thread;

    mutable std::mutex m_lock; // guards the fields below
    std::condition_variable m_changed;
    std::deque<Item> m_video;
    std::deque<Item> m_audio;
    std::uint64_t m_droppedPictures = 0;
    bool m_paused = false;
    bool m_stopping = false;
    int m_writeError = 0; // the writer thread's first failure
};
