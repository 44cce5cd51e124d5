#include "lectern/core/PackageWriter.h"

#include "framework/system/FileOperation.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

const std::string TEMPLATE_FOLDER = std::string(TAVRO_BIN_DIR) + "/Template";
const std::string E2E_FOLDER = std::string(TAVRO_SOURCE_DIR) + "/tests/e2e";
// Where the browser test leaves its screenshots for people to look at.
const std::string SCREENSHOT_FOLDER = std::string(TAVRO_BIN_DIR) + "/../tests/e2e-screenshots";

struct SampleSlide
{
    std::string Title;
    std::string Time;
    int Seconds;
};

// The first chapter: the recording's first entry, slides shown during the
// lecture, one entry without a picture.
const std::vector<SampleSlide> SLIDES = {
    {"教师屏幕", "00:00:00", 0},         {"第一节 课程简介", "00:00:20", 20}, {"函数与极限", "00:01:10", 70},
    {"勾股定理的证明", "00:02:05", 125}, {"课堂练习与小结", "00:02:20", 140},
};
constexpr int MEDIA_SECONDS = 150;

std::string JsonText(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string PresentationXml(const std::string& title, const std::string& folder, const std::vector<SampleSlide>& slides)
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<presentation>\n\t<properties>\n\t\t<title><![CDATA[" + title +
        "]]></title>\n\t\t<creationdate>2015-03-07 09:05:02</creationdate>\n\t\t<totaltime>00:02:30</totaltime>\n"
        "\t\t<video><![CDATA[Data/video.mp4]]></video>\n\t\t<screen><![CDATA[Data/screen.mp4]]></screen>\n"
        "\t\t<presentationtitle><![CDATA[" +
        title + "]]></presentationtitle>\n\t</properties>\n\t<slides>\n";
    for (std::size_t i = 0; i < slides.size(); ++i) {
        std::string number = std::to_string(i + 1);
        // The last entry has no picture, as when the image folder was missing.
        std::string image = i + 1 == slides.size() ? "<slideimage />"
                                                   : "<slideimage height=\"150\" width=\"200\">Images/screen_" +
                                                         number + ".jpg</slideimage>";
        xml += "\t\t<slide id=\"" + number + "\">\n\t\t\t<type>ppt</type>\n\t\t\t" + image +
               "\n\t\t\t<title><![CDATA[" + slides[i].Title + "]]></title>\n\t\t\t<scormid><![CDATA[" + folder + "_1_" +
               number + "]]></scormid>\n\t\t\t<time>" + slides[i].Time + "</time>\n\t\t</slide>\n";
    }
    return xml + "\t</slides>\n</presentation>\n";
}

class CoursePlayerBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_log = m_tree.PathOf("programs.log");
        fs::create_directories(SCREENSHOT_FOLDER);
    }

    void TearDown() override
    {
        if (HasFailure())
            std::fprintf(stderr, "%s\n", ReadFileText(m_log).c_str());
    }

    bool Ffmpeg(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-nostdin", "-y"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return CTestChildProcess::Run(argv, m_log, 120s) == 0;
    }

    // Screen and camera recordings as the recorders leave them: H.264 in MP4
    // with the index in front; the camera's file also carries the sound.
    void MakeMedia(const std::string& data, const std::string& images)
    {
        const std::string duration = std::to_string(MEDIA_SECONDS);
        ASSERT_TRUE(
            Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=960x540:rate=5:duration=" + duration, "-c:v", "libx264",
                    "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-movflags", "+faststart", data + "/screen.mp4"}));
        ASSERT_TRUE(
            Ffmpeg({"-f",        "lavfi",     "-i",         "testsrc2=size=320x240:rate=10:duration=" + duration,
                    "-f",        "lavfi",     "-i",         "sine=frequency=330:sample_rate=44100:duration=" + duration,
                    "-c:v",      "libx264",   "-preset",    "ultrafast",
                    "-pix_fmt",  "yuv420p",   "-c:a",       "aac",
                    "-shortest", "-movflags", "+faststart", data + "/video.mp4"}));
        for (std::size_t i = 0; i + 1 < SLIDES.size(); ++i) {
            ASSERT_TRUE(Ffmpeg({"-ss", std::to_string(SLIDES[i].Seconds), "-i", data + "/screen.mp4", "-frames:v", "1",
                                "-s", "200x150", images + "/screen_" + std::to_string(i + 1) + ".jpg"}));
        }
    }

    CTempTree m_tree;
    std::string m_log;
};

