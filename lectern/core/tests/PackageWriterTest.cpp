#include "lectern/core/PackageWriter.h"

#include "framework/system/TextCodec.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Slide
{
    std::string Title;
    std::string Time;
    std::string ScormId;
};

// A presentation file as the screen recorder writes it (abridged to the
// elements the package writer reads and a few around them).
std::string PresentationXml(const std::string& title, const std::vector<Slide>& slides)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<presentation>\n\t<properties>\n"
                      "\t\t<publisher>Tavro</publisher>\n\t\t<title><![CDATA[" +
                      title +
                      "]]></title>\n\t\t<creationdate>2015-03-07 09:05:02</creationdate>\n"
                      "\t\t<presentationtitle><![CDATA[" +
                      title + "]]></presentationtitle>\n\t</properties>\n\t<slides>\n";
    int id = 1;
    for (const Slide& slide : slides) {
        xml += "\t\t<slide id=\"" + std::to_string(id) + "\">\n\t\t\t<type>ppt</type>\n" +
               "\t\t\t<slideimage height=\"150\" width=\"200\">Images/screen_" + std::to_string(id) +
               ".jpg</slideimage>\n" + "\t\t\t<title><![CDATA[" + slide.Title +
               "]]></title>\n\t\t\t<notes><![CDATA[1]]></notes>\n" + "\t\t\t<scormid><![CDATA[" + slide.ScormId +
               "]]></scormid>\n\t\t\t<time>" + slide.Time + "</time>\n\t\t</slide>\n";
        ++id;
    }
    return xml + "\t</slides>\n</presentation>\n";
}

// The pieces of the catalogue page, written out here independently of the
// writer so that a changed byte shows.
const std::string STYLE_BUILD =
    ".wrap{width:1200px; margin:0 auto; padding:0px 0 15px 0; background:#fff;}"
    "body{margin:0; padding:0; font-family:微软雅黑; text-align:center; background:#eef3fa;}"
    ".top{background:url(model/images/t.jpg); height:39px; line-height:39px;}"
    ".mulu{width:1170px; margin:0 auto; background:#f6f6f6; border:1px solid #dddddd; -webkit-border-radius:3px; "
    "-moz-border-radius:3px; margin-top:15px;}"
    ".coursetitle{height:143px; line-height:120px; font-size:36px; color:#4b4b4b; text-align:center; "
    "font-weight:normal;background-image: url(model/images/m_07.png);background-repeat: no-repeat;background-position: "
    "bottom center;}"
    ".mulucont{}"
    ".mululist{text-decoration:none; color:#4b4b4b; font-size:22px; text-align:center; float:left; width:100%; "
    "height:72px; line-height:72px; background-image:url(model/images/m_07.png);background-repeat:no-repeat; "
    "background-position:bottom center; position:relative;}"
    ".mululist:hover{color:#148cda; background-color:#d2e5f1}"
    ".mululist span{width:10px; height:10px;background:url(model/images/m_03.png) no-repeat; position:absolute; "
    "top:35px;left:90px;}";

std::string StyleRewrite()
{
    std::string style = STYLE_BUILD;
    style.replace(style.find("height:10px;background"), 22, "height:10px; background");
    return style;
}

const std::string SCRIPTS =
    "<script type=\"text/javascript\" src=\"model/global.js\"></script>"
    "<script language=\"JavaScript\">if(!IsPC()){document.location.href = \"../\"+GetCoursePath(1) "
    "+ \"/001/Flarebox/Slides/index.html\";}</script>";
const std::string BODY = "</head><body><div class=wrap><div class=top></div><div class=mulu><h1 class=coursetitle>";
const std::string TAIL = "<div style=clear:both></div></div></div></div></body></html>";

enum class Variant
{
    Single,
    Multi,
    Rewrite
};

