#include "tools/mp4cat/Mp4Joiner.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct InputCloser
{
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputCloser>;

struct OutputCloser
{
    void operator()(AVFormatContext* context) const
    {
        if (context->pb != nullptr && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputCloser>;

struct PacketFree
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

std::string AvErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// Whether two streams can follow each other in one output stream.
bool SameStream(const AVCodecParameters& left, const AVCodecParameters& right)
{
    if (left.codec_type != right.codec_type || left.codec_id != right.codec_id)
        return false;
    if (left.codec_type == AVMEDIA_TYPE_VIDEO && (left.width != right.width || left.height != right.height))
        return false;
    if (left.codec_type == AVMEDIA_TYPE_AUDIO &&
        (left.sample_rate != right.sample_rate || left.ch_layout.nb_channels != right.ch_layout.nb_channels))
        return false;
    return left.extradata_size == right.extradata_size &&
           (left.extradata_size == 0 || std::memcmp(left.extradata, right.extradata, left.extradata_size) == 0);
}

// The mode the output ends with: an existing output keeps its own, a new
// one gets what any newly written file gets (0666 less the umask), not the
// private 0600 of a temporary file.
mode_t OutputMode(const std::string& output)
{
    struct stat info
    {
    };
    if (::stat(output.c_str(), &info) == 0)
        return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string TemporaryNameBeside(const std::string& output)
{
    std::string pattern = output + ".joining-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0)
        return std::string();
    ::fchmod(fd, OutputMode(output));
    ::close(fd);
    return name.data();
}

// Writes packets of one stream after another into the output, keeping each
// stream's decoding times strictly increasing.
class CPacketWriter
{
public:
    CPacketWriter(AVFormatContext& output, unsigned streams)
        : m_output(output), m_lastDts(streams, std::numeric_limits<std::int64_t>::min())
    {
    }

    // Moves packet (times in the input stream's time base) by shiftUs and
    // writes it.
    int Write(AVPacket& packet, AVRational inputTimeBase, std::int64_t shiftUs)
    {
        AVStream* target = m_output.streams[packet.stream_index];
        std::int64_t shift = av_rescale_q(shiftUs, AV_TIME_BASE_Q, target->time_base);
        av_packet_rescale_ts(&packet, inputTimeBase, target->time_base);
        if (packet.pts != AV_NOPTS_VALUE)
            packet.pts += shift;
        if (packet.dts != AV_NOPTS_VALUE) {
            packet.dts += shift;
            // A part that starts a hair early must not step back in time.
            std::int64_t& last = m_lastDts[packet.stream_index];
            if (last != std::numeric_limits<std::int64_t>::min() && packet.dts <= last) {
                packet.dts = last + 1;
                if (packet.pts != AV_NOPTS_VALUE && packet.pts < packet.dts)
                    packet.pts = packet.dts;
            }
            last = packet.dts;
        }
        packet.flags &= ~AV_PKT_FLAG_DISCARD;
        packet.pos = -1;
        return av_interleaved_write_frame(&m_output, &packet);
    }

private:
    AVFormatContext& m_output;
    std::vector<std::int64_t> m_lastDts;
};

// A packet that is played: audio that an edit list marks as priming or as
// lying before a cut point is dropped; video kept for decoding stays.
bool IsPlayed(const AVPacket& packet, const AVStream& stream)
{
    return !((packet.flags & AV_PKT_FLAG_DISCARD) && stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO);
}

std::int64_t StartUs(const AVPacket& packet, const AVStream& stream)
{
    std::int64_t start = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
    return start == AV_NOPTS_VALUE ? 0 : av_rescale_q(start, stream.time_base, AV_TIME_BASE_Q);
}

// Copies one part so that its earliest packet lands at startUs; endUs is
// where the next part starts (its largest pts + duration over all streams).
// The part's earliest time is known once every stream has delivered a
// packet, so the packets until then are held back.
bool CopyPart(AVFormatContext& input, CPacketWriter& writer, std::int64_t startUs, std::int64_t& endUs,
              std::string& error)
{
    std::vector<std::unique_ptr<AVPacket, PacketFree>> held;
    std::vector<bool> seen(input.nb_streams, false);
    unsigned streamsSeen = 0;
    std::int64_t earliestUs = std::numeric_limits<std::int64_t>::max();
    std::int64_t latestUs = std::numeric_limits<std::int64_t>::min();
    std::int64_t shiftUs = 0;
    bool shiftKnown = false;

    auto writeHeld = [&]() {
        shiftUs = startUs - (earliestUs == std::numeric_limits<std::int64_t>::max() ? 0 : earliestUs);
        shiftKnown = true;
        for (auto& packet : held) {
            int rc = writer.Write(*packet, input.streams[packet->stream_index]->time_base, shiftUs);
            if (rc < 0) {
                error = "cannot write a packet: " + AvErrorText(rc);
                return false;
            }
        }
        held.clear();
        return true;
    };

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet) {
        error = "out of memory";
        return false;
    }
    int rc = 0;
    while ((rc = av_read_frame(&input, packet.get())) >= 0) {
        const AVStream& stream = *input.streams[packet->stream_index];
        if (!IsPlayed(*packet, stream)) {
            av_packet_unref(packet.get());
            continue;
        }
        if (packet->pts != AV_NOPTS_VALUE)
            latestUs =
                std::max(latestUs, av_rescale_q(packet->pts + packet->duration, stream.time_base, AV_TIME_BASE_Q));
        if (shiftKnown) {
            if ((rc = writer.Write(*packet, stream.time_base, shiftUs)) < 0) {
                error = "cannot write a packet: " + AvErrorText(rc);
                return false;
            }
            continue;
        }
        earliestUs = std::min(earliestUs, StartUs(*packet, stream));
        if (!seen[packet->stream_index]) {
            seen[packet->stream_index] = true;
            ++streamsSeen;
        }
        AVPacket* copy = av_packet_clone(packet.get());
        av_packet_unref(packet.get());
        if (copy == nullptr) {
            error = "out of memory";
            return false;
        }
        held.emplace_back(copy);
        if (streamsSeen == input.nb_streams && !writeHeld())
            return false;
    }
    if (rc != AVERROR_EOF) {
        error = "cannot read: " + AvErrorText(rc);
        return false;
    }
    if (!shiftKnown && !writeHeld())
        return false;
    endUs = latestUs == std::numeric_limits<std::int64_t>::min() ? startUs : shiftUs + latestUs;
    return true;
}

} // namespace

bool CMp4Joiner::Fail(std::string text)
{
    m_error = std::move(text);
    return false;
}

bool CMp4Joiner::Join(const std::vector<std::string>& parts, const std::string& output)
{
    if (parts.empty())
        return Fail("nothing to join");

    std::vector<InputPtr> inputs;
    for (const std::string& path : parts) {
        AVFormatContext* context = nullptr;
        int rc = avformat_open_input(&context, path.c_str(), nullptr, nullptr);
        if (rc < 0)
            return Fail("cannot open " + path + ": " + AvErrorText(rc));
        inputs.emplace_back(context);
        if ((rc = avformat_find_stream_info(context, nullptr)) < 0)
            return Fail("cannot read " + path + ": " + AvErrorText(rc));
    }
    const AVFormatContext& first = *inputs.front();
    for (size_t i = 1; i < inputs.size(); ++i) {
        if (inputs[i]->nb_streams != first.nb_streams)
            return Fail(parts[i] + " has other streams than " + parts[0]);
        for (unsigned s = 0; s < first.nb_streams; ++s) {
            if (!SameStream(*first.streams[s]->codecpar, *inputs[i]->streams[s]->codecpar))
                return Fail(parts[i] + " has other streams than " + parts[0]);
        }
    }

    std::string temporary = TemporaryNameBeside(output);
    if (temporary.empty())
        return Fail("cannot create a temporary file beside " + output);
    auto removeTemporary = [&temporary] { ::unlink(temporary.c_str()); };

    AVFormatContext* rawOutput = nullptr;
    int rc = avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", temporary.c_str());
    if (rc < 0 || rawOutput == nullptr) {
        removeTemporary();
        return Fail("cannot set up the output: " + AvErrorText(rc));
    }
    OutputPtr out(rawOutput);
    for (unsigned s = 0; s < first.nb_streams; ++s) {
        AVStream* stream = avformat_new_stream(out.get(), nullptr);
        if (stream == nullptr || avcodec_parameters_copy(stream->codecpar, first.streams[s]->codecpar) < 0) {
            removeTemporary();
            return Fail("cannot set up the output streams");
        }
        stream->codecpar->codec_tag = 0;
        stream->time_base = first.streams[s]->time_base;
    }
    if ((rc = avio_open(&out->pb, temporary.c_str(), AVIO_FLAG_WRITE)) < 0) {
        removeTemporary();
        return Fail("cannot write " + temporary + ": " + AvErrorText(rc));
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    rc = avformat_write_header(out.get(), &options);
    av_dict_free(&options);
    if (rc < 0) {
        removeTemporary();
        return Fail("cannot write the header: " + AvErrorText(rc));
    }

    CPacketWriter writer(*out, first.nb_streams);
    std::int64_t partStartUs = 0; // where the current part goes, in microseconds
    for (size_t p = 0; p < inputs.size(); ++p) {
        std::int64_t partEndUs = 0;
        std::string error;
        if (!CopyPart(*inputs[p], writer, partStartUs, partEndUs, error)) {
            removeTemporary();
            return Fail(parts[p] + ": " + error);
        }
        partStartUs = partEndUs;
    }
    if ((rc = av_write_trailer(out.get())) < 0) {
        removeTemporary();
        return Fail("cannot finish the output: " + AvErrorText(rc));
    }
    out.reset();
    inputs.clear();
    if (::rename(temporary.c_str(), output.c_str()) != 0) {
        removeTemporary();
        return Fail("cannot replace " + output);
    }
    return true;
}
