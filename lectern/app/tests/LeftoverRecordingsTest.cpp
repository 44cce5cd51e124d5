#include "lectern/app/LeftoverRecordings.h"

#include "media/FragmentedMp4.h"
#include "media/PresentationXml.h"
#include "media/tests/MediaProbe.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// What the program's start does through the screen recorder's module.
SFinishedRecording FinishDirectly(const std::string& leftover, const std::string& output)
{
    const CFragmentedMp4::Result result = CFragmentedMp4::Finish(leftover, output);
    SFinishedRecording finished;
    finished.seconds = result.seconds;
    finished.error = result.error;
    finished.status = result.status == CFragmentedMp4::EFinish::Finished ? EFinishedRecording::Finished
                      : result.status == CFragmentedMp4::EFinish::Empty  ? EFinishedRecording::Empty
                                                                         : EFinishedRecording::Failed;
    return finished;
}

std::string XPathText(const std::string& file, const char* xpath)
{
    pugi::xml_document doc;
    if (!doc.load_file(file.c_str()))
        return "<unparsable>";
    return pugi::xpath_query(xpath).evaluate_string(doc);
}

// A single-chapter course whose recording was cut off by a kill: a screen
// and a camera recording written as the recorders write them (fragmented,
// 3 s) and the presentation as the start saves it, without its totals.
class LeftoverRecordingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.MakeFolder("course/navigate");
        m_tree.MakeFolder("course/001/Flarebox/Data");
        auto course = std::make_unique<CourseInfo>();
        course->Name = "断电课程";
        course->Path = m_tree.PathOf("course");
        // The library names a single-chapter course's chapter by its
        // presentation's title, which the stop did not get to write.
        auto chapter = std::make_unique<ChapterInfo>();
        chapter->Path = m_tree.PathOf("course/001");
        course->Chapters.push_back(std::move(chapter));
        m_courses.push_back(std::move(course));

        CPresentationXml presentation;
        presentation.SetPath(Data("tavroPresentation.xml"));
        ASSERT_EQ(presentation.InitXml(0, "", "", "001_1"), 1);
        const std::vector<std::string> fragmented = {"-movflags", "frag_keyframe+delay_moov+default_base_moof", "-f",
                                                     "mp4"};
        MakeRecording({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=5", "-c:v", "libx264", "-g", "5"}, fragmented,
                      Data("screen.mp4.tmp"));
        MakeRecording({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=15", "-f", "lavfi", "-i",
                       "sine=sample_rate=48000", "-c:v", "libx264", "-g", "15", "-c:a", "aac"},
                      fragmented, Data("video.mp4.part"));
    }

    static void MakeRecording(std::vector<std::string> input, const std::vector<std::string>& format,
                              const std::string& path)
    {
        std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
        argv.insert(argv.end(), input.begin(), input.end());
        argv.insert(argv.end(), {"-t", "3"});
        argv.insert(argv.end(), format.begin(), format.end());
        argv.push_back(path);
        ASSERT_EQ(RunProgram(argv, true).exitCode, 0);
    }

    std::string Data(const std::string& name) const { return m_tree.PathOf("course/001/Flarebox/Data/" + name); }

    CTempTree m_tree;
    CourseList m_courses;
};

TEST_F(LeftoverRecordingsTest, TheChapterIsFinishedOnceIntoItsFilesPresentationAndPackage)
{
    using Style = CLeftoverRecordings::ECourseStyle;
    EXPECT_EQ(CLeftoverRecordings::FinishCourses(m_courses, Style::SingleChapter, FinishDirectly), 1);

    for (const char* file : {"screen.mp4", "video.mp4"}) {
        SCOPED_TRACE(file);
        EXPECT_NEAR(ProbeVideo(Data(file)).duration, 3.0, 0.1);
        const std::vector<std::string> atoms = TopLevelAtoms(Data(file));
        const auto moov = std::find(atoms.begin(), atoms.end(), "moov");
        EXPECT_TRUE(moov != atoms.end() && std::find(moov, atoms.end(), "mdat") != atoms.end())
            << "the index comes first";
    }
    EXPECT_FALSE(fs::exists(Data("screen.mp4.tmp")));
    EXPECT_FALSE(fs::exists(Data("video.mp4.part")));
    const std::string xml = Data("tavroPresentation.xml");
    EXPECT_EQ(XPathText(xml, "string(/presentation/properties/title)"), "第一讲");
    EXPECT_EQ(m_courses[0]->Chapters[0]->Name, "第一讲") << "the list shows the chapter's name";
    EXPECT_EQ(XPathText(xml, "string(/presentation/properties/totaltime)"), "00:00:03");
    EXPECT_TRUE(fs::is_regular_file(m_tree.PathOf("course/index.htm")));
    EXPECT_NE(ReadFileText(m_tree.PathOf("course/imsmanifest.xml")).find("001"), std::string::npos);

    // A second start finds nothing left and changes nothing.
    const std::string finishedXml = ReadFileText(xml);
    EXPECT_EQ(CLeftoverRecordings::FinishCourses(m_courses, Style::SingleChapter, FinishDirectly), 0);
    EXPECT_EQ(ReadFileText(xml), finishedXml);
}

} // namespace
