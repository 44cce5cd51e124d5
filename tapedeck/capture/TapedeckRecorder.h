#pragma once

#include "media/SystemRecorderClock.h"
#include "media/devices/CaptureDeviceCatalog.h"
#include "tapedeck/capture/CameraRecording.h"
#include "tapedeck/capture/InputReader.h"
#include "tapedeck/capture/LevelMeter.h"
#include "tapedeck/capture/MediaCounters.h"
#include "tapedeck/capture/PreviewSlot.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

class ITapedeckListener;

// The camera and microphone recorder behind the recorder control, call for
// call: SetDevices by friendly names, StartPreview opens the camera (and the
// microphone when present, so the level meter works without a camera) and
// keeps both open, StartRecord records them into the output file at once,
// pause and resume alternate, StopRecord leaves the preview running, and
// StopPreview closes everything (finishing a recording first). Every call
// returns 0 on success; otherwise a non-zero result and LastErrorText says
// why. Calls come from one thread (the control's); the listener hears from
// the reader threads.
class CTapedeckRecorder
{
public:
    enum EResult : long
    {
        RESULT_OK = 0,
        RESULT_FAILED = 1
    };

    using CatalogSource = std::function<CCaptureDeviceCatalog()>;

    explicit CTapedeckRecorder(ITapedeckListener* listener,
                               CatalogSource catalog = &CCaptureDeviceCatalog::EnumerateSystem);
    ~CTapedeckRecorder();
    CTapedeckRecorder(const CTapedeckRecorder&) = delete;
    CTapedeckRecorder& operator=(const CTapedeckRecorder&) = delete;

    long StartPreview();
    long StopPreview();
    long StartRecord();
    long StopRecord();
    std::string LastErrorText() const;
    void SetDevices(const std::string& camera, const std::string& microphone);
    void SetOutputFile(const std::string& path);
    long PauseRecord();
    long ResumeRecord();
    // The microphone level, 35000 = full scale; 0 while no microphone runs.
    // Any thread.
    long AudioLevel() const;

    // The newest camera picture for the preview (null when none waits).
    CMediaCounters::Frame TakePreviewFrame() { return m_preview.Take(); }
    bool IsPreviewing() const { return m_camera.IsRunning(); }
    bool IsRecording() const { return m_recording != nullptr; }

    const CMediaCounters& Counters() const { return m_counters; }
    std::uint64_t DroppedPreviewFrames() const { return m_preview.Dropped(); }

private:
    long Fail(const std::string& text);
    void OnCameraFrame(const CMediaCounters::Frame& frame, CInputReader::TimePoint arrival);
    void OnMicrophoneFrame(const CMediaCounters::Frame& frame, CInputReader::TimePoint arrival);
    void OnInputEnded(CInputReader::EKind kind, const std::string& text);
    std::shared_ptr<CCameraRecording> Recording() const;

    ITapedeckListener* m_listener;
    CatalogSource m_catalog;
    CSystemRecorderClock m_clock;
    CMediaCounters m_counters;
    CPreviewSlot m_preview;
    CLevelMeter m_level;
    std::string m_cameraName;
    std::string m_microphoneName;
    std::string m_outputPath;

    mutable std::mutex m_lock; // guards m_lastError and m_active
    std::string m_lastError;
    // The running recording as the reader threads see it.
    std::shared_ptr<CCameraRecording> m_active;
    std::shared_ptr<CCameraRecording> m_recording; // the control thread's own

    // Last: the readers stop first when the recorder goes.
    CInputReader m_camera{CInputReader::EKind::Video, m_counters};
    CInputReader m_microphone{CInputReader::EKind::Audio, m_counters};
};
