#include "tests/support/TempTree.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

const std::string MP4CAT = std::string(TAVRO_BIN_DIR) + "/mp4cat";

// A short recording like the recorders write: H.264 with a key frame every
// second and no B-frames, optionally with AAC sound.
void MakeClip(const std::string& path, double seconds, const std::string& size = "320x240", bool withAudio = true)
{
    std::vector<std::string> argv{"ffmpeg", "-v",    "error", "-y",
                                  "-f",     "lavfi", "-i",    "testsrc2=size=" + size + ":rate=5"};
    if (withAudio)
        argv.insert(argv.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100"});
    argv.insert(argv.end(),
                {"-t", std::to_string(seconds), "-c:v", "libx264", "-g", "5", "-bf", "0", "-pix_fmt", "yuv420p"});
    if (withAudio)
        argv.insert(argv.end(), {"-c:a", "aac"});
    argv.push_back(path);
    std::string output;
    ASSERT_EQ(RunProgram(argv, &output), 0) << output;
}

struct Probe
{
    double DurationSeconds = 0;
    int VideoPackets = 0;
    int AudioPackets = 0; // packets that are played
    unsigned Streams = 0;
};

Probe ProbeFile(const std::string& path)
{
    Probe probe;
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0)
        return probe;
    avformat_find_stream_info(context, nullptr);
    probe.Streams = context->nb_streams;
    probe.DurationSeconds = context->duration / static_cast<double>(AV_TIME_BASE);
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(context, packet) >= 0) {
        if (context->streams[packet->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            ++probe.VideoPackets;
        else if (!(packet->flags & AV_PKT_FLAG_DISCARD))
            ++probe.AudioPackets; // priming packets are not heard
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&context);
    return probe;
}

// True when the file's index box comes before its media data.
bool IndexAtFront(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    size_t moov = bytes.find("moov");
    size_t mdat = bytes.find("mdat");
    return moov != std::string::npos && mdat != std::string::npos && moov < mdat;
}

mode_t ModeOf(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

bool DecodesCleanly(const std::string& path)
{
    std::string output;
    return RunProgram({"ffmpeg", "-v", "error", "-i", path, "-f", "null", "-"}, &output) == 0 && output.empty();
}

// Copies input to output unchanged except for the duration of the last video
// frame, which becomes ticks of the stream's time base (as a recorder that
// stops abruptly writes it).
bool ShortenLastVideoFrame(const std::string& input, const std::string& output, int ticks)
{
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, input.c_str(), nullptr, nullptr) < 0)
        return false;
    avformat_find_stream_info(in, nullptr);
    AVFormatContext* out = nullptr;
    avformat_alloc_output_context2(&out, nullptr, "mp4", output.c_str());
    int video = -1;
    for (unsigned s = 0; s < in->nb_streams; ++s) {
        AVStream* stream = avformat_new_stream(out, nullptr);
        avcodec_parameters_copy(stream->codecpar, in->streams[s]->codecpar);
        stream->codecpar->codec_tag = 0;
        stream->time_base = in->streams[s]->time_base;
        if (in->streams[s]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            video = static_cast<int>(s);
    }
    std::vector<AVPacket*> packets;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(in, packet) >= 0) {
        packets.push_back(packet);
        packet = av_packet_alloc();
    }
    av_packet_free(&packet);
    for (auto it = packets.rbegin(); it != packets.rend(); ++it) {
        if ((*it)->stream_index == video) {
            (*it)->duration = ticks;
            break;
        }
    }
    bool written =
        avio_open(&out->pb, output.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    for (AVPacket* packet : packets) {
        if (written) {
            av_packet_rescale_ts(packet, in->streams[packet->stream_index]->time_base,
                                 out->streams[packet->stream_index]->time_base);
            written = av_interleaved_write_frame(out, packet) >= 0;
        }
        av_packet_free(&packet);
    }
    written = written && av_write_trailer(out) >= 0;
    avio_closep(&out->pb);
    avformat_free_context(out);
    avformat_close_input(&in);
    return written;
}

class Mp4CatTest : public ::testing::Test
{
protected:
    CTempTree m_tree;
};

TEST_F(Mp4CatTest, JoinsPartsEndToEndWithTheIndexInFront)
{
    MakeClip(m_tree.PathOf("a.mp4"), 2);
    MakeClip(m_tree.PathOf("b part.mp4"), 3);
    MakeClip(m_tree.PathOf("第三.mp4"), 1);
    std::string out = m_tree.PathOf("joined.mp4");
    ASSERT_EQ(RunProgram({MP4CAT, "-cat", m_tree.PathOf("a.mp4"), "-cat", m_tree.PathOf("b part.mp4"), "-cat",
                          m_tree.PathOf("第三.mp4"), out}),
              0);

    Probe a = ProbeFile(m_tree.PathOf("a.mp4"));
    Probe b = ProbeFile(m_tree.PathOf("b part.mp4"));
    Probe c = ProbeFile(m_tree.PathOf("第三.mp4"));
    Probe joined = ProbeFile(out);
    EXPECT_EQ(joined.Streams, 2u);
    EXPECT_EQ(joined.VideoPackets, a.VideoPackets + b.VideoPackets + c.VideoPackets);
    EXPECT_EQ(joined.AudioPackets, a.AudioPackets + b.AudioPackets + c.AudioPackets);
    EXPECT_NEAR(joined.DurationSeconds, 6.0, 0.1);
    EXPECT_TRUE(IndexAtFront(out));
    EXPECT_TRUE(DecodesCleanly(out));
    // A new output is an ordinary file, not a private temporary one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(out), 0666 & ~mask);
}

TEST_F(Mp4CatTest, AnExistingOutputIsTheFirstPart)
{
    MakeClip(m_tree.PathOf("out.mp4"), 2, "320x240", false);
    MakeClip(m_tree.PathOf("more.mp4"), 2, "320x240", false);
    ::chmod(m_tree.PathOf("out.mp4").c_str(), 0640);
    ASSERT_EQ(RunProgram({MP4CAT, "-cat", m_tree.PathOf("more.mp4"), m_tree.PathOf("out.mp4")}), 0);
    EXPECT_EQ(ModeOf(m_tree.PathOf("out.mp4")), 0640u) << "the output keeps its mode";
    Probe joined = ProbeFile(m_tree.PathOf("out.mp4"));
    EXPECT_EQ(joined.VideoPackets, 20);
    EXPECT_NEAR(joined.DurationSeconds, 4.0, 0.1);
    EXPECT_TRUE(DecodesCleanly(m_tree.PathOf("out.mp4")));
}

TEST_F(Mp4CatTest, RefusesMismatchedPartsAndLeavesTheOutputAlone)
{
    MakeClip(m_tree.PathOf("small.mp4"), 1, "320x240", false);
    MakeClip(m_tree.PathOf("large.mp4"), 1, "640x480", false);
    MakeClip(m_tree.PathOf("sound.mp4"), 1, "320x240", true);
    m_tree.WriteFile("out.mp4", "precious");
    std::string message;
    EXPECT_EQ(RunProgram({MP4CAT, "-cat", m_tree.PathOf("small.mp4"), "-cat", m_tree.PathOf("large.mp4"),
                          m_tree.PathOf("fresh.mp4")},
                         &message),
              1);
    EXPECT_NE(message.find("other streams"), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(m_tree.PathOf("fresh.mp4")));
    EXPECT_EQ(RunProgram({MP4CAT, "-cat", m_tree.PathOf("sound.mp4"), m_tree.PathOf("out.mp4")}), 1)
        << "the existing output is no MP4";
    EXPECT_EQ(ReadFileText(m_tree.PathOf("out.mp4")), "precious");

    for (const auto& entry : std::filesystem::directory_iterator(m_tree.Root()))
        EXPECT_EQ(entry.path().filename().string().find(".joining-"), std::string::npos) << entry.path();
}

TEST_F(Mp4CatTest, APiecesLeadingDecodeFramesGetTimeOfTheirOwn)
{
    // Key frames every 2 s: a stream-copy cut at 3 s keeps the frames from
    // 2 s on for decoding, with times before the piece's start.
    std::string output;
    ASSERT_EQ(RunProgram({"ffmpeg",
                          "-v",
                          "error",
                          "-f",
                          "lavfi",
                          "-i",
                          "testsrc2=size=320x240:rate=5",
                          "-t",
                          "8",
                          "-c:v",
                          "libx264",
                          "-g",
                          "10",
                          "-keyint_min",
                          "10",
                          "-sc_threshold",
                          "0",
                          "-bf",
                          "0",
                          "-pix_fmt",
                          "yuv420p",
                          m_tree.PathOf("source.mp4")},
                         &output),
              0)
        << output;
    ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-i", m_tree.PathOf("source.mp4"), "-c", "copy", "-t", "3",
                          m_tree.PathOf("head.mp4")}),
              0);
    ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-ss", "3", "-i", m_tree.PathOf("source.mp4"), "-c", "copy",
                          m_tree.PathOf("tail.mp4")}),
              0);
    std::string joined = m_tree.PathOf("joined.mp4");
    ASSERT_EQ(RunProgram({MP4CAT, "-cat", m_tree.PathOf("head.mp4"), "-cat", m_tree.PathOf("tail.mp4"), joined}), 0);
    EXPECT_TRUE(DecodesCleanly(joined)) << "no two frames may share a time";
    Probe head = ProbeFile(m_tree.PathOf("head.mp4"));
    Probe tail = ProbeFile(m_tree.PathOf("tail.mp4"));
    EXPECT_EQ(ProbeFile(joined).VideoPackets, head.VideoPackets + tail.VideoPackets);
    EXPECT_NEAR(ProbeFile(joined).DurationSeconds, 3.0 + 6.0, 0.1) << "the decode frames are shown, not stacked";
}

