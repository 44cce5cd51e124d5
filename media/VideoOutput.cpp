#include "media/VideoOutput.h"

#include "media/FragmentedMp4.h"

#include <glog/logging.h>

extern "C" {
#include <libavutil/opt.h>
}

#include <cstdio>

namespace {

void Fail(const char* text)
{
    std::fputs(text, stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    LOG(ERROR) << text;
}

} // namespace

CVideoOutput::~CVideoOutput()
{
    Close();
}

int CVideoOutput::Open(const std::string& path, int width, int height, const AVDictionary* streamMetadata,
                       const AVDictionary* formatMetadata)
{
    Close();
    m_path = path;
    const AVOutputFormat* format = av_guess_format("mp4", nullptr, nullptr);
    if (!format || avformat_alloc_output_context2(&m_format, format, nullptr, path.c_str()) < 0 || !m_format) {
        Fail("CODE:100, Could not allocate video stream.");
        Close();
        return -1;
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    m_stream = codec ? avformat_new_stream(m_format, nullptr) : nullptr;
    m_encoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    m_packet.reset(av_packet_alloc());
    if (!m_stream || !m_encoder || !m_packet) {
        Fail("CODE:100, Could not allocate video stream.");
        Close();
        return -1;
    }

    const AVRational frameInterval{1, FRAMES_PER_SECOND};
    m_stream->time_base = frameInterval;
    m_stream->avg_frame_rate = AVRational{FRAMES_PER_SECOND, 1};
    AVCodecContext* encoder = m_encoder.get();
    encoder->codec_id = AV_CODEC_ID_H264;
    encoder->codec_type = AVMEDIA_TYPE_VIDEO;
    encoder->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
    encoder->bit_rate = BIT_RATE;
    encoder->width = width;
    encoder->height = height;
    encoder->time_base = frameInterval;
    encoder->framerate = AVRational{FRAMES_PER_SECOND, 1};
    encoder->gop_size = GOP_SIZE;
    encoder->max_b_frames = 0;
    encoder->qcompress = QCOMPRESS;
    encoder->qmin = QMIN;
    encoder->qmax = QMAX;
    encoder->max_qdiff = MAX_QDIFF;
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    av_dict_copy(&m_stream->metadata, streamMetadata, AV_DICT_DONT_OVERWRITE);
    av_dict_copy(&m_format->metadata, formatMetadata, AV_DICT_DONT_OVERWRITE);

    CFragmentedMp4::LimitEncoderDelay(encoder, FRAMES_PER_SECOND);
    if (avcodec_open2(encoder, codec, nullptr) < 0 ||
        avcodec_parameters_from_context(m_stream->codecpar, encoder) < 0) {
        Fail("CODE:101, Video encoder could not be initialized.");
        Close();
        return -1;
    }

    // "file:" keeps a path holding a colon from being read as a protocol.
    if (avio_open(&m_format->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE) < 0) {
        Fail("Could not open the output file.");
        Close();
        return -1;
    }
    m_fileOpen = true;
    AVDictionary* options = nullptr;
    CFragmentedMp4::PrepareMuxer(m_format, &options);
    const int header = avformat_write_header(m_format, &options);
    av_dict_free(&options);
    if (header < 0) {
        Fail("Could not write the output header.");
        Close();
        std::remove(path.c_str());
        return -1;
    }
    std::printf("------------------------- OUTPUT FORMAT --------------------------\n");
    av_dump_format(m_format, 0, path.c_str(), 1);
    std::printf("------------------------------------------------------------------\n");
    std::fflush(stdout);
    return 0;
}

int CVideoOutput::EncodeFrame(const AVFrame* frame)
{
    const int sent = avcodec_send_frame(m_encoder.get(), frame);
    if (sent < 0)
        return sent;
    return WritePackets();
}

int CVideoOutput::WritePackets()
{
    AVPacket* packet = m_packet.get();
    for (;;) {
        const int received = avcodec_receive_packet(m_encoder.get(), packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return 0;
        if (received < 0)
            return received;
        packet->stream_index = m_stream->index;
        if (packet->duration <= 0)
            packet->duration = 1; // one frame interval, so the last frame keeps its length
        av_packet_rescale_ts(packet, m_encoder->time_base, m_stream->time_base);
        const int written = av_interleaved_write_frame(m_format, packet);
        av_packet_unref(packet);
        if (written < 0)
            return written;
    }
}

int CVideoOutput::FlushEncoder()
{
    if (!(m_encoder->codec->capabilities & AV_CODEC_CAP_DELAY))
        return 0;
    std::printf("Flushing stream #%u encoder\n", static_cast<unsigned>(m_stream->index));
    int result = avcodec_send_frame(m_encoder.get(), nullptr);
    if (result >= 0)
        result = WritePackets();
    std::printf("Finish Flushing!!!!\n");
    std::fflush(stdout);
    return result;
}

int CVideoOutput::Finish()
{
    const int trailer = av_write_trailer(m_format);
    int closed = 0;
    if (m_fileOpen && !(m_format->oformat->flags & AVFMT_NOFILE))
        closed = avio_closep(&m_format->pb);
    m_fileOpen = false;
    Close();
    return trailer < 0 ? trailer : closed;
}

void CVideoOutput::Close()
{
    m_encoder.reset();
    m_packet.reset();
    if (m_format) {
        if (m_fileOpen && !(m_format->oformat->flags & AVFMT_NOFILE))
            avio_closep(&m_format->pb);
        avformat_free_context(m_format);
    }
    m_format = nullptr;
    m_stream = nullptr;
    m_fileOpen = false;
}
