#include "tapedeck/capture/TapedeckRecorder.h"

#include "tapedeck/capture/ITapedeckListener.h"

#include <glog/logging.h>

#include <sys/stat.h>

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

CTapedeckRecorder::CTapedeckRecorder(ITapedeckListener* listener, CatalogSource catalog)
    : m_listener(listener), m_catalog(std::move(catalog))
{
}

CTapedeckRecorder::~CTapedeckRecorder()
{
    StopPreview();
}

long CTapedeckRecorder::Fail(const std::string& text)
{
    LOG(WARNING) << "Recorder: " << text;
    std::lock_guard<std::mutex> guard(m_lock);
    m_lastError = text;
    return RESULT_FAILED;
}

std::string CTapedeckRecorder::LastErrorText() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lastError;
}

void CTapedeckRecorder::SetDevices(const std::string& camera, const std::string& microphone)
{
    m_cameraName = camera;
    m_microphoneName = microphone;
}

void CTapedeckRecorder::SetOutputFile(const std::string& path)
{
    m_outputPath = path;
}

long CTapedeckRecorder::StartPreview()
{
    if (m_recording)
        return Fail("cannot change the devices while recording");
    StopPreview();
    const CCaptureDeviceCatalog catalog = m_catalog();

    // The microphone first and on its own: the level meter works while the
    // camera is missing.
    if (std::optional<CaptureDevice> microphone = catalog.FindMicrophone(m_microphoneName)) {
        const std::string failure = m_microphone.Open(*microphone);
        if (failure.empty()) {
            m_microphone.Start([this](const auto& frame, auto arrival) { OnMicrophoneFrame(frame, arrival); },
                               [this](const std::string& text) { OnInputEnded(CInputReader::EKind::Audio, text); });
        } else {
            Fail(failure);
        }
    } else {
        LOG(WARNING) << "Recorder: microphone \"" << m_microphoneName << "\" is not connected";
    }

    std::optional<CaptureDevice> camera = catalog.FindCamera(m_cameraName);
    if (!camera)
        return Fail("camera \"" + m_cameraName + "\" is not connected");
    const std::string failure = m_camera.Open(*camera);
    if (!failure.empty())
        return Fail(failure);
    m_camera.Start([this](const auto& frame, auto arrival) { OnCameraFrame(frame, arrival); },
                   [this](const std::string& text) { OnInputEnded(CInputReader::EKind::Video, text); });
    return RESULT_OK;
}

long CTapedeckRecorder::StopPreview()
{
    if (m_recording)
        StopRecord();
    m_camera.Stop();
    m_microphone.Stop();
    m_preview.Clear();
    m_level.Reset();
    return RESULT_OK;
}

long CTapedeckRecorder::StartRecord()
{
    if (m_recording)
        return Fail("a recording is already running");
    if (m_outputPath.empty())
        return Fail("no output file was set");
    if (!IsFolder(FolderOf(m_outputPath)))
        return Fail("the output folder " + FolderOf(m_outputPath) + " does not exist");
    if (!m_camera.IsRunning())
        return Fail("the camera is not running");
    if (!m_microphone.IsRunning())
        return Fail("the microphone is not running");
    const AVCodecContext* picture = m_camera.Decoder();
    const AVCodecContext* sound = m_microphone.Decoder();
    auto recording = std::make_shared<CCameraRecording>(m_counters, m_clock);
    const std::string failure =
        recording->Start(m_outputPath, picture->width, picture->height, sound->ch_layout.nb_channels);
    if (!failure.empty())
        return Fail(failure);
    m_recording = recording;
    std::lock_guard<std::mutex> guard(m_lock);
    m_active = std::move(recording);
    return RESULT_OK;
}

long CTapedeckRecorder::StopRecord()
{
    if (!m_recording)
        return Fail("no recording is running");
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_active.reset();
    }
    const std::string failure = m_recording->Stop();
    // A reader may still hold its reference for a moment; the recording is
    // finished and ignores what it offers.
    m_recording.reset();
    return failure.empty() ? RESULT_OK : Fail(failure);
}

long CTapedeckRecorder::PauseRecord()
{
    if (!m_recording)
        return Fail("no recording is running");
    if (m_recording->IsPaused())
        return Fail("the recording is already paused");
    m_recording->Pause();
    return RESULT_OK;
}

long CTapedeckRecorder::ResumeRecord()
{
    if (!m_recording)
        return Fail("no recording is running");
    if (!m_recording->IsPaused())
        return Fail("the recording is not paused");
    m_recording->Resume();
    return RESULT_OK;
}

long CTapedeckRecorder::AudioLevel() const
{
    return m_microphone.IsRunning() ? m_level.Level() : 0;
}

std::shared_ptr<CCameraRecording> CTapedeckRecorder::Recording() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_active;
}

void CTapedeckRecorder::OnCameraFrame(const CMediaCounters::Frame& frame, CInputReader::TimePoint arrival)
{
    if (std::shared_ptr<CCameraRecording> recording = Recording())
        recording->OfferVideo(frame, arrival);
    if (m_preview.Put(frame) && m_listener)
        m_listener->OnPreviewFrame();
}

void CTapedeckRecorder::OnMicrophoneFrame(const CMediaCounters::Frame& frame, CInputReader::TimePoint arrival)
{
    m_level.Add(*frame);
    if (std::shared_ptr<CCameraRecording> recording = Recording())
        recording->OfferAudio(frame, arrival);
}

void CTapedeckRecorder::OnInputEnded(CInputReader::EKind kind, const std::string& text)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lastError = text;
    }
    if (kind == CInputReader::EKind::Audio)
        m_level.Reset();
    if (m_listener)
        m_listener->OnDeviceError();
}
