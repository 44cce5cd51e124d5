#include "tapedeck/tests/RecordingChecks.h"

#include "media/tests/MediaProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

std::string StreamEntry(const std::string& path, const std::string& kind, const std::string& entry)
{
    ProgramResult probe = RunProgram({"ffprobe", "-v", "error", "-select_streams", kind + ":0", "-show_entries",
                                      "stream=" + entry, "-of", "default=noprint_wrappers=1:nokey=1", path},
                                     false);
    std::string value = probe.output;
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
        value.pop_back();
    return value;
}

} // namespace

double StreamDuration(const std::string& path, const std::string& kind)
{
    const std::string value = StreamEntry(path, kind, "duration");
    return value.empty() ? -1 : std::atof(value.c_str());
}

void ExpectCameraRecording(const std::string& path, double durationSeconds, double tolerance)
{
    SCOPED_TRACE(path);
    const VideoFacts video = ProbeVideo(path);
    EXPECT_EQ(video.codec, "h264");
    EXPECT_EQ(video.pixelFormat, "yuv420p");
    EXPECT_EQ(StreamEntry(path, "a", "codec_name"), "aac");
    EXPECT_EQ(StreamEntry(path, "a", "sample_rate"), "48000");
    EXPECT_EQ(StreamEntry(path, "v", "has_b_frames"), "0");

    // The last picture lasts a frame interval like every other, so a later
    // join never gives two pictures one time.
    const ProgramResult packets = RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                              "packet=duration_time", "-of", "csv=print_section=0", path},
                                             false);
    std::istringstream lines(packets.output);
    std::string last;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty())
            last = line;
    }
    EXPECT_NEAR(std::atof(last.c_str()), 1.0 / 15, 0.1 / 15) << "the last picture's duration";

    const double videoSeconds = StreamDuration(path, "v");
    const double audioSeconds = StreamDuration(path, "a");
    if (durationSeconds >= 0) {
        EXPECT_NEAR(video.duration, durationSeconds, tolerance);
        EXPECT_NEAR(audioSeconds, videoSeconds, 0.3) << "sound and picture drift apart";
    }

    const std::vector<FrameFacts> frames = ProbeFrames(path);
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frames.front().keyFrame);
    double lastKey = frames.front().time;
    // No frame lies more than a second after the last key frame unless it is
    // a key frame itself: that one may, when the frames before it were never
    // captured (a loaded machine drops frames).
    for (const FrameFacts& frame : frames) {
        if (frame.keyFrame) {
            lastKey = frame.time;
            continue;
        }
        EXPECT_LE(frame.time - lastKey, 1.0 + 1e-6)
            << "key frames more than a second apart at " << frame.time << "; frames:\n"
            << RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                           "frame=pts_time,key_frame,pict_type", "-of", "csv=print_section=0", path},
                          false)
                   .output;
    }
    ProgramResult types = RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                      "frame=pict_type", "-of", "csv=print_section=0", path},
                                     false);
    EXPECT_EQ(types.output.find('B'), std::string::npos) << "B-frames";

    const std::vector<std::string> atoms = TopLevelAtoms(path);
    const auto moov = std::find(atoms.begin(), atoms.end(), "moov");
    const auto mdat = std::find(atoms.begin(), atoms.end(), "mdat");
    EXPECT_TRUE(moov != atoms.end() && mdat != atoms.end() && moov < mdat) << "the index comes first";
    EXPECT_EQ(DecodeErrors(path), "");
}
