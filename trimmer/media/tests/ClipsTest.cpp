#include "trimmer/media/Clips.h"

#include "trimmer/media/MediaProbe.h"

#include "trimmer/media/tests/ChapterFixture.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestLocale.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

struct SegmentCase
{
    std::vector<CutRange> Cuts;
    std::int64_t TotalMs;
    std::vector<std::pair<float, float>> Expected;
};

TEST(ClipsTest, KeptSegmentsFollowTheCuts)
{
    const SegmentCase cases[] = {
        {{{10, 10}}, 60500, {{0.0f, 10.0f}, {20.0f, 60.5f}}},
        {{{0, 15}}, 60000, {{0.0f, 0.0f}, {15.0f, 60.0f}}},
        {{{30, 10}, {5, 5}}, 60000, {{0.0f, 5.0f}, {10.0f, 30.0f}, {40.0f, 60.0f}}},
        {{{5, 5}, {30, 10}}, 60000, {{0.0f, 5.0f}, {10.0f, 30.0f}, {40.0f, 60.0f}}},
        {{{50, 10}}, 60400, {{0.0f, 50.0f}, {60.0f, 60.4f}}},
        {{{10, 20}, {15, 30}}, 60000, {{0.0f, 10.0f}, {45.0f, 60.0f}}}, // overlaps act as their union
    };
    for (const SegmentCase& c : cases) {
        Clips clips;
        clips.cuts = c.Cuts;
        clips.totalLength = c.TotalMs;
        clips.ConvertCutPosition();
        ASSERT_EQ(clips.segments.size(), c.Expected.size());
        for (size_t i = 0; i < c.Expected.size(); ++i) {
            EXPECT_FLOAT_EQ(clips.segments[i].start, c.Expected[i].first) << i;
            EXPECT_FLOAT_EQ(clips.segments[i].end, c.Expected[i].second) << i;
        }
    }
}

TEST(ClipsTest, SecondsTextIgnoresTheLocale)
{
    ASSERT_TRUE(UseCommaDecimalLocale());
    EXPECT_EQ(Clips::SecondsText(10.0f), "10.00000");
    EXPECT_EQ(Clips::SecondsText(60.5f), "60.50000");
    RestoreCLocale();
}

// A chapter's data folder with a screen-like and a camera-like recording,
// both with a key frame at every whole second and no B-frames, as the
// recorders write them.
class ClipsMediaTest : public ::testing::Test
{
protected:
    void MakeRecordings(const std::string& folderName, int seconds)
    {
        m_data = m_tree.PathOf(folderName);
        std::string error;
        ASSERT_TRUE(MakeTestRecordings(m_data, seconds, &error)) << error;
        m_screenBefore = ReadFileText(m_data + "/screen.mp4");
        m_videoBefore = ReadFileText(m_data + "/video.mp4");
    }

    Clips MakeClips(std::vector<CutRange> cuts)
    {
        Clips clips;
        clips.SetMediaFiles("screen.mp4", "video.mp4");
        clips.dataFolder = m_data;
        clips.programFolder = TAVRO_BIN_DIR;
        clips.cuts = std::move(cuts);
        return clips;
    }

    // A tool that records its arguments, one a line, then runs the real one.
    std::string RecordingTool(const std::string& name, const std::string& real)
    {
        std::string path = m_tree.PathOf(name);
        m_tree.WriteFile(name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" +
                                   m_tree.PathOf("argv.txt") + "\"\necho -- >> \"" + m_tree.PathOf("argv.txt") +
                                   "\"\nexec \"" + real + "\" \"$@\"\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }

    std::string Script(const std::string& name, const std::string& body)
    {
        m_tree.WriteFile(name, "#!/bin/sh\n" + body + "\n");
        ::chmod(m_tree.PathOf(name).c_str(), 0755);
        return m_tree.PathOf(name);
    }

    void ExpectRecordingsUntouchedAndNothingLeft()
    {
        EXPECT_TRUE(ReadFileText(m_data + "/screen.mp4") == m_screenBefore) << "the screen recording changed";
        EXPECT_TRUE(ReadFileText(m_data + "/video.mp4") == m_videoBefore) << "the camera recording changed";
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(m_data))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"screen.mp4", "video.mp4"}));
    }

    CTempTree m_tree;
    std::string m_data;
    std::string m_screenBefore;
    std::string m_videoBefore;
};

