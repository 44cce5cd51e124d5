#include "trimmer/media/MediaProbe.h"

extern "C" {
#include <libavformat/avformat.h>
}

MediaInfo CMediaProbe::Probe(const std::string& path)
{
    MediaInfo info;
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0)
        return info;
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        info.Opened = true;
        if (context->duration != AV_NOPTS_VALUE)
            info.DurationSeconds = context->duration / static_cast<double>(AV_TIME_BASE);
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            AVMediaType type = context->streams[i]->codecpar->codec_type;
            info.HasVideo |= type == AVMEDIA_TYPE_VIDEO;
            info.HasAudio |= type == AVMEDIA_TYPE_AUDIO;
        }
    }
    avformat_close_input(&context);
    return info;
}