TEST_F(Mp4CatTest, APartWhoseLastFrameIsTooShortStillEndsAFrameLater)
{
    // Parts of 2 s at 5 frames a second; their last video frame lasts 10
    // ticks instead of 200 ms. The next part starts one frame interval after
    // that frame, so no two frames share a time.
    for (bool withAudio : {false, true}) {
        SCOPED_TRACE(withAudio ? "with sound" : "video only");
        MakeClip(m_tree.PathOf("clip.mp4"), 2, "320x240", withAudio);
        ASSERT_TRUE(ShortenLastVideoFrame(m_tree.PathOf("clip.mp4"), m_tree.PathOf("short.mp4"), 10));
        // A new output each time (an existing one would be the first part).
        const std::string joined = m_tree.PathOf(withAudio ? "joined-sound.mp4" : "joined.mp4");
        std::string output;
        ASSERT_EQ(RunProgram({MP4CAT, "-cat", m_tree.PathOf("short.mp4"), "-cat", m_tree.PathOf("short.mp4"), "-cat",
                              m_tree.PathOf("short.mp4"), joined},
                             &output),
                  0)
            << output;
        EXPECT_EQ(RunProgram({"ffmpeg", "-v", "error", "-i", joined, "-f", "null", "-"}, &output), 0);
        EXPECT_EQ(output, "");
        // Every frame at least 200 ms after the one before; without sound
        // (whose last packet may end a little later) exactly that.
        ASSERT_EQ(RunProgram({"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries", "packet=pts_time",
                              "-of", "csv=p=0", joined},
                             &output),
                  0);
        std::istringstream times(output);
        double previous = -1;
        int frames = 0;
        for (double time = 0; times >> time; previous = time, ++frames) {
            if (previous >= 0) {
                EXPECT_GE(time - previous, 0.198) << "frame " << frames;
                if (!withAudio) {
                    EXPECT_LE(time - previous, 0.202) << "frame " << frames;
                }
            }
        }
        EXPECT_EQ(frames, 30);
    }
}

