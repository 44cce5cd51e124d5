#include "media/FragmentedMp4.h"

#include "media/FastStart.h"
#include "media/FfmpegPointers.h"

#include <glog/logging.h>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace {

std::string ErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof(text));
    return text;
}

// The file-type entries a demuxer reports describe the fragmented file; the
// plain file gets its own.
bool IsFileTypeKey(std::string_view key)
{
    return key == "major_brand" || key == "minor_version" || key == "compatible_brands";
}

void CopyMetadata(AVDictionary** target, const AVDictionary* source)
{
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(source, "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr) {
        if (!IsFileTypeKey(entry->key))
            av_dict_set(target, entry->key, entry->value, 0);
    }
}

// An output context whose file is closed and whose context is freed with it.
struct OutputClose
{
    void operator()(AVFormatContext* format) const
    {
        if (format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputClose>;

struct Remuxed
{
    int error = 0; // a negative FFmpeg error
    std::int64_t packets = 0;
    double seconds = 0.0;
};

// What the top-level atoms of a file say about it.
struct AtomScan
{
    bool readable = false;
    bool wellFormed = false;      // whole atoms up to the end of the file
    bool media = false;           // an atom that carries media or its index
    std::uint64_t wholeBytes = 0; // where the last whole fragment ends
};

// Walks the top-level atoms. A crash leaves a file that ends inside an atom;
// wholeBytes then stops before it, and before a fragment's index whose media
// never followed.
AtomScan ScanAtoms(const std::string& path)
{
    AtomScan scan;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file || ::fseeko(file.get(), 0, SEEK_END) != 0)
        return scan;
    scan.readable = true;
    const std::uint64_t fileSize = static_cast<std::uint64_t>(std::max<off_t>(0, ::ftello(file.get())));
    std::uint64_t offset = 0;
    std::uint64_t lastIndexStart = 0;
    bool lastWasIndex = false;
    while (offset < fileSize) {
        std::uint8_t header[16];
        if (::fseeko(file.get(), static_cast<off_t>(offset), SEEK_SET) != 0 ||
            std::fread(header, 1, 8, file.get()) != 8)
            break;
        std::uint64_t size = (std::uint64_t(header[0]) << 24) | (header[1] << 16) | (header[2] << 8) | header[3];
        std::uint64_t headerBytes = 8;
        if (size == 1) {
            if (std::fread(header + 8, 1, 8, file.get()) != 8)
                break;
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = (size << 8) | header[i];
            headerBytes = 16;
        }
        if (size < headerBytes || size > fileSize - offset)
            break;
        const std::string_view type(reinterpret_cast<const char*>(header + 4), 4);
        scan.media = scan.media || type == "moov" || type == "moof" || type == "mdat";
        lastWasIndex = type == "moof";
        lastIndexStart = offset;
        offset += size;
    }
    scan.wellFormed = offset == fileSize;
    scan.wholeBytes = lastWasIndex ? lastIndexStart : offset;
    return scan;
}

// The fragmented file as the demuxer should read it: only its whole atoms.
std::string InputUrl(const std::string& path, const AtomScan& scan, std::uint64_t fileSize)
{
    if (scan.wholeBytes >= fileSize || scan.wholeBytes == 0)
        return "file:" + path;
    return "subfile,,start,0,end," + std::to_string(scan.wholeBytes) + ",,:file:" + path;
}

// The plain MP4 at path with one stream for each picture and sound stream
// of input; streamMap gets each input stream's output index (-1: left out).
int OpenOutput(AVFormatContext* input, const std::string& path, OutputPtr& output, std::vector<int>& streamMap)
{
    AVFormatContext* rawOutput = nullptr;
    int result = avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", nullptr);
    output.reset(rawOutput);
    if (result < 0)
        return result;
    streamMap.assign(input->nb_streams, -1);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* in = input->streams[i];
        const AVMediaType type = in->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
            continue;
        AVStream* out = avformat_new_stream(output.get(), nullptr);
        if (!out)
            return AVERROR(ENOMEM);
        if ((result = avcodec_parameters_copy(out->codecpar, in->codecpar)) < 0)
            return result;
        out->codecpar->codec_tag = 0;
        out->time_base = in->time_base;
        out->avg_frame_rate = in->avg_frame_rate;
        out->disposition = in->disposition;
        CopyMetadata(&out->metadata, in->metadata);
        streamMap[i] = out->index;
    }
    CopyMetadata(&output->metadata, input->metadata);
    // "file:" keeps a path holding a colon from being read as a protocol.
    if ((result = avio_open(&output->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE)) < 0)
        return result;
    return avformat_write_header(output.get(), nullptr);
}

// Copies the packets of input. Reading stops at the end or at the first
// packet that cannot be read whole: that is where a crash cut the file.
void CopyPackets(AVFormatContext* input, AVFormatContext* output, const std::vector<int>& streamMap, Remuxed& result)
{
    PacketPtr packet(av_packet_alloc());
    if (!packet) {
        result.error = AVERROR(ENOMEM);
        return;
    }
    while (av_read_frame(input, packet.get()) >= 0) {
        if (packet->flags & AV_PKT_FLAG_CORRUPT)
            break;
        const int index = packet->stream_index;
        if (index < 0 || index >= static_cast<int>(streamMap.size()) || streamMap[index] < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        const AVRational inBase = input->streams[index]->time_base;
        if (packet->pts != AV_NOPTS_VALUE) {
            const double end = static_cast<double>(packet->pts + packet->duration) * av_q2d(inBase);
            result.seconds = std::max(result.seconds, end);
        }
        packet->stream_index = streamMap[index];
        av_packet_rescale_ts(packet.get(), inBase, output->streams[streamMap[index]]->time_base);
        packet->pos = -1;
        result.error = av_interleaved_write_frame(output, packet.get());
        if (result.error < 0)
            return;
        ++result.packets;
    }
}

// Writes the packets of input into a plain MP4 at path.
Remuxed Remux(AVFormatContext* input, const std::string& path)
{
    Remuxed result;
    OutputPtr output;
    std::vector<int> streamMap;
    if ((result.error = OpenOutput(input, path, output, streamMap)) < 0)
        return result;
    CopyPackets(input, output.get(), streamMap, result);
    if (result.error < 0)
        return result;
    if ((result.error = av_write_trailer(output.get())) < 0)
        return result;
    result.error = avio_closep(&output->pb);
    return result;
}

} // namespace

void CFragmentedMp4::PrepareMuxer(AVFormatContext* format, AVDictionary** options)
{
    // A fragment at every key frame and at the latest after
    // FRAGMENT_MICROSECONDS; the first index is written with the first
    // fragment, once the tracks' start times (the sound's priming) are known.
    av_dict_set(options, "movflags", "frag_keyframe+delay_moov+default_base_moof", 0);
    av_dict_set_int(options, "frag_duration", FRAGMENT_MICROSECONDS, 0);
    // Each fragment goes to the kernel as soon as it is cut, not when the
    // write buffer happens to fill.
    format->flags |= AVFMT_FLAG_FLUSH_PACKETS;
}

std::string CFragmentedMp4::LowDelayX264Params(int framesPerSecond)
{
    const int lookahead = std::max(1, framesPerSecond / 2);
    return "rc-lookahead=" + std::to_string(lookahead) + ":sync-lookahead=0:sliced-threads=1";
}

void CFragmentedMp4::LimitEncoderDelay(AVCodecContext* encoder, int framesPerSecond)
{
    if (encoder->codec && std::string_view(encoder->codec->name) == "libx264")
        av_opt_set(encoder->priv_data, "x264-params", LowDelayX264Params(framesPerSecond).c_str(), 0);
}

CFragmentedMp4::Result CFragmentedMp4::Finish(const std::string& fragmentedPath, const std::string& outputPath)
{
    Result result;
    const AtomScan scan = ScanAtoms(fragmentedPath);
    std::error_code sizeError;
    const std::uint64_t fileSize = std::filesystem::file_size(fragmentedPath, sizeError);
    if (!scan.readable || sizeError) {
        result.error = "cannot read " + fragmentedPath;
        return result;
    }
    // Whole atoms without any media: cut off before its first fragment.
    if (scan.wellFormed && !scan.media) {
        result.status = EFinish::Empty;
        result.error = fragmentedPath + " holds no fragment";
        std::remove(fragmentedPath.c_str());
        return result;
    }
    AVFormatContext* rawInput = nullptr;
    const int opened =
        avformat_open_input(&rawInput, InputUrl(fragmentedPath, scan, fileSize).c_str(), nullptr, nullptr);
    if (opened < 0) {
        result.error = "cannot read " + fragmentedPath + ": " + ErrorText(opened);
        return result;
    }
    InputFormatPtr input(rawInput);

    const std::string intermediate = IntermediatePath(outputPath);
    const Remuxed remuxed = Remux(input.get(), intermediate);
    input.reset();
    if (remuxed.error < 0 || remuxed.packets == 0) {
        std::remove(intermediate.c_str());
        if (remuxed.error < 0) {
            result.error = "cannot write " + intermediate + ": " + ErrorText(remuxed.error);
            return result;
        }
        result.status = EFinish::Empty;
        result.error = fragmentedPath + " holds no packet";
        std::remove(fragmentedPath.c_str());
        return result;
    }
    // fast_start: 0 written; 1 or -1 the plain file is used as it is.
    if (fast_start(outputPath, intermediate) == 0) {
        std::remove(intermediate.c_str());
    } else if (std::rename(intermediate.c_str(), outputPath.c_str()) != 0) {
        result.error = "cannot move " + intermediate + ": " + std::strerror(errno);
        std::remove(intermediate.c_str());
        return result;
    }
    if (std::remove(fragmentedPath.c_str()) != 0)
        LOG(WARNING) << "Cannot delete " << fragmentedPath << ": " << std::strerror(errno);
    result.status = EFinish::Finished;
    result.seconds = remuxed.seconds;
    return result;
}