std::string ExpectedPage(Variant variant, const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>& links)
{
    std::string page;
    switch (variant) {
    case Variant::Single:
        page = "<html><head><meta charset=gb2312><title>" + name + "</title><style>" + STYLE_BUILD + "</style>" +
               SCRIPTS + BODY;
        break;
    case Variant::Multi:
        page = "<html><head><meta charset=gb2312><title>课程目录</title><style>" + STYLE_BUILD + "</style>" + SCRIPTS +
               BODY;
        break;
    case Variant::Rewrite:
        page =
            "<html><head><meta charset=gb2312><title>" + name + "</title><style>" + StyleRewrite() + "</style>" + BODY;
        break;
    }
    page += name + "</h1><div class=mulucont>";
    for (const auto& [folder, title] : links)
        page += "<a class=mululist href=" + folder + "/Flarebox/index.html><span></span>" + title + "</a>";
    return CTextCodec::Utf8ToAnsi(page + TAIL);
}

const std::string MANIFEST_OPEN =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest identifier=\"SingleCourseManifest\" version=\"1.1\" xmlns=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2\" "
    "xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_rootv1p2\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd "
    "http://www.imsglobal.org/xsd/imsmd_rootv1p2p1 imsmd_rootv1p2p1.xsd http://www.adlnet.org/xsd/adlcp_rootv1p2 "
    "adlcp_rootv1p2.xsd\">\n"
    "\t<organizations default=\"TOC0\">\n"
    "\t\t<organization identifier=\"TOC0\">\n";
const std::string MANIFEST_METADATA = "\t\t\t<metadata>\n"
                                      "\t\t\t\t<schema>ADL SCORM</schema>\n"
                                      "\t\t\t\t<schemaversion>1.2</schemaversion>\n"
                                      "\t\t\t\t<adlcp:location>Course01.xml</adlcp:location>\n"
                                      "\t\t\t</metadata>\n"
                                      "\t\t</organization>\n"
                                      "\t</organizations>\n";

class PackageWriterTest : public ::testing::Test
{
protected:
    // A course folder with the template's skeleton folders the writer needs.
    std::string MakeCourse(const std::string& relative)
    {
        m_tree.MakeFolder(relative + "/model");
        m_tree.MakeFolder(relative + "/navigate");
        return m_tree.PathOf(relative);
    }

    void MakeChapter(const std::string& course, const std::string& folder, const std::string& title,
                     const std::vector<Slide>& slides = {})
    {
        m_tree.WriteFile(course + "/" + folder + "/Flarebox/Data/tavroPresentation.xml",
                         PresentationXml(title, slides));
    }

    std::string Read(const std::string& relative) { return ReadFileText(m_tree.PathOf(relative)); }

    CTempTree m_tree;
};

TEST(MakeScormItemIdTest, WritesBase26LettersThen100)
{
    const std::map<int, std::string> cases = {{0, "A100"},   {1, "B100"},    {25, "Z100"},   {26, "BA100"},
                                              {27, "BB100"}, {675, "ZZ100"}, {676, "BAA100"}};
    for (const auto& [n, id] : cases)
        EXPECT_EQ(MakeScormItemId(n), id) << n;
}