TEST_F(CoursePlayerBrowserTest, CatalogueChapterPlayerAndPhoneViewWorkInChromium)
{
    ASSERT_TRUE(fs::is_regular_file("/usr/bin/chromium")) << "Debian's chromium (scripts/install-deps.sh)";
    ASSERT_TRUE(fs::is_directory(E2E_FOLDER + "/node_modules/playwright-core"))
        << "npm packages (scripts/install-deps.sh)";

    // A multi-chapter course with a name that needs URL encoding, its
    // chapters created out of order the way the course setting dialog does
    // it: the course template, then one chapter template per chapter.
    const std::string courseName = "高等数学 第1册";
    const std::string saveFolder = m_tree.PathOf("多章节");
    const std::string course = saveFolder + "/" + courseName;
    const std::vector<std::pair<std::string, std::string>> chapters = {
        {"001", "第一章 函数与极限"}, {"002", "第二章 导数与微分"}, {"003", "第三章 积分"}};
    fs::create_directories(course);
    ASSERT_TRUE(CopyFolderTree(TEMPLATE_FOLDER + "/Basic", course));
    for (int index : {2, 0, 1}) {
        const auto& [folder, title] = chapters[index];
        ASSERT_TRUE(CopyFolderTree(TEMPLATE_FOLDER + "/Course", course + "/" + folder));
        const std::vector<SampleSlide> slides = index == 0 ? SLIDES : std::vector<SampleSlide>{SLIDES.front()};
        std::ofstream(course + "/" + folder + "/Flarebox/Data/tavroPresentation.xml", std::ios::binary)
            << PresentationXml(title, folder, slides);
    }
    MakeMedia(course + "/001/Flarebox/Data", course + "/001/Flarebox/Images");
    CPackageWriter::MultiCreateChapterXML(courseName, course);

    // What the browser script expects; the viewer serves the course's parent folder.
    std::string slides;
    for (const SampleSlide& slide : SLIDES)
        slides += std::string(slides.empty() ? "" : ",") + "{\"title\":" + JsonText(slide.Title) +
                  ",\"seconds\":" + std::to_string(slide.Seconds) + "}";
    std::string chapterList;
    for (const auto& [folder, title] : chapters)
        chapterList += std::string(chapterList.empty() ? "" : ",") + "{\"folder\":" + JsonText(folder) +
                       ",\"title\":" + JsonText(title) + "}";
    const std::string sample = m_tree.PathOf("sample.json");
    std::ofstream(sample) << "{\"root\":" << JsonText(saveFolder) << ",\"courseFolder\":" << JsonText(courseName)
                          << ",\"courseName\":" << JsonText(courseName) << ",\"chapters\":[" << chapterList
                          << "],\"slides\":[" << slides << "],\"mediaSeconds\":" << MEDIA_SECONDS
                          << ",\"screenshots\":" << JsonText(SCREENSHOT_FOLDER) << "}";

    // The course is served by its own copy of the viewer, started as the
    // recorder starts it: with the catalogue page. A stub stands in for the
    // desktop's opener and records the address the viewer opens.
    const std::string viewer = course + "/Leafer";
    ASSERT_TRUE(fs::is_regular_file(viewer)) << "the course template carries the viewer";
    m_tree.MakeFolder("run");
    fs::permissions(m_tree.PathOf("run"), fs::perms::owner_all);
    const std::string opened = m_tree.PathOf("opened.txt");
    m_tree.WriteFile("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + opened + "\"\n");
    fs::permissions(m_tree.PathOf("opener.sh"), fs::perms::owner_all);
    CTestChildProcess server;
    ASSERT_TRUE(
        server.Start({viewer, course + "/index.htm"},
                     CTestChildProcess::EnvironmentWith(
                         {"HOME=" + m_tree.PathOf("home"), "XDG_DATA_HOME=" + m_tree.PathOf("data"),
                          "XDG_RUNTIME_DIR=" + m_tree.PathOf("run"), "TAVRO_OPENER=" + m_tree.PathOf("opener.sh")}),
                     m_tree.PathOf("viewer.log")));
    std::string origin;
    WaitFor(
        [&] {
            std::ifstream in(opened);
            std::getline(in, origin);
            return !origin.empty();
        },
        10s);
    ASSERT_FALSE(origin.empty()) << "the viewer never opened the browser";
    ASSERT_EQ(origin.rfind("http://127.0.0.1:", 0), 0u) << origin;

    int exitCode = CTestChildProcess::Run({"node", E2E_FOLDER + "/course-player.mjs", sample, origin}, m_log, 240s,
                                          {"TAVRO_E2E_PROFILE_PARENT=" + m_tree.Root()});
    EXPECT_EQ(exitCode, 0) << "the browser checks failed; their output follows";
    server.Stop();
}

} // namespace
