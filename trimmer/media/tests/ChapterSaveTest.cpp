#include "trimmer/media/ChapterSave.h"

#include "trimmer/media/Clips.h"
#include "trimmer/media/InterruptedSave.h"
#include "trimmer/media/MediaProbe.h"
#include "trimmer/media/tests/ChapterFixture.h"
#include "trimmer/model/XML.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char PRESENTATION[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<presentation><properties>"
                            "<video><![CDATA[Data/video.mp4]]></video><screen><![CDATA[Data/screen.mp4]]></screen>"
                            "<presentationtitle><![CDATA[第一讲]]></presentationtitle>"
                            "<totaltime>00:00:08</totaltime></properties><slides>"
                            "<slide id=\"1\"><title><![CDATA[开始]]></title><time>00:00:00</time></slide>"
                            "<slide id=\"2\"><title><![CDATA[第二页]]></title><time>00:00:05</time></slide>"
                            "</slides></presentation>\n";

class ChapterSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(MakeTestRecordings(Data(), 8, &error)) << error;
        m_tree.WriteFile("001/Flarebox/Data/tavroPresentation.xml", PRESENTATION);
        ASSERT_TRUE(m_model.LoadFile(Data()));
        m_model.dataFolder = Data();
        m_model.LoadSlideList();
        m_clips.dataFolder = Data();
        m_clips.programFolder = TAVRO_BIN_DIR;
        m_clips.SetMediaFiles("screen.mp4", "video.mp4");
        m_before = TreeContents(m_tree.PathOf("001"));
    }

    std::string Data() const { return m_tree.PathOf("001/Flarebox/Data"); }
    // The prepared presentation file (its name is random).
    std::string PreparedPresentation() const
    {
        for (const auto& entry : fs::directory_iterator(Data())) {
            if (entry.path().filename().string().rfind(".tavroPresentation.xml.", 0) == 0) {
                return entry.path().string();
            }
        }
        return {};
    }

    CTempTree m_tree;
    XML m_model;
    Clips m_clips;
    std::map<std::string, std::string> m_before;
};

TEST_F(ChapterSaveTest, ACommitThatFailsHalfWayPutsEveryOriginalBack)
{
    struct Case
    {
        const char* name;
        CChapterSave::ECommitStep step;
        // The prepared file that vanishes just before that step, so its rename fails.
        std::function<std::string()> vanishing;
    };
    const Case cases[] = {
        {"the screen recording's rename", CChapterSave::ECommitStep::Recordings,
         [this] { return Data() + "/screen.mp4" + Clips::JOINING_SUFFIX; }},
        {"the camera recording's rename, after the screen's", CChapterSave::ECommitStep::Recordings,
         [this] { return Data() + "/video.mp4" + Clips::JOINING_SUFFIX; }},
        {"the presentation's rename, after both recordings", CChapterSave::ECommitStep::Presentation,
         [this] { return PreparedPresentation(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChapterSave save(m_model, m_clips);
        ASSERT_EQ(save.Prepare({{2, 2}}), CChapterSave::EPrepared::Ready);
        ASSERT_TRUE(save.RewritesPresentation());
        ASSERT_TRUE(save.PrepareFiles()) << save.ErrorText();
        save.beforeCommitStep = [&](CChapterSave::ECommitStep step) {
            if (step == c.step) {
                const std::string path = c.vanishing();
                ASSERT_FALSE(path.empty());
                ASSERT_TRUE(fs::remove(path));
            }
        };
        EXPECT_FALSE(save.Commit());
        EXPECT_TRUE(TreeContents(m_tree.PathOf("001")) == m_before) << "the chapter changed";
    }

    // The same save without a fault replaces all three.
    CChapterSave save(m_model, m_clips);
    ASSERT_EQ(save.Prepare({{2, 2}}), CChapterSave::EPrepared::Ready);
    ASSERT_TRUE(save.PrepareFiles());
    ASSERT_TRUE(save.Commit()) << save.ErrorText();
    EXPECT_NEAR(CMediaProbe::Probe(Data() + "/screen.mp4").DurationSeconds, 6.0, 0.25);
    EXPECT_NEAR(CMediaProbe::Probe(Data() + "/video.mp4").DurationSeconds, 6.0, 0.25);
    EXPECT_NE(ReadFileText(Data() + "/tavroPresentation.xml").find("<time>00:00:03</time>"), std::string::npos);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(Data())) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"screen.mp4", "tavroPresentation.xml", "video.mp4"}));
}

