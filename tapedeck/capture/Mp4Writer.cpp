#include "tapedeck/capture/Mp4Writer.h"

#include "media/FragmentedMp4.h"

#include <glog/logging.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

std::string ErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof(text));
    return text;
}

} // namespace

CMp4Writer::CMp4Writer(CMediaCounters& counters) : m_counters(counters), m_packet(counters.NewPacket()) {}

CMp4Writer::~CMp4Writer()
{
    Close();
}

std::string CMp4Writer::Open(const std::string& path, int width, int height, int channels)
{
    Close();
    if (!m_packet)
        return "out of memory";
    if (avformat_alloc_output_context2(&m_format, nullptr, "mp4", path.c_str()) < 0 || !m_format)
        return "the MP4 writer is not available";
    std::string failure = AddVideoStream(width & ~1, height & ~1);
    if (failure.empty())
        failure = AddAudioStream(std::clamp(channels, 1, 2));
    if (!failure.empty()) {
        Close();
        return failure;
    }
    // "file:" keeps a path holding a colon from being read as a protocol.
    const int opened = avio_open(&m_format->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE);
    if (opened < 0) {
        Close();
        return "cannot write " + path + ": " + ErrorText(opened);
    }
    m_fileOpen = true;
    AVDictionary* options = nullptr;
    CFragmentedMp4::PrepareMuxer(m_format, &options);
    const int header = avformat_write_header(m_format, &options);
    av_dict_free(&options);
    if (header < 0) {
        Close();
        std::remove(path.c_str());
        return "cannot write " + path + ": " + ErrorText(header);
    }
    return {};
}

std::string CMp4Writer::AddVideoStream(int width, int height)
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    m_videoStream = codec ? avformat_new_stream(m_format, nullptr) : nullptr;
    m_videoEncoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    m_picture = m_counters.NewFrame();
    if (!m_videoStream || !m_videoEncoder || !m_picture || width <= 0 || height <= 0)
        return "the H.264 encoder is not available";
    AVCodecContext* encoder = m_videoEncoder.get();
    const AVRational frameInterval{1, FRAMES_PER_SECOND};
    encoder->width = width;
    encoder->height = height;
    // Always 4:2:0: a camera's 4:2:2 pictures would otherwise give a
    // High 4:2:2 stream that browsers do not play.
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = frameInterval;
    encoder->framerate = AVRational{FRAMES_PER_SECOND, 1};
    encoder->gop_size = FRAMES_PER_SECOND;
    encoder->max_b_frames = 0;
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder->priv_data, "preset", X264_PRESET, 0);
    // A picture asked to be a key frame becomes an IDR picture, where a cut
    // by stream copy can start.
    av_opt_set(encoder->priv_data, "forced-idr", "1", 0);
    CFragmentedMp4::LimitEncoderDelay(encoder, FRAMES_PER_SECOND);
    m_videoStream->time_base = frameInterval;
    m_videoStream->avg_frame_rate = encoder->framerate;
    if (avcodec_open2(encoder, codec, nullptr) < 0 ||
        avcodec_parameters_from_context(m_videoStream->codecpar, encoder) < 0)
        return "the H.264 encoder could not be initialized";
    m_picture->format = AV_PIX_FMT_YUV420P;
    m_picture->width = width;
    m_picture->height = height;
    if (av_frame_get_buffer(m_picture.get(), 0) < 0)
        return "out of memory";
    return {};
}

std::string CMp4Writer::AddAudioStream(int channels)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    m_audioStream = codec ? avformat_new_stream(m_format, nullptr) : nullptr;
    m_audioEncoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    m_sound = m_counters.NewFrame();
    if (!m_audioStream || !m_audioEncoder || !m_sound)
        return "the AAC encoder is not available";
    AVCodecContext* encoder = m_audioEncoder.get();
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = SAMPLE_RATE;
    av_channel_layout_default(&encoder->ch_layout, channels);
    encoder->bit_rate = AUDIO_BIT_RATE;
    encoder->profile = FF_PROFILE_AAC_LOW;
    encoder->time_base = AVRational{1, SAMPLE_RATE};
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    m_audioStream->time_base = encoder->time_base;
    if (avcodec_open2(encoder, codec, nullptr) < 0 ||
        avcodec_parameters_from_context(m_audioStream->codecpar, encoder) < 0)
        return "the AAC encoder could not be initialized";
    m_fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, channels, encoder->frame_size * 4);
    m_sound->format = AV_SAMPLE_FMT_FLTP;
    m_sound->sample_rate = SAMPLE_RATE;
    m_sound->nb_samples = encoder->frame_size;
    if (!m_fifo || av_channel_layout_copy(&m_sound->ch_layout, &encoder->ch_layout) < 0 ||
        av_frame_get_buffer(m_sound.get(), 0) < 0)
        return "out of memory";
    return {};
}