TEST_F(PackageWriterTest, SingleBuildWritesTheThreeFilesExactly)
{
    std::string course = MakeCourse("单章节/数学");
    // Created in reverse order: the listing order must not leak into the package.
    MakeChapter("单章节/数学", "002", "第二讲", {{"教师屏幕", "00:00:00", "002_1_1"}});
    MakeChapter("单章节/数学", "001", "第一讲",
                {{"教师屏幕", "00:00:00", "001_1_1"}, {"勾股定理", "00:02:05", "001_1_2"}});

    CPackageWriter::SingCreateChapterXML("数学", course);

    std::string page = Read("单章节/数学/index.htm");
    EXPECT_EQ(page, ExpectedPage(Variant::Single, "数学", {{"001", "第一讲"}, {"002", "第二讲"}}));
    EXPECT_NE(page.find("<title>\xCA\xFD\xD1\xA7</title>"), std::string::npos) << "the course name in GBK bytes";
    EXPECT_EQ(page.find('\n'), std::string::npos) << "one line";

    EXPECT_EQ(
        Read("单章节/数学/navigate/navigate.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<navigates>\n"
        "\t<navigate>\n\t\t<href>001</href>\n\t\t<description>第一讲</description>\n\t\t<scoid>A100</scoid>\n\t</navigate>\n"
        "\t<navigate>\n\t\t<href>002</href>\n\t\t<description>第二讲</description>\n\t\t<scoid>B100</scoid>\n\t</navigate>\n"
        "</navigates>\n");

    EXPECT_EQ(
        Read("单章节/数学/imsmanifest.xml"),
        MANIFEST_OPEN +
            "\t\t\t<item identifier=\"A100\" identifierref=\"R1_A100\" isvisible=\"true\">\n"
            "\t\t\t\t<title>第一讲</title>\n"
            "\t\t\t\t<item identifier=\"S_001_1_1\" identifierref=\"R_001_1_1\" isvisible=\"true\">\n"
            "\t\t\t\t\t<title>教师屏幕</title>\n"
            "\t\t\t\t</item>\n"
            "\t\t\t\t<item identifier=\"S_001_1_2\" identifierref=\"R_001_1_2\" isvisible=\"true\">\n"
            "\t\t\t\t\t<title>勾股定理</title>\n"
            "\t\t\t\t</item>\n"
            "\t\t\t</item>\n"
            "\t\t\t<item identifier=\"B100\" identifierref=\"R1_B100\" isvisible=\"true\">\n"
            "\t\t\t\t<title>第二讲</title>\n"
            "\t\t\t\t<item identifier=\"S_002_1_1\" identifierref=\"R_002_1_1\" isvisible=\"true\">\n"
            "\t\t\t\t\t<title>教师屏幕</title>\n"
            "\t\t\t\t</item>\n"
            "\t\t\t</item>\n" +
            MANIFEST_METADATA +
            "\t<resources>\n"
            "\t\t<resource identifier=\"R1_A100\" type=\"webcontent\" adlcp:scormtype=\"sco\" href=\"001/Flarebox/index.html\">\n"
            "\t\t\t<file href=\"001/Flarebox/index.html\" />\n"
            "\t\t</resource>\n"
            "\t\t<resource identifier=\"R_001_1_1\" type=\"webcontent\" adlcp:scormtype=\"sco\" href=\"001/Flarebox/index.html#0_0\">\n"
            "\t\t\t<file href=\"001/Flarebox/index.html#0_0\" />\n"
            "\t\t</resource>\n"
            "\t\t<resource identifier=\"R_001_1_2\" type=\"webcontent\" adlcp:scormtype=\"sco\" href=\"001/Flarebox/index.html#0_125\">\n"
            "\t\t\t<file href=\"001/Flarebox/index.html#0_125\" />\n"
            "\t\t</resource>\n"
            "\t\t<resource identifier=\"R1_B100\" type=\"webcontent\" adlcp:scormtype=\"sco\" href=\"002/Flarebox/index.html\">\n"
            "\t\t\t<file href=\"002/Flarebox/index.html\" />\n"
            "\t\t</resource>\n"
            "\t\t<resource identifier=\"R_002_1_1\" type=\"webcontent\" adlcp:scormtype=\"sco\" href=\"002/Flarebox/index.html#1_0\">\n"
            "\t\t\t<file href=\"002/Flarebox/index.html#1_0\" />\n"
            "\t\t</resource>\n"
            "\t</resources>\n"
            "</manifest>\n");
}

TEST_F(PackageWriterTest, MultiBuildTitlesThePageAsCatalogue)
{
    std::string course = MakeCourse("多章节/物理");
    MakeChapter("多章节/物理", "001", "力学");

    CPackageWriter::MultiCreateChapterXML("物理", course);

    EXPECT_EQ(Read("多章节/物理/index.htm"), ExpectedPage(Variant::Multi, "物理", {{"001", "力学"}}));
    EXPECT_NE(Read("多章节/物理/imsmanifest.xml").find("identifier=\"SingleCourseManifest\""), std::string::npos);
}

TEST_F(PackageWriterTest, EmptyCourseHasNoChapterButTheMetadata)
{
    std::string course = MakeCourse("c");
    CPackageWriter::MultiCreateChapterXML("c", course);

    EXPECT_EQ(Read("c/index.htm"), ExpectedPage(Variant::Multi, "c", {}));
    EXPECT_EQ(Read("c/navigate/navigate.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<navigates />\n");
    EXPECT_EQ(Read("c/imsmanifest.xml"), MANIFEST_OPEN + MANIFEST_METADATA + "\t<resources />\n</manifest>\n");
}

TEST_F(PackageWriterTest, ChaptersAreAllDigitFoldersInNumericOrder)
{
    std::string course = MakeCourse("c");
    // Shuffled creation order, a numeric folder without a presentation, and
    // folders that hold a presentation but are no chapters.
    MakeChapter("c", "10", "十");
    MakeChapter("c", "001_backup", "备份");
    MakeChapter("c", "2", "二");
    m_tree.MakeFolder("c/003/Flarebox/Data");
    MakeChapter("c", "model", "模板");
    MakeChapter("c", "001", "一");

    CPackageWriter::SingCreateChapterXML("c", course);

    EXPECT_EQ(Read("c/index.htm"), ExpectedPage(Variant::Single, "c", {{"001", "一"}, {"2", "二"}, {"10", "十"}}));
    std::string navigate = Read("c/navigate/navigate.xml");
    EXPECT_LT(navigate.find("<href>001</href>"), navigate.find("<href>2</href>"));
    EXPECT_LT(navigate.find("<href>2</href>"), navigate.find("<href>10</href>"));
    EXPECT_NE(navigate.find("<href>10</href>\n\t\t<description>十</description>\n\t\t<scoid>C100</scoid>"),
              std::string::npos);
}

TEST_F(PackageWriterTest, UnparsablePresentationStillMakesAChapterWithoutSlides)
{
    std::string course = MakeCourse("c");
    MakeChapter("c", "001", "一", {{"s", "00:00:01", "001_1_1"}});
    m_tree.WriteFile("c/002/Flarebox/Data/tavroPresentation.xml", "<presentation><properties><title>");
    MakeChapter("c", "003", "", {{"s", "00:00:03", "003_1_1"}});

    CPackageWriter::SingCreateChapterXML("c", course);

    // Each chapter keeps its own title; a missing or empty one gives the folder name.
    EXPECT_EQ(Read("c/index.htm"), ExpectedPage(Variant::Single, "c", {{"001", "一"}, {"002", "002"}, {"003", "003"}}));
    std::string manifest = Read("c/imsmanifest.xml");
    EXPECT_NE(manifest.find("<item identifier=\"B100\" identifierref=\"R1_B100\" isvisible=\"true\">\n"
                            "\t\t\t\t<title>002</title>\n\t\t\t</item>\n"),
              std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find("<resource identifier=\"R1_B100\" type=\"webcontent\" adlcp:scormtype=\"sco\" "
                            "href=\"002/Flarebox/index.html\">"),
              std::string::npos);
    EXPECT_EQ(manifest.find("href=\"002/Flarebox/index.html#"), std::string::npos) << "no slide resource";
    EXPECT_NE(manifest.find("href=\"003/Flarebox/index.html#2_3\""), std::string::npos);
    EXPECT_NE(Read("c/navigate/navigate.xml")
                  .find("<href>002</href>\n\t\t<description>002</description>\n\t\t<scoid>B100</scoid>"),
              std::string::npos);
}

TEST_F(PackageWriterTest, TwentySeventhChapterIsBA100)
{
    std::string course = MakeCourse("c");
    for (int number = 27; number >= 1; --number) {
        char folder[8];
        std::snprintf(folder, sizeof folder, "%03d", number);
        MakeChapter("c", folder, "第" + std::to_string(number) + "讲");
    }
    CPackageWriter::MultiCreateChapterXML("c", course);

    std::string manifest = Read("c/imsmanifest.xml");
    EXPECT_NE(manifest.find("<item identifier=\"BA100\" identifierref=\"R1_BA100\" isvisible=\"true\">\n"
                            "\t\t\t\t<title>第27讲</title>"),
              std::string::npos);
    EXPECT_NE(manifest.find("<resource identifier=\"R1_BA100\" type=\"webcontent\" adlcp:scormtype=\"sco\" "
                            "href=\"027/Flarebox/index.html\">"),
              std::string::npos);
    EXPECT_NE(Read("c/navigate/navigate.xml")
                  .find("<href>027</href>\n\t\t<description>第27讲</description>\n\t\t<scoid>BA100</scoid>"),
              std::string::npos);
}

TEST_F(PackageWriterTest, SlideTimesBecomeSecondsInTheFragment)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"00:02:05", "125"}, {"01:00:00", "3600"}, {"100:00:00", "360000"}, // hours past 99
        {"1:2:3", "3723"},   {"00:10", "600"},                             // parts are hours, minutes, seconds in order
        {"", "0"},           {"ab:cd:ef", "0"},    {" 1:\t2: 3x", "3723"}, // blanks before digits, text after
    };
    std::vector<Slide> slides;
    for (std::size_t i = 0; i < cases.size(); ++i)
        slides.push_back({"s" + std::to_string(i), cases[i].first, "001_1_" + std::to_string(i)});
    std::string course = MakeCourse("c");
    MakeChapter("c", "001", "一", slides);

    CPackageWriter::SingCreateChapterXML("c", course);

    std::string manifest = Read("c/imsmanifest.xml");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string resource = "<resource identifier=\"R_001_1_" + std::to_string(i) +
                               "\" type=\"webcontent\" adlcp:scormtype=\"sco\" href=\"001/Flarebox/index.html#0_" +
                               cases[i].second + "\">";
        EXPECT_NE(manifest.find(resource), std::string::npos) << "time \"" << cases[i].first << "\"";
    }
}