TEST_F(ChapterSaveTest, TheSavedPresentationAnnouncesTheCutRecordingsLength)
{
    struct Case
    {
        const char* name;
        std::vector<CutRange> cuts;
        const char* totalTime;
    };
    // The 8-s recordings; the last case changes no slide, only the length.
    const Case cases[] = {
        {"a cut between the slides", {{2, 2}}, "00:00:06"},
        {"two cuts", {{1, 1}, {6, 2}}, "00:00:05"},
        {"a cut after the last slide", {{6, 1}}, "00:00:07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChapterSave save(m_model, m_clips);
        ASSERT_EQ(save.Prepare(c.cuts), CChapterSave::EPrepared::Ready);
        ASSERT_TRUE(save.PrepareFiles()) << save.ErrorText();
        const std::string prepared = PreparedPresentation();
        ASSERT_FALSE(prepared.empty()) << "the presentation is not rewritten";
        EXPECT_NE(ReadFileText(prepared).find(std::string("<totaltime>") + c.totalTime + "</totaltime>"),
                  std::string::npos)
            << ReadFileText(prepared);
        save.Abandon();
        EXPECT_TRUE(TreeContents(m_tree.PathOf("001")) == m_before);
    }
}

TEST_F(ChapterSaveTest, ASaveStoppedHalfWayIsRolledBackAndOneThatCommittedIsCompleted)
{
    struct Stopped
    {
    };
    for (const CChapterSave::ECommitStep stop :
         {CChapterSave::ECommitStep::Recordings, CChapterSave::ECommitStep::CameraRecording,
          CChapterSave::ECommitStep::Presentation}) {
        SCOPED_TRACE(static_cast<int>(stop));
        {
            CChapterSave save(m_model, m_clips);
            ASSERT_EQ(save.Prepare({{2, 2}}), CChapterSave::EPrepared::Ready);
            ASSERT_TRUE(save.PrepareFiles()) << save.ErrorText();
            // Leaving Commit at that point leaves the files as a crash would.
            save.beforeCommitStep = [stop](CChapterSave::ECommitStep step) {
                if (step == stop)
                    throw Stopped();
            };
            EXPECT_THROW(save.Commit(), Stopped);
        }
        EXPECT_EQ(CInterruptedSave::Recover(Data()), CInterruptedSave::EOutcome::RolledBack);
        EXPECT_TRUE(TreeContents(m_tree.PathOf("001")) == m_before) << "not as before the stopped save";
        EXPECT_EQ(CInterruptedSave::Recover(Data()), CInterruptedSave::EOutcome::Clean);
    }

    // A save that wrote its marker but stopped before removing the old files.
    CChapterSave save(m_model, m_clips);
    ASSERT_EQ(save.Prepare({{2, 2}}), CChapterSave::EPrepared::Ready);
    ASSERT_TRUE(save.PrepareFiles());
    ASSERT_TRUE(save.Commit()) << save.ErrorText();
    const auto saved = TreeContents(m_tree.PathOf("001"));
    m_tree.WriteFile("001/Flarebox/Data/screen.mp4.presave", "the old recording");
    m_tree.WriteFile("001/Flarebox/Data/" + std::string(CInterruptedSave::COMMITTED_MARKER), "");
    m_tree.WriteFile("001/Flarebox/Data/screen_0.mp4", "a piece");
    EXPECT_EQ(CInterruptedSave::Recover(Data()), CInterruptedSave::EOutcome::Completed);
    EXPECT_TRUE(TreeContents(m_tree.PathOf("001")) == saved) << "not as saved";
}

TEST_F(ChapterSaveTest, PreparingRefusesCutsThatKeepNothingAndTouchesNoFile)
{
    CChapterSave save(m_model, m_clips);
    EXPECT_EQ(save.Prepare({{0, 30}}), CChapterSave::EPrepared::NothingKept);
    // Slide edits without cuts: no recording is cut.
    EXPECT_EQ(save.Prepare({}), CChapterSave::EPrepared::Ready);
    EXPECT_FALSE(save.CutsRecordings());
    EXPECT_TRUE(TreeContents(m_tree.PathOf("001")) == m_before);
}

} // namespace
