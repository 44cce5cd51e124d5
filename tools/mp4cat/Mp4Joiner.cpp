#include "tools/mp4cat/Mp4Joiner.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* TEXT_DAMAGED = "truncated or damaged";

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

// Errors of the file system (a missing or unreadable file) as opposed to
// content libavformat cannot make sense of.
bool IsFileError(int code)
{
    for (int error : {ENOENT, EACCES, EPERM, EISDIR, ENOTDIR, ELOOP, ENAMETOOLONG}) {
        if (code == AVERROR(error))
            return true;
    }
    return false;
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

// What a part's index promises of one stream, and what was read of it.
struct CStreamTally
{
    std::int64_t m_packets = 0;
    std::int64_t m_bytes = 0;
};

CStreamTally IndexedTally(AVStream& stream)
{
    CStreamTally tally;
    const int entries = avformat_index_get_entries_count(&stream);
    for (int i = 0; i < entries; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(&stream, i);
        if (entry != nullptr) {
            ++tally.m_packets;
            tally.m_bytes += entry->size;
        }
    }
    return tally;
}

std::uint64_t BigEndian(const unsigned char* bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Whether the file's top-level boxes end exactly where the file ends. A copy
// that stopped half way leaves its last box (the media data, or the index
// when it comes last) shorter than its header says, even where libavformat
// still reads every packet.
bool BoxesFitFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    file.seekg(0, std::ios::end);
    const std::streamoff fileBytes = file.tellg();
    if (!file || fileBytes < 0)
        return false;
    std::uint64_t offset = 0;
    while (offset < static_cast<std::uint64_t>(fileBytes)) {
        const std::uint64_t left = static_cast<std::uint64_t>(fileBytes) - offset;
        unsigned char header[16] = {};
        file.seekg(static_cast<std::streamoff>(offset));
        if (left < 8 || !file.read(reinterpret_cast<char*>(header), left < 16 ? 8 : 16))
            return false;
        std::uint64_t size = BigEndian(header, 4);
        std::uint64_t headerBytes = 8;
        if (size == 1) { // a 64-bit size follows the type
            size = left >= 16 ? BigEndian(header + 8, 8) : 0;
            headerBytes = 16;
        } else if (size == 0) { // the box runs to the end of the file
            size = left;
        }
        if (size < headerBytes || size > left)
            return false;
        offset += size;
    }
    return true;
}

// Whether every packet the index lists lies inside the file: a part cut short
// is refused before anything is written.
bool IndexFitsFile(AVFormatContext& input)
{
    const std::int64_t fileBytes = input.pb != nullptr ? avio_size(input.pb) : -1;
    if (fileBytes < 0)
        return true; // unknown here; the packets read tell
    for (unsigned s = 0; s < input.nb_streams; ++s) {
        const int entries = avformat_index_get_entries_count(input.streams[s]);
        for (int i = 0; i < entries; ++i) {
            const AVIndexEntry* entry = avformat_index_get_entry(input.streams[s], i);
            if (entry != nullptr && entry->pos + entry->size > fileBytes)
                return false;
        }
    }
    return true;
}

// A part whose media data ends before its index says (a copy that stopped
// half way) reads as if it simply ended: the demuxer reports the end of the
// file, at most with a warning. Every packet the index lists must have
// arrived whole.
bool ReadAsIndexed(AVFormatContext& input, const std::vector<CStreamTally>& read)
{
    for (unsigned s = 0; s < input.nb_streams; ++s) {
        CStreamTally indexed = IndexedTally(*input.streams[s]);
        if (read[s].m_packets != indexed.m_packets || read[s].m_bytes != indexed.m_bytes)
            return false;
    }
    return true;
}

// Where one stream of a part ends: after its last frame, which lasts at least
// one frame interval. A recorder may write the last video frame with a
// duration of a few ticks; taking that as the end would let the next part's
// first frame land on (or before) the same instant.
class CStreamEnd
{
public:
    void Add(const AVPacket& packet)
    {
        if (packet.pts == AV_NOPTS_VALUE)
            return;
        if (m_previousPts != AV_NOPTS_VALUE && packet.pts > m_previousPts)
            m_smallestStep = std::min(m_smallestStep, packet.pts - m_previousPts);
        m_previousPts = packet.pts;
        if (m_lastPts == AV_NOPTS_VALUE || packet.pts >= m_lastPts) {
            m_lastPts = packet.pts;
            m_lastDuration = std::max<std::int64_t>(packet.duration, 0);
        }
    }

    bool Known() const { return m_lastPts != AV_NOPTS_VALUE; }

    // The end in microseconds; for video at least the last frame's start
    // plus one frame interval (the smallest step between frames, else the
    // stream's frame rate).
    std::int64_t EndUs(const AVStream& stream) const
    {
        std::int64_t length = m_lastDuration;
        if (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            std::int64_t interval = m_smallestStep;
            if (interval == std::numeric_limits<std::int64_t>::max()) {
                const AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
                interval = rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), stream.time_base) : 0;
            }
            length = std::max(length, interval);
        }
        return av_rescale_q(m_lastPts + length, stream.time_base, AV_TIME_BASE_Q);
    }

