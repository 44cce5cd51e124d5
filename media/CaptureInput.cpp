#include "media/CaptureInput.h"

#include <glog/logging.h>

extern "C" {
#include <libavdevice/avdevice.h>
}

#include <cstdio>
#include <mutex>

namespace {

void Fail(const char* text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
    LOG(ERROR) << text;
}

int InterruptWhenStopping(void* opaque)
{
    const auto* stopFlag = static_cast<const std::atomic<bool>*>(opaque);
    return stopFlag && stopFlag->load() ? 1 : 0;
}

} // namespace

int CCaptureInput::Open(const CaptureSource& source, const std::atomic<bool>* stopFlag)
{
    Close();
    static std::once_flag devicesRegistered;
    std::call_once(devicesRegistered, [] { avdevice_register_all(); });

    const AVInputFormat* format = av_find_input_format(source.format.c_str());
    AVFormatContext* context = avformat_alloc_context();
    if (!format || !context) {
        avformat_free_context(context);
        Fail("Couldn't open input stream.\n");
        return -1;
    }
    context->interrupt_callback.callback = InterruptWhenStopping;
    context->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(stopFlag);

    AVDictionary* options = nullptr;
    for (const auto& [key, value] : source.options)
        av_dict_set(&options, key.c_str(), value.c_str(), 0);
    const int opened = avformat_open_input(&context, source.url.c_str(), format, &options);
    av_dict_free(&options);
    if (opened < 0) {
        Fail("Couldn't open input stream.\n");
        return -1;
    }
    m_format.reset(context);

    if (avformat_find_stream_info(context, nullptr) < 0) {
        std::fputs("Couldn't find stream information.\n", stdout);
        LOG(ERROR) << "Couldn't find stream information";
        Close();
        return -1;
    }
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            m_videoIndex = static_cast<int>(i);
            break;
        }
    }
    if (m_videoIndex < 0) {
        Fail("Didn't find a video stream.\n");
        Close();
        return -1;
    }
    const AVCodecParameters* parameters = context->streams[m_videoIndex]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder) {
        Fail("Codec not found.\n");
        Close();
        return -1;
    }
    m_decoder.reset(avcodec_alloc_context3(decoder));
    if (!m_decoder || avcodec_parameters_to_context(m_decoder.get(), parameters) < 0 ||
        avcodec_open2(m_decoder.get(), decoder, nullptr) < 0) {
        Fail("Could not open codec.\n");
        Close();
        return -1;
    }
    if (m_decoder->width <= 1 || m_decoder->height <= 1 || m_decoder->pix_fmt == AV_PIX_FMT_NONE) {
        Fail("Could not open codec.\n");
        Close();
        return -1;
    }
    return 0;
}

void CCaptureInput::Close()
{
    m_decoder.reset();
    m_format.reset();
    m_videoIndex = -1;
}

int CCaptureInput::ReadPacket(AVPacket* packet)
{
    return av_read_frame(m_format.get(), packet);
}

AVStream* CCaptureInput::VideoStream() const
{
    return m_videoIndex < 0 ? nullptr : m_format->streams[m_videoIndex];
}
