#include "tapedeck/capture/InputReader.h"

#include <glog/logging.h>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/error.h>
}

#include <linux/videodev2.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <mutex>

namespace {

std::string ErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof(text));
    return text;
}

void RegisterDevices()
{
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
}

// Whether the V4L2 node offers motion JPEG, which a USB camera delivers at
// full frame rate where raw frames would not fit the bus.
bool OffersMjpeg(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool found = false;
    v4l2_fmtdesc description{};
    description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    while (!found && ::ioctl(fd, VIDIOC_ENUM_FMT, &description) == 0) {
        found = description.pixelformat == V4L2_PIX_FMT_MJPEG;
        ++description.index;
    }
    ::close(fd);
    return found;
}

AVDictionary* InputOptions(const CaptureDevice& device)
{
    AVDictionary* options = nullptr;
    if (device.format == "video4linux2") {
        av_dict_set(&options, "video_size", "640x480", 0);
        av_dict_set(&options, "framerate", "15", 0);
        if (OffersMjpeg(device.url))
            av_dict_set(&options, "input_format", "mjpeg", 0);
    } else if (device.format == "pulse" || device.format == "alsa") {
        av_dict_set(&options, "sample_rate", "48000", 0);
    }
    return options;
}

} // namespace

CInputReader::~CInputReader()
{
    Stop();
}

int CInputReader::OnInterrupt(void* self)
{
    return static_cast<CInputReader*>(self)->m_stopRequested.load() ? 1 : 0;
}

std::string CInputReader::Open(const CaptureDevice& device)
{
    Stop();
    RegisterDevices();
    m_device = device;
    m_stopRequested = false;
    const AVInputFormat* format = av_find_input_format(device.format.c_str());
    if (!format)
        return "input format " + device.format + " is not available";
    m_format = avformat_alloc_context();
    if (!m_format)
        return "out of memory";
    m_format->interrupt_callback = AVIOInterruptCB{&CInputReader::OnInterrupt, this};
    AVDictionary* options = InputOptions(device);
    const int opened = avformat_open_input(&m_format, device.url.c_str(), format, &options);
    av_dict_free(&options);
    if (opened < 0) {
        m_format = nullptr; // freed by avformat_open_input
        return "cannot open \"" + device.name + "\": " + ErrorText(opened);
    }
    const AVMediaType type = m_kind == EKind::Video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    m_streamIndex = av_find_best_stream(m_format, type, -1, -1, nullptr, 0);
    if (m_streamIndex < 0 && avformat_find_stream_info(m_format, nullptr) >= 0)
        m_streamIndex = av_find_best_stream(m_format, type, -1, -1, nullptr, 0);
    if (m_streamIndex < 0) {
        Close();
        return "\"" + device.name + "\" delivers no " + (m_kind == EKind::Video ? "picture" : "sound");
    }
    const AVCodecParameters* parameters = m_format->streams[m_streamIndex]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    m_decoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!m_decoder || avcodec_parameters_to_context(m_decoder.get(), parameters) < 0 ||
        avcodec_open2(m_decoder.get(), codec, nullptr) < 0) {
        Close();
        return "cannot decode \"" + device.name + "\"";
    }
    LOG(INFO) << "Opened " << device.format << " input \"" << device.name << "\" (" << device.url << ")";
    return {};
}

void CInputReader::Start(FrameHandler onFrame, EndHandler onEnded)
{
    if (!m_format || m_thread.joinable())
        return;
    m_onFrame = std::move(onFrame);
    m_onEnded = std::move(onEnded);
    m_running = true;
    m_counters.ReaderStarted();
    m_thread = std::thread([this] { Run(); });
}

void CInputReader::Stop()
{
    m_stopRequested = true;
    if (m_thread.joinable())
        m_thread.join();
    Close();
}

void CInputReader::Close()
{
    m_decoder.reset();
    if (m_format)
        avformat_close_input(&m_format);
    m_format = nullptr;
    m_streamIndex = -1;
}

void CInputReader::Run()
{
    CMediaCounters::Packet packet = m_counters.NewPacket();
    std::string failure;
    auto failingSince = std::chrono::steady_clock::time_point::max();
    while (packet && !m_stopRequested) {
        const int read = av_read_frame(m_format, packet.get());
        if (m_stopRequested)
            break;
        if (read == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (read == AVERROR_EOF) {
            failure = "\"" + m_device.name + "\" ended";
            break;
        }
        if (read < 0) {
            const auto now = std::chrono::steady_clock::now();
            failingSince = std::min(failingSince, now);
            if (now - failingSince >= std::chrono::milliseconds(FAILING_READS_LIMIT_MS)) {
                failure = "\"" + m_device.name + "\" failed: " + ErrorText(read);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        failingSince = std::chrono::steady_clock::time_point::max();
        if (packet->stream_index == m_streamIndex && !Decode(packet.get()))
            LOG(WARNING) << "Decode error in \"" << m_device.name << "\"";
        av_packet_unref(packet.get());
    }
    packet.reset();
    m_running = false;
    m_counters.ReaderEnded();
    if (!failure.empty() && !m_stopRequested) {
        LOG(ERROR) << failure;
        m_onEnded(failure);
    }
}

bool CInputReader::Decode(const AVPacket* packet)
{
    if (avcodec_send_packet(m_decoder.get(), packet) < 0)
        return false;
    for (;;) {
        CMediaCounters::Frame frame = m_counters.NewFrame();
        if (!frame)
            return false;
        const int received = avcodec_receive_frame(m_decoder.get(), frame.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        m_onFrame(frame, std::chrono::steady_clock::now());
    }
}