private:
    std::int64_t m_lastPts = AV_NOPTS_VALUE;
    std::int64_t m_lastDuration = 0;
    std::int64_t m_previousPts = AV_NOPTS_VALUE;
    std::int64_t m_smallestStep = std::numeric_limits<std::int64_t>::max();
};

std::int64_t StartUs(const AVPacket& packet, const AVStream& stream)
{
    std::int64_t start = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
    return start == AV_NOPTS_VALUE ? 0 : av_rescale_q(start, stream.time_base, AV_TIME_BASE_Q);
}

// Copies one part so that its earliest packet lands at startUs; endUs is
// where the next part starts: the latest end over its streams, a video
// stream ending one frame interval after its last frame at the earliest.
// The part's earliest time is known once every stream has delivered a
// packet, so the packets until then are held back. A part that is cut short
// or cannot be read to its end fails with TEXT_DAMAGED.
bool CopyPart(AVFormatContext& input, CPacketWriter& writer, std::int64_t startUs, std::int64_t& endUs,
              std::string& error)
{
    std::vector<CStreamTally> read(input.nb_streams);
    std::vector<CStreamEnd> ends(input.nb_streams);
    std::vector<std::unique_ptr<AVPacket, PacketFree>> held;
    std::vector<bool> seen(input.nb_streams, false);
    unsigned streamsSeen = 0;
    std::int64_t earliestUs = std::numeric_limits<std::int64_t>::max();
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
        if (packet->flags & AV_PKT_FLAG_CORRUPT) {
            error = TEXT_DAMAGED;
            return false;
        }
        ++read[packet->stream_index].m_packets;
        read[packet->stream_index].m_bytes += packet->size;
        if (!IsPlayed(*packet, stream)) {
            av_packet_unref(packet.get());
            continue;
        }
        ends[packet->stream_index].Add(*packet);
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
    if (rc != AVERROR_EOF || !ReadAsIndexed(input, read)) {
        error = TEXT_DAMAGED;
        return false;
    }
    if (!shiftKnown && !writeHeld())
        return false;
    std::int64_t latestUs = std::numeric_limits<std::int64_t>::min();
    for (unsigned s = 0; s < input.nb_streams; ++s) {
        if (ends[s].Known())
            latestUs = std::max(latestUs, ends[s].EndUs(*input.streams[s]));
    }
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
        if (rc < 0 && IsFileError(rc))
            return Fail("cannot open " + path + ": " + AvErrorText(rc));
        // A copy cut short loses the index when it was at the end.
        if (rc < 0)
            return Fail(path + ": " + TEXT_DAMAGED);
        inputs.emplace_back(context);
        if ((rc = avformat_find_stream_info(context, nullptr)) < 0 || !BoxesFitFile(path) || !IndexFitsFile(*context))
            return Fail(path + ": " + TEXT_DAMAGED);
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
