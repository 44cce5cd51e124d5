#include "lectern/core/PackageWriter.h"

#include "framework/system/FileOperation.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace {

const std::string TEMPLATE_FOLDER = std::string(TAVRO_BIN_DIR) + "/Template";

std::string TemplatePath(const std::string& relative)
{
    return TEMPLATE_FOLDER + "/" + relative;
}

TEST(TemplateTreeTest, HasTheEmptyFoldersThatRecordingAndPublishingWriteInto)
{
    for (const char* folder : {"Basic/navigate", "Course/Flarebox/Data", "Course/Flarebox/Images"}) {
        ASSERT_TRUE(fs::is_directory(TemplatePath(folder))) << folder;
        EXPECT_TRUE(fs::is_empty(TemplatePath(folder))) << folder << " is copied into every course";
    }
}

TEST(TemplateTreeTest, HoldsThePagesScriptsAndPictures)
{
    for (const char* file : {"Basic/model/global.js", "Basic/model/images/t.jpg", "Basic/model/images/m_07.png",
                             "Basic/model/images/m_03.png", "Basic/Course01.xml", "Course/Flarebox/index.html",
                             "Course/Flarebox/player.js", "Course/Flarebox/Slides/index.html"}) {
        std::error_code error;
        EXPECT_TRUE(fs::is_regular_file(TemplatePath(file))) << file;
        EXPECT_GT(fs::file_size(TemplatePath(file), error), 0u) << file;
    }
    EXPECT_TRUE(pugi::xml_document().load_file(TemplatePath("Basic/Course01.xml").c_str())) << "Course01.xml parses";
}

TEST(TemplateTreeTest, CarriesNothingButWhatACourseNeeds)
{
    std::vector<std::string> stray;
    for (const auto& entry : fs::recursive_directory_iterator(TEMPLATE_FOLDER)) {
        std::string name = entry.path().filename().string();
        if (name.front() == '.' || name == "CMakeLists.txt")
            stray.push_back(entry.path().string());
    }
    EXPECT_TRUE(stray.empty()) << stray.front();
}

TEST(TemplateTreeTest, CarriesTheViewerWhenItIsBuilt)
{
#if TEMPLATE_HAS_VIEWER
    struct stat status
    {
    };
    ASSERT_EQ(::stat(TemplatePath("Basic/Leafer").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0755u);
#else
    GTEST_SKIP() << "this build has no viewer target (leafer/), so Template/Basic carries no Leafer";
#endif
}

// The templates and the package writer together: a course laid out the way
// the course setting dialog does it gets all three package files, and every
// file those files name is there.
TEST(TemplateTreeTest, CourseMadeFromTheTemplatesGetsACompletePackage)
{
    CTempTree tree;
    const std::string course = tree.PathOf("多章节/课程");
    tree.MakeFolder("多章节/课程");
    ASSERT_TRUE(CopyFolderTree(TemplatePath("Basic"), course));
    ASSERT_TRUE(CopyFolderTree(TemplatePath("Course"), course + "/001"));
    tree.WriteFile(
        "多章节/课程/001/Flarebox/Data/tavroPresentation.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><presentation><properties><title><![CDATA[第一章]]></title>"
        "</properties><slides><slide id=\"1\"><title><![CDATA[教师屏幕]]></title><scormid><![CDATA[001_1_1]]></scormid>"
        "<time>00:00:00</time></slide></slides></presentation>");

    CPackageWriter::MultiCreateChapterXML("课程", course);

    ASSERT_TRUE(fs::exists(course + "/navigate/navigate.xml")) << "the template's navigate folder takes it";
    const std::string page = ReadFileText(course + "/index.htm");
    std::set<std::string> named;
    const std::regex reference(R"((?:url\(|src=\"|href=)([A-Za-z0-9_./]+))");
    for (std::sregex_iterator match(page.begin(), page.end(), reference), end; match != end; ++match)
        named.insert((*match)[1]);
    EXPECT_EQ(named, (std::set<std::string>{"model/images/t.jpg", "model/images/m_07.png", "model/images/m_03.png",
                                            "model/global.js", "001/Flarebox/index.html"}));
    for (const std::string& file : named)
        EXPECT_TRUE(fs::is_regular_file(course + "/" + file)) << file;

    pugi::xml_document manifest;
    ASSERT_TRUE(manifest.load_file((course + "/imsmanifest.xml").c_str()));
    std::string location = manifest.select_node("//metadata/*[local-name()='location']").node().text().as_string();
    EXPECT_EQ(location, "Course01.xml");
    EXPECT_TRUE(fs::is_regular_file(course + "/" + location));
    for (const char* file : {"001/Flarebox/player.js", "001/Flarebox/Slides/index.html"})
        EXPECT_TRUE(fs::is_regular_file(course + "/" + file)) << file;
    EXPECT_TRUE(fs::is_directory(course + "/001/Flarebox/Images"));
}

} // namespace