int CMp4Writer::WriteVideo(const AVFrame& picture, std::int64_t pts, bool keyFrame)
{
    AVFrame* target = m_picture.get();
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), picture.width, picture.height,
                                        static_cast<AVPixelFormat>(picture.format), target->width, target->height,
                                        AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!m_scaler)
        return AVERROR(EINVAL);
    int result = av_frame_make_writable(target);
    if (result < 0)
        return result;
    sws_scale(m_scaler.get(), picture.data, picture.linesize, 0, picture.height, target->data, target->linesize);
    target->pts = pts;
    target->pict_type = keyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    result = avcodec_send_frame(m_videoEncoder.get(), target);
    return result < 0 ? result : WritePackets(m_videoEncoder.get(), m_videoStream);
}

bool CMp4Writer::PrepareResampler(const AVFrame& sound)
{
    if (m_resampler && sound.format == m_resamplerFormat && sound.sample_rate == m_resamplerRate &&
        av_channel_layout_compare(&sound.ch_layout, &m_resamplerInput) == 0)
        return true;
    swr_free(&m_resampler);
    av_channel_layout_uninit(&m_resamplerInput);
    if (swr_alloc_set_opts2(&m_resampler, &m_audioEncoder->ch_layout, AV_SAMPLE_FMT_FLTP, SAMPLE_RATE,
                            const_cast<AVChannelLayout*>(&sound.ch_layout), static_cast<AVSampleFormat>(sound.format),
                            sound.sample_rate, 0, nullptr) < 0 ||
        swr_init(m_resampler) < 0) {
        swr_free(&m_resampler);
        return false;
    }
    av_channel_layout_copy(&m_resamplerInput, &sound.ch_layout);
    m_resamplerFormat = sound.format;
    m_resamplerRate = sound.sample_rate;
    return true;
}

std::int64_t CMp4Writer::ResampledCount(const AVFrame& sound) const
{
    if (sound.sample_rate <= 0)
        return 0;
    return av_rescale_rnd(sound.nb_samples, SAMPLE_RATE, sound.sample_rate, AV_ROUND_NEAR_INF);
}

int CMp4Writer::WriteAudio(const AVFrame& sound)
{
    if (!PrepareResampler(sound))
        return AVERROR(EINVAL);
    CMediaCounters::Frame converted = m_counters.NewFrame();
    if (!converted)
        return AVERROR(ENOMEM);
    converted->format = AV_SAMPLE_FMT_FLTP;
    converted->sample_rate = SAMPLE_RATE;
    converted->nb_samples = swr_get_out_samples(m_resampler, sound.nb_samples);
    int result = av_channel_layout_copy(&converted->ch_layout, &m_audioEncoder->ch_layout);
    if (result < 0 || converted->nb_samples <= 0 || (result = av_frame_get_buffer(converted.get(), 0)) < 0)
        return result < 0 ? result : 0;
    const int count = swr_convert(m_resampler, converted->extended_data, converted->nb_samples,
                                  const_cast<const std::uint8_t**>(sound.extended_data), sound.nb_samples);
    if (count < 0)
        return count;
    const int skipped = static_cast<int>(std::min<std::int64_t>(m_skipSamples, count));
    m_skipSamples -= skipped;
    const int channels = converted->ch_layout.nb_channels;
    std::vector<void*> planes(channels);
    for (int channel = 0; channel < channels; ++channel)
        planes[channel] = converted->extended_data[channel] + skipped * sizeof(float);
    if (count > skipped && av_audio_fifo_write(m_fifo, planes.data(), count - skipped) < count - skipped)
        return AVERROR(ENOMEM);
    m_audioSamples += count - skipped;
    return EncodeAudioFrames(false);
}