TEST_F(PackageWriterTest, NamesAreEscapedInThePageAndStayTextInTheXml)
{
    std::string course = MakeCourse("c");
    MakeChapter("c", "001", "<img src=x onerror=alert(1)>");

    CPackageWriter::SingCreateChapterXML("A&B \"1\"", course);

    std::string page = Read("c/index.htm");
    EXPECT_NE(page.find("<title>A&amp;B &quot;1&quot;</title>"), std::string::npos);
    EXPECT_NE(page.find("<h1 class=coursetitle>A&amp;B &quot;1&quot;</h1>"), std::string::npos);
    EXPECT_NE(page.find("<span></span>&lt;img src=x onerror=alert(1)&gt;</a>"), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_NE(Read("c/navigate/navigate.xml").find("<description>&lt;img src=x onerror=alert(1)&gt;</description>"),
              std::string::npos);
}

TEST_F(PackageWriterTest, PageThatCannotBeWrittenLeavesTheXmlFilesAlone)
{
    std::string course = MakeCourse("c");
    MakeChapter("c", "001", "一");
    m_tree.WriteFile("c/navigate/navigate.xml", "old navigate");
    m_tree.WriteFile("c/imsmanifest.xml", "old manifest");
    m_tree.MakeFolder("c/index.htm/blocker"); // a folder cannot be replaced by the page

    CPackageWriter::SingCreateChapterXML("c", course);

    EXPECT_EQ(Read("c/navigate/navigate.xml"), "old navigate");
    EXPECT_EQ(Read("c/imsmanifest.xml"), "old manifest");
}

TEST_F(PackageWriterTest, MissingNavigateFolderStillWritesPageAndManifest)
{
    m_tree.MakeFolder("c");
    MakeChapter("c", "001", "一");

    CPackageWriter::SingCreateChapterXML("c", m_tree.PathOf("c"));

    EXPECT_FALSE(fs::exists(m_tree.PathOf("c/navigate")));
    EXPECT_EQ(Read("c/index.htm"), ExpectedPage(Variant::Single, "c", {{"001", "一"}}));
    EXPECT_NE(Read("c/imsmanifest.xml").find("<title>一</title>"), std::string::npos);
}

// Whether text is an NCName as XML Schema types xs:ID, for the ASCII the
// writer leaves in identifiers: a letter or "_" first, then letters, digits,
// "_", "-" and ".".
bool IsNcName(const std::string& text)
{
    const auto start = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    const auto rest = [&](char c) { return start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; };
    if (text.empty() || !start(text[0]))
        return false;
    return std::all_of(text.begin() + 1, text.end(), rest);
}

TEST_F(PackageWriterTest, EveryManifestIdentifierIsAUniqueNcNameThatItsReferencesFind)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<std::string>> chapterScormIds; // one list per chapter
    };
    const Case cases[] = {
        {"one chapter as recorded", {{"001_1_1", "001_1_2"}}},
        {"chapters as recorded", {{"001_1_1", "001_1_2"}, {"002_1_1"}, {"003_1_1", "003_1_2"}}},
        // The editor numbers every chapter's slides from "001" again.
        {"chapters after editing", {{"001_1_1", "001_1_2"}, {"001_1_1", "001_1_2"}, {"001_1_1"}}},
        {"odd scormids", {{"", "", "a b<c", "1:2"}, {"R_x", "-5", "页_1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_tree.PathOf("c"));
        const std::string course = MakeCourse("c");
        for (std::size_t chapter = 0; chapter < c.chapterScormIds.size(); ++chapter) {
            std::vector<Slide> slides;
            for (const std::string& scormId : c.chapterScormIds[chapter])
                slides.push_back({"页", "00:00:0" + std::to_string(slides.size()), scormId});
            char folder[8];
            std::snprintf(folder, sizeof folder, "%03zu", chapter + 1);
            MakeChapter("c", folder, "章", slides);
        }
        CPackageWriter::MultiCreateChapterXML("c", course);

        pugi::xml_document manifest;
        ASSERT_TRUE(manifest.load_file(m_tree.PathOf("c/imsmanifest.xml").c_str()));
        std::set<std::string> identifiers;
        std::size_t slideItems = 0;
        for (const pugi::xpath_node& node : manifest.select_nodes("//*[@identifier]")) {
            const std::string identifier = node.node().attribute("identifier").value();
            EXPECT_TRUE(IsNcName(identifier)) << identifier;
            EXPECT_TRUE(identifiers.insert(identifier).second) << identifier << " twice";
        }
        for (const pugi::xpath_node& node : manifest.select_nodes("//item[@identifierref]")) {
            const std::string reference = node.node().attribute("identifierref").value();
            EXPECT_TRUE(manifest.select_node(("//resource[@identifier='" + reference + "']").c_str()))
                << reference << " names no resource";
            slideItems += node.node().parent().name() == std::string("item") ? 1 : 0;
        }
        std::size_t slides = 0;
        for (const auto& chapter : c.chapterScormIds)
            slides += chapter.size();
        EXPECT_EQ(slideItems, slides);
        // The player's anchors: chapter index and seconds.
        EXPECT_TRUE(manifest.select_node("//resource[@href='001/Flarebox/index.html#0_1']"));
        if (c.chapterScormIds.size() > 1)
            EXPECT_TRUE(manifest.select_node("//resource[@href='002/Flarebox/index.html#1_0']"));
    }
}

// A built course of three chapters and its records, for the patch operations.
class PackagePatchTest : public PackageWriterTest
{
protected:
    void SetUp() override { Build({{"001", "一"}, {"002", "二"}, {"003", "三"}}); }

    void Build(const std::vector<std::pair<std::string, std::string>>& chapters)
    {
        m_course.Name = "课程";
        m_course.Path = MakeCourse("课程");
        m_course.Chapters.clear();
        for (const auto& [folder, title] : chapters) {
            MakeChapter("课程", folder, title, {{"页", "00:00:07", folder + "_1_1"}});
            m_course.Chapters.push_back(
                std::make_unique<ChapterInfo>(ChapterInfo{title, m_course.Path + "/" + folder}));
        }
        CPackageWriter::MultiCreateChapterXML(m_course.Name, m_course.Path);
    }

    CourseInfo m_course;
};

TEST_F(PackagePatchTest, RenameInTheMiddleChangesOnlyThatChapter)
{
    m_course.Chapters[1]->Name = "新二";
    CPackageWriter::SubCourseRenameXML(m_course, "新二", "二", m_course.Chapters[1]->Path);

    EXPECT_EQ(Read("课程/index.htm"),
              ExpectedPage(Variant::Rewrite, "课程", {{"001", "一"}, {"002", "新二"}, {"003", "三"}}));

    std::string manifest = Read("课程/imsmanifest.xml");
    EXPECT_EQ(manifest.substr(0, manifest.find('\n')), "<?xml version=\"1.0\"?>") << "rewritten without the encoding";
    EXPECT_NE(
        manifest.find(
            "<item identifier=\"B100\" identifierref=\"R1_B100\" isvisible=\"true\">\n\t\t\t\t<title>新二</title>"),
        std::string::npos);
    EXPECT_NE(manifest.find("<title>一</title>"), std::string::npos);
    EXPECT_NE(manifest.find("<title>三</title>"), std::string::npos);
    EXPECT_EQ(manifest.find("<title>二</title>"), std::string::npos);

    std::string navigate = Read("课程/navigate/navigate.xml");
    EXPECT_EQ(navigate.substr(0, navigate.find('\n')), "<?xml version=\"1.0\"?>");
    EXPECT_NE(navigate.find("<href>002</href>\n\t\t<description>新二</description>\n\t\t<scoid>B100</scoid>"),
              std::string::npos);

    std::string presentation = Read("课程/002/Flarebox/Data/tavroPresentation.xml");
    EXPECT_NE(presentation.find("<title><![CDATA[新二]]></title>"), std::string::npos) << presentation;
    EXPECT_NE(presentation.find("<presentationtitle><![CDATA[新二]]></presentationtitle>"), std::string::npos);
    EXPECT_NE(presentation.find("<title><![CDATA[页]]></title>"), std::string::npos) << "slide titles stay";
    EXPECT_NE(Read("课程/001/Flarebox/Data/tavroPresentation.xml").find("<![CDATA[一]]>"), std::string::npos);
}

TEST_F(PackagePatchTest, RenameDoesNotCreateMissingTitleElements)
{
    m_tree.WriteFile("课程/002/Flarebox/Data/tavroPresentation.xml",
                     "<presentation><properties><title>二</title></properties><slides /></presentation>");
    CPackageWriter::SubCourseRenameXML(m_course, "新二", "二", m_course.Chapters[1]->Path);

    EXPECT_EQ(
        Read("课程/002/Flarebox/Data/tavroPresentation.xml"),
        "<?xml version=\"1.0\"?>\n<presentation>\n\t<properties>\n\t\t<title>新二</title>\n\t</properties>\n\t<slides />\n"
        "</presentation>\n");
}

TEST_F(PackagePatchTest, DeleteRemovesOnlyTheFirstChapterOfThatTitle)
{
    // Chapters 002 and 003 share a title.
    Build({{"001", "一"}, {"002", "同名"}, {"003", "同名"}});
    m_course.Chapters.erase(m_course.Chapters.begin() + 1);
    fs::remove_all(m_course.Path + "/002");

    CPackageWriter::subCourseDeleteXML(m_course, "同名", m_course.Path + "/002");

    EXPECT_EQ(Read("课程/index.htm"), ExpectedPage(Variant::Rewrite, "课程", {{"001", "一"}, {"003", "同名"}}));
    std::string manifest = Read("课程/imsmanifest.xml");
    EXPECT_EQ(manifest.find("identifier=\"B100\""), std::string::npos);
    EXPECT_EQ(manifest.find("<item identifier=\"S_002_1_1\""), std::string::npos) << "its slide items go with it";
    EXPECT_NE(
        manifest.find(
            "<item identifier=\"C100\" identifierref=\"R1_C100\" isvisible=\"true\">\n\t\t\t\t<title>同名</title>"),
        std::string::npos)
        << "nothing renumbered";
    EXPECT_NE(manifest.find("<resource identifier=\"R1_B100\""), std::string::npos) << "resources stay";
    EXPECT_NE(manifest.find("<resource identifier=\"R_002_1_1\""), std::string::npos);

    std::string navigate = Read("课程/navigate/navigate.xml");
    EXPECT_EQ(navigate.find("<href>002</href>"), std::string::npos);
    EXPECT_NE(navigate.find("<href>003</href>\n\t\t<description>同名</description>\n\t\t<scoid>C100</scoid>"),
              std::string::npos);
}

TEST_F(PackagePatchTest, TitleThatMatchesNothingKeepsTheContent)
{
    std::string before = Read("课程/navigate/navigate.xml");
    CPackageWriter::subCourseDeleteXML(m_course, "没有", m_course.Path + "/009");

    std::string after = Read("课程/navigate/navigate.xml");
    EXPECT_EQ(after.substr(after.find('\n')), before.substr(before.find('\n'))) << "only the declaration changes";
}

// Every entry below root, recursively, to show that nothing changed.
std::vector<std::string> TreeListing(const std::string& root)
{
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        entries.push_back(entry.path().string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

class WorkingFolder
{
public:
    explicit WorkingFolder(const std::string& path) : m_previous(fs::current_path()) { fs::current_path(path); }
    ~WorkingFolder() { fs::current_path(m_previous); }

private:
    fs::path m_previous;
};

TEST_F(PackageWriterTest, NoCourseFolderTouchesNothing)
{
    m_tree.MakeFolder("cwd/Flarebox/Data");
    m_tree.WriteFile("cwd/Flarebox/Data/tavroPresentation.xml", PresentationXml("t", {}));
    m_tree.WriteFile("file", "not a folder");
    const std::vector<std::string> before = TreeListing(m_tree.Root());
    const std::string presentationBefore = Read("cwd/Flarebox/Data/tavroPresentation.xml");
    const bool rootPageExisted = fs::exists("/index.htm");
    WorkingFolder cwd(m_tree.PathOf("cwd"));

    CourseInfo noFolder;
    noFolder.Name = "c";
    noFolder.Chapters.push_back(std::make_unique<ChapterInfo>(ChapterInfo{"t", ""}));
    CourseInfo fileAsFolder;
    fileAsFolder.Name = "c";
    fileAsFolder.Path = m_tree.PathOf("file");
    for (const std::string& folder : {std::string(), m_tree.PathOf("file"), m_tree.PathOf("missing")}) {
        CPackageWriter::SingCreateChapterXML("c", folder);
        CPackageWriter::MultiCreateChapterXML("c", folder);
    }
    for (const CourseInfo* course : {&noFolder, &fileAsFolder}) {
        CPackageWriter::SubCourseRenameXML(*course, "n", "t", "");
        CPackageWriter::subCourseDeleteXML(*course, "t", "");
    }

    EXPECT_EQ(TreeListing(m_tree.Root()), before);
    EXPECT_EQ(Read("cwd/Flarebox/Data/tavroPresentation.xml"), presentationBefore);
    EXPECT_EQ(fs::exists("/index.htm"), rootPageExisted);
}

TEST_F(PackagePatchTest, EmptyChapterFolderRenamesNoPresentationInTheWorkingFolder)
{
    m_tree.WriteFile("cwd/Flarebox/Data/tavroPresentation.xml", PresentationXml("二", {}));
    const std::string before = Read("cwd/Flarebox/Data/tavroPresentation.xml");
    WorkingFolder cwd(m_tree.PathOf("cwd"));

    CPackageWriter::SubCourseRenameXML(m_course, "新二", "二", "");

    EXPECT_EQ(Read("cwd/Flarebox/Data/tavroPresentation.xml"), before);
    EXPECT_NE(Read("课程/navigate/navigate.xml").find("<description>新二</description>"), std::string::npos);
}

} // namespace
