#include "media/FragmentedMp4.h"

#include "media/FfmpegPointers.h"
#include "media/VideoOutput.h"
#include "media/tests/MediaProbe.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;

// Encodes frames 0 .. count-1 of a moving picture through the screen
// recorder's output, a key frame every whole second, and copies the file as
// it is on disk at that moment (what a killed program leaves) to snapshot.
// The output is then finished normally into path.
void RecordAndSnapshot(const std::string& path, int count, const std::string& snapshot)
{
    CVideoOutput output;
    ASSERT_EQ(output.Open(path, WIDTH, HEIGHT, nullptr, nullptr), 0);
    FramePtr frame(av_frame_alloc());
    frame->format = output.Encoder()->pix_fmt;
    frame->width = WIDTH;
    frame->height = HEIGHT;
    ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    for (int i = 0; i < count; ++i) {
        ASSERT_GE(av_frame_make_writable(frame.get()), 0);
        for (int plane = 0; plane < 3; ++plane) {
            const int rows = plane == 0 ? HEIGHT : HEIGHT / 2;
            std::memset(frame->data[plane], (i * 37 + plane * 50) & 0xFF,
                        static_cast<size_t>(frame->linesize[plane]) * rows);
        }
        frame->pts = i;
        frame->pict_type = i % CVideoOutput::FRAMES_PER_SECOND == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        ASSERT_GE(output.EncodeFrame(frame.get()), 0);
    }
    fs::copy_file(path, snapshot);
    ASSERT_GE(output.FlushEncoder(), 0);
    ASSERT_GE(output.Finish(), 0);
}

bool IndexComesFirst(const std::string& path)
{
    const std::vector<std::string> atoms = TopLevelAtoms(path);
    const auto moov = std::find(atoms.begin(), atoms.end(), "moov");
    const auto mdat = std::find(atoms.begin(), atoms.end(), "mdat");
    return moov != atoms.end() && mdat != atoms.end() && moov < mdat;
}

class FragmentedMp4Test : public ::testing::Test
{
protected:
    std::string Path(const std::string& name) const { return m_tree.PathOf(name); }
    CTempTree m_tree;
};

TEST_F(FragmentedMp4Test, AFileLeftByACrashPlaysAndFinishesIntoAPlainFileWithTheIndexInFront)
{
    // 23 frames, 4.6 s: all but the last fragment and what the encoder
    // still holds are on disk.
    RecordAndSnapshot(Path("screen.mp4.tmp"), 23, Path("crashed.mp4.tmp"));
    const VideoFacts left = ProbeVideo(Path("crashed.mp4.tmp"));
    EXPECT_EQ(left.codec, "h264");
    EXPECT_GE(left.duration, 4.6 - 1.2) << "the file being written plays up to about its last second";

    const CFragmentedMp4::Result crashed = CFragmentedMp4::Finish(Path("crashed.mp4.tmp"), Path("crashed.mp4"));
    ASSERT_EQ(crashed.status, CFragmentedMp4::EFinish::Finished) << crashed.error;
    EXPECT_NEAR(crashed.seconds, left.duration, 0.21);
    EXPECT_NEAR(ProbeVideo(Path("crashed.mp4")).duration, crashed.seconds, 0.01);
    EXPECT_TRUE(IndexComesFirst(Path("crashed.mp4")));
    EXPECT_EQ(DecodeErrors(Path("crashed.mp4")), "");
    EXPECT_FALSE(fs::exists(Path("crashed.mp4.tmp")));
    EXPECT_FALSE(fs::exists(CFragmentedMp4::IntermediatePath(Path("crashed.mp4"))));

    // The whole recording: every frame, the last one a frame interval long.
    const CFragmentedMp4::Result whole = CFragmentedMp4::Finish(Path("screen.mp4.tmp"), Path("screen.mp4"));
    ASSERT_EQ(whole.status, CFragmentedMp4::EFinish::Finished) << whole.error;
    EXPECT_NEAR(whole.seconds, 23 / 5.0, 1e-6);
    EXPECT_EQ(ProbeFrames(Path("screen.mp4")).size(), 23u);
    EXPECT_TRUE(IndexComesFirst(Path("screen.mp4")));
}

TEST_F(FragmentedMp4Test, LeftoversAreFinishedRemovedOrKeptByWhatTheyHold)
{
    RecordAndSnapshot(Path("source.mp4.tmp"), 23, Path("crashed.mp4.tmp"));
    const std::string recording = ReadFileText(Path("crashed.mp4.tmp"));
    ASSERT_GT(recording.size(), 1000u);
    const std::size_t firstFragment = recording.find("moof") - 4;
    const std::size_t lastFragment = recording.rfind("moof") - 4;
    ASSERT_LT(firstFragment, lastFragment);
    const struct
    {
        const char* name;
        std::string bytes;
        CFragmentedMp4::EFinish status;
        bool kept;
    } cases[] = {
        // Killed while a fragment was being written: the whole ones count.
        {"cut inside the index of its last fragment", recording.substr(0, lastFragment + 12),
         CFragmentedMp4::EFinish::Finished, false},
        {"cut inside the media of its last fragment", recording.substr(0, recording.size() - 5),
         CFragmentedMp4::EFinish::Finished, false},
        {"cut before its first fragment", recording.substr(0, firstFragment), CFragmentedMp4::EFinish::Empty, false},
        {"nothing written", "", CFragmentedMp4::EFinish::Empty, false},
        // Not known to be empty: left for a person or a later program.
        {"not a recording", "this is not a recording of any kind", CFragmentedMp4::EFinish::Failed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_tree.WriteFile("case.mp4.tmp", c.bytes);
        fs::remove(Path("case.mp4"));
        const CFragmentedMp4::Result result = CFragmentedMp4::Finish(Path("case.mp4.tmp"), Path("case.mp4"));
        EXPECT_EQ(result.status, c.status) << result.error;
        EXPECT_EQ(fs::exists(Path("case.mp4.tmp")), c.kept);
        EXPECT_EQ(fs::exists(Path("case.mp4")), c.status == CFragmentedMp4::EFinish::Finished);
        EXPECT_FALSE(fs::exists(CFragmentedMp4::IntermediatePath(Path("case.mp4"))));
        if (c.status == CFragmentedMp4::EFinish::Finished) {
            EXPECT_GE(result.seconds, 4.6 - 1.2 - 0.5) << "all but the cut fragment";
            EXPECT_EQ(DecodeErrors(Path("case.mp4")), "");
        }
    }
}

} // namespace