int CMp4Writer::WriteSilence(std::int64_t count)
{
    const int channels = m_audioEncoder->ch_layout.nb_channels;
    const int chunk = m_audioEncoder->frame_size;
    std::vector<float> zeros(static_cast<size_t>(chunk), 0.0f);
    std::vector<void*> planes(channels, zeros.data());
    while (count > 0) {
        const int part = static_cast<int>(std::min<std::int64_t>(count, chunk));
        if (av_audio_fifo_write(m_fifo, planes.data(), part) < part)
            return AVERROR(ENOMEM);
        m_audioSamples += part;
        count -= part;
        const int result = EncodeAudioFrames(false);
        if (result < 0)
            return result;
    }
    return 0;
}

int CMp4Writer::EncodeAudioFrames(bool flush)
{
    const int frameSize = m_audioEncoder->frame_size;
    while (av_audio_fifo_size(m_fifo) >= frameSize || (flush && av_audio_fifo_size(m_fifo) > 0)) {
        AVFrame* frame = m_sound.get();
        int result = av_frame_make_writable(frame);
        if (result < 0)
            return result;
        const int count = av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(frame->extended_data), frameSize);
        if (count <= 0)
            return AVERROR(EIO);
        frame->nb_samples = count;
        frame->pts = m_audioPts;
        m_audioPts += count;
        result = avcodec_send_frame(m_audioEncoder.get(), frame);
        frame->nb_samples = frameSize;
        if (result < 0 || (result = WritePackets(m_audioEncoder.get(), m_audioStream)) < 0)
            return result;
    }
    return 0;
}

int CMp4Writer::WritePackets(AVCodecContext* encoder, AVStream* stream)
{
    AVPacket* packet = m_packet.get();
    for (;;) {
        const int received = avcodec_receive_packet(encoder, packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return 0;
        if (received < 0)
            return received;
        packet->stream_index = stream->index;
        if (packet->duration <= 0 && stream == m_videoStream)
            packet->duration = 1; // one frame interval, so the last picture keeps its length
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        const int written = av_interleaved_write_frame(m_format, packet);
        av_packet_unref(packet);
        if (written < 0)
            return written;
    }
}

int CMp4Writer::Finish()
{
    if (!m_format || !m_fileOpen)
        return AVERROR(EINVAL);
    int result = avcodec_send_frame(m_videoEncoder.get(), nullptr);
    if (result >= 0)
        result = WritePackets(m_videoEncoder.get(), m_videoStream);
    int audio = EncodeAudioFrames(true);
    if (audio >= 0)
        audio = avcodec_send_frame(m_audioEncoder.get(), nullptr);
    if (audio >= 0)
        audio = WritePackets(m_audioEncoder.get(), m_audioStream);
    const int trailer = av_write_trailer(m_format);
    const int closed = avio_closep(&m_format->pb);
    m_fileOpen = false;
    Close();
    for (int step : {result, audio, trailer, closed}) {
        if (step < 0) {
            LOG(ERROR) << "Finishing the camera recording: " << ErrorText(step);
            return step;
        }
    }
    return 0;
}

void CMp4Writer::Close()
{
    m_videoEncoder.reset();
    m_audioEncoder.reset();
    m_scaler.reset();
    swr_free(&m_resampler);
    av_channel_layout_uninit(&m_resamplerInput);
    m_resamplerFormat = -1;
    m_resamplerRate = 0;
    if (m_fifo)
        av_audio_fifo_free(m_fifo);
    m_fifo = nullptr;
    m_picture.reset();
    m_sound.reset();
    if (m_format) {
        if (m_fileOpen)
            avio_closep(&m_format->pb);
        avformat_free_context(m_format);
    }
    m_format = nullptr;
    m_videoStream = nullptr;
    m_audioStream = nullptr;
    m_fileOpen = false;
    m_audioSamples = 0;
    m_audioPts = 0;
    m_skipSamples = 0;
}