TEST_F(Mp4CatTest, UsageErrorsExitWithTwo)
{
    EXPECT_EQ(RunProgram({MP4CAT}), 2);
    EXPECT_EQ(RunProgram({MP4CAT, "-cat"}), 2);
    EXPECT_EQ(RunProgram({MP4CAT, "-cat", "a.mp4"}), 2);
    EXPECT_EQ(RunProgram({MP4CAT, "-x", "a.mp4", "out.mp4"}), 2);
}

TEST_F(Mp4CatTest, ATruncatedPartIsRefusedAndNothingIsWritten)
{
    // A copy that stopped half way: with the index in front the media data
    // is cut short; with the index at the end the index itself is lost.
    MakeClip(m_tree.PathOf("clip.mp4"), 4);
    ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-i", m_tree.PathOf("clip.mp4"), "-c", "copy", "-movflags",
                          "+faststart", m_tree.PathOf("front.mp4")}),
              0);
    ASSERT_TRUE(IndexAtFront(m_tree.PathOf("front.mp4")));
    ASSERT_FALSE(IndexAtFront(m_tree.PathOf("clip.mp4")));
    MakeClip(m_tree.PathOf("first.mp4"), 1);
    const std::string first = ReadFileText(m_tree.PathOf("first.mp4"));

    for (const char* layout : {"front.mp4", "clip.mp4"}) {
        const std::string whole = ReadFileText(m_tree.PathOf(layout));
        // Fractions of the file kept; the whole file is the control.
        for (double kept : {0.3, 0.6, 0.999, 1.0}) {
            const size_t length = static_cast<size_t>(static_cast<double>(whole.size()) * kept);
            SCOPED_TRACE(std::string(layout) + " cut to " + std::to_string(length) + " of " +
                         std::to_string(whole.size()) + " bytes");
            const std::string cut = m_tree.PathOf("cut.mp4");
            m_tree.WriteFile("cut.mp4", whole.substr(0, length));
            m_tree.WriteFile("out.mp4", first);
            const bool damaged = length < whole.size();

            // Joined onto an existing output, and as the first part of a new one.
            std::string message;
            EXPECT_EQ(RunProgram({MP4CAT, "-cat", cut, m_tree.PathOf("out.mp4")}, &message), damaged ? 1 : 0)
                << message;
            if (damaged) {
                EXPECT_NE(message.find(cut + ": truncated or damaged"), std::string::npos) << message;
                EXPECT_TRUE(ReadFileText(m_tree.PathOf("out.mp4")) == first) << "the output changed";
            }
            std::filesystem::remove(m_tree.PathOf("fresh.mp4"));
            EXPECT_EQ(RunProgram({MP4CAT, "-cat", cut, "-cat", m_tree.PathOf("first.mp4"), m_tree.PathOf("fresh.mp4")},
                                 &message),
                      damaged ? 1 : 0)
                << message;
            EXPECT_EQ(std::filesystem::exists(m_tree.PathOf("fresh.mp4")), !damaged);
            for (const auto& entry : std::filesystem::directory_iterator(m_tree.Root()))
                EXPECT_EQ(entry.path().filename().string().find(".joining-"), std::string::npos) << entry.path();
        }
    }
}

} // namespace