std::vector<std::vector<std::string>> Invocations(const std::string& argvFile)
{
    std::vector<std::vector<std::string>> runs(1);
    std::ifstream in(argvFile);
    std::string line;
    while (std::getline(in, line)) {
        if (line == "--")
            runs.emplace_back();
        else
            runs.back().push_back(line);
    }
    runs.pop_back();
    return runs;
}

std::string FrameDigest(const std::string& path, const std::string& seconds)
{
    std::string output;
    RunProgram({"ffmpeg", "-v", "error", "-ss", seconds, "-i", path, "-frames:v", "1", "-f", "md5", "-"}, &output);
    return output;
}

TEST_F(ClipsMediaTest, CutsAndJoinsBothRecordings)
{
    MakeRecordings("Data", 60);
    Clips clips = MakeClips({{10, 10}});
    clips.totalLength = 30000; // a player that read short must not drop the tail
    ASSERT_EQ(clips.MakeCplis(), Clips::Outcome::Ready) << clips.ErrorText();
    EXPECT_TRUE(ReadFileText(m_data + "/screen.mp4") == m_screenBefore) << "nothing replaced before the commit";
    ASSERT_TRUE(clips.Commit());

    MediaInfo screen = CMediaProbe::Probe(m_data + "/screen.mp4");
    MediaInfo video = CMediaProbe::Probe(m_data + "/video.mp4");
    EXPECT_NEAR(screen.DurationSeconds, 50.0, 0.2);
    EXPECT_NEAR(video.DurationSeconds, 50.0, 0.05);
    EXPECT_TRUE(screen.HasVideo);
    EXPECT_TRUE(video.HasVideo && video.HasAudio);
    for (const char* name : {"/screen.mp4", "/video.mp4"}) {
        std::string errors;
        EXPECT_EQ(RunProgram({"ffmpeg", "-v", "error", "-i", m_data + name, "-f", "null", "-"}, &errors), 0);
        EXPECT_EQ(errors, "") << name;
    }

    // The joined screen at 10 s shows what the source showed at 20 s.
    m_tree.WriteFile("source.mp4", m_screenBefore);
    std::string joined = FrameDigest(m_data + "/screen.mp4", "10");
    EXPECT_FALSE(joined.empty());
    EXPECT_EQ(joined, FrameDigest(m_tree.PathOf("source.mp4"), "20"));
    EXPECT_NE(joined, FrameDigest(m_tree.PathOf("source.mp4"), "10"));

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_data))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"screen.mp4", "video.mp4"}));
}

TEST_F(ClipsMediaTest, PassesEveryPathAsOneArgument)
{
    MakeRecordings("课程 \"引号\" 1/Flarebox/Data", 30);
    Clips clips = MakeClips({{10, 10}});
    clips.ffmpegTool = RecordingTool("ffmpeg-recorder", "/usr/bin/ffmpeg");
    clips.joinerTool = RecordingTool("joiner-recorder", std::string(TAVRO_BIN_DIR) + "/mp4cat");
    ASSERT_EQ(clips.MakeCplis(), Clips::Outcome::Ready) << clips.ErrorText();
    ASSERT_TRUE(clips.Commit());

    const std::string d = m_data + "/";
    std::vector<std::vector<std::string>> expected{
        {"-ss", "0.00000", "-i", d + "screen.mp4", "-acodec", "copy", "-vcodec", "copy", "-t", "10.00000",
         d + "screen_0.mp4"},
        {"-ss", "0.00000", "-i", d + "video.mp4", "-acodec", "copy", "-vcodec", "copy", "-t", "10.00000",
         d + "ppt_0.mp4"},
        {"-ss", "20.00000", "-i", d + "screen.mp4", "-acodec", "copy", "-vcodec", "copy", "-t", "10.00000",
         d + "screen_1.mp4"},
        {"-ss", "20.00000", "-i", d + "video.mp4", "-acodec", "copy", "-vcodec", "copy", "-t", "10.00000",
         d + "ppt_1.mp4"},
        {"-cat", d + "screen_0.mp4", "-cat", d + "screen_1.mp4", d + "screen.mp4.joining.mp4"},
        {"-cat", d + "ppt_0.mp4", "-cat", d + "ppt_1.mp4", d + "video.mp4.joining.mp4"},
    };
    EXPECT_EQ(Invocations(m_tree.PathOf("argv.txt")), expected);
}

TEST_F(ClipsMediaTest, FailuresLeaveTheRecordingsAsTheyWere)
{
    MakeRecordings("Data", 20);
    struct Case
    {
        const char* Name;
        std::string Ffmpeg;
        std::string Joiner;
        bool StaleFragment;
    };
    const std::vector<Case> cases{
        {"cutter fails", Script("fails.sh", "exit 1"), "", false},
        {"cutter missing", m_tree.PathOf("no-such-tool"), "", false},
        {"cutter writes nothing but a stale piece lies there", Script("quiet.sh", "exit 0"), "", true},
        {"joiner fails", "", Script("joiner-fails.sh", "exit 1"), false},
        {"joiner writes a broken file", "", Script("joiner-junk.sh", "for last; do :; done; echo junk > \"$last\""),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.StaleFragment)
            m_tree.WriteFile("Data/screen_0.mp4", ReadFileText(m_data + "/screen.mp4"));
        Clips clips = MakeClips({{5, 5}});
        clips.ffmpegTool = c.Ffmpeg;
        clips.joinerTool = c.Joiner;
        EXPECT_EQ(clips.MakeCplis(), Clips::Outcome::Failed);
        EXPECT_FALSE(clips.ErrorText().empty());
        ExpectRecordingsUntouchedAndNothingLeft();
    }
}

TEST_F(ClipsMediaTest, AToolThatHangsIsEndedWhenItsTimeIsUp)
{
    const std::string pidFile = m_tree.PathOf("tool.pid");
    const std::string tool = Script("hangs.sh", "echo $$ > \"" + pidFile + "\"\nexec sleep 60");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(Clips::CreateFFmpegProcess(tool, {}, 500));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    const pid_t pid = static_cast<pid_t>(std::stol(ReadFileText(pidFile)));
    errno = 0;
    EXPECT_EQ(::kill(pid, 0), -1) << "the tool still runs";
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(ClipsMediaTest, ACutOverEverythingKeepsNothingAndTouchesNothing)
{
    MakeRecordings("Data", 10);
    Clips clips = MakeClips({{0, 12}});
    EXPECT_EQ(clips.MakeCplis(), Clips::Outcome::NothingKept);
    ExpectRecordingsUntouchedAndNothingLeft();
}

TEST_F(ClipsMediaTest, ASingleKeptPieceBecomesTheRecording)
{
    MakeRecordings("Data", 20);
    Clips clips = MakeClips({{0, 15}});
    ASSERT_EQ(clips.MakeCplis(), Clips::Outcome::Ready) << clips.ErrorText();
    ASSERT_TRUE(clips.Commit());
    EXPECT_NEAR(CMediaProbe::Probe(m_data + "/screen.mp4").DurationSeconds, 5.0, 0.2);
    EXPECT_NEAR(CMediaProbe::Probe(m_data + "/video.mp4").DurationSeconds, 5.0, 0.1);
}

} // namespace
