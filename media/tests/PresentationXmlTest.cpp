#include "media/PresentationXml.h"

#include "media/tests/StubThumbnailer.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// 2025-01-02 03:04:05 UTC.
constexpr std::time_t CREATION_TIME = 1735787045;
const std::string GOLDEN = std::string(TAVRO_SOURCE_DIR) + "/media/tests/golden/";

std::string XPathText(const std::string& file, const char* xpath)
{
    pugi::xml_document doc;
    if (!doc.load_file(file.c_str()))
        return "<unparsable>";
    return pugi::xpath_query(xpath).evaluate_string(doc);
}

class PresentationXmlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        m_tree.MakeFolder("Data");
        m_tree.MakeFolder("Images");
        m_xml.SetPath(XmlFile());
    }

    std::string XmlFile() const { return m_tree.PathOf("Data/tavroPresentation.xml"); }
    std::string ImageDir() const { return m_tree.PathOf("Images"); }
    int Add(const SlideEntry& entry, std::int64_t seconds, const std::string& imageDir)
    {
        return m_xml.AddPresentationSlides(entry, seconds, "001_1", imageDir, m_thumbs);
    }

    CTempTree m_tree;
    CStubThumbnailer m_thumbs;
    CPresentationXml m_xml;
};

TEST_F(PresentationXmlTest, WritesTheExactFileAtEveryStep)
{
    ASSERT_EQ(m_xml.InitXml(CREATION_TIME, "PUB", "URL", "001_1"), 1);
    EXPECT_EQ(ReadFileText(XmlFile()), ReadFileText(GOLDEN + "after_init.xml"));

    EXPECT_EQ(Add({"终端 - bash", ""}, 3, ImageDir()), 0);
    EXPECT_EQ(ReadFileText(XmlFile()), ReadFileText(GOLDEN + "after_foreground_entry.xml"));
    EXPECT_EQ(m_thumbs.Paths(), std::vector<std::string>{ImageDir() + "/screen_2.jpg"});

    EXPECT_EQ(Add({"第二章 概述", "Images/slide_4.jpg"}, 5, ImageDir()), 0);
    EXPECT_EQ(ReadFileText(XmlFile()), ReadFileText(GOLDEN + "after_slide_entry.xml"));
    EXPECT_EQ(m_thumbs.Paths().size(), 1u) << "a slide with its own picture takes no screen picture";

    m_xml.WriteTotals("第一讲", 12);
    EXPECT_EQ(ReadFileText(XmlFile()), ReadFileText(GOLDEN + "after_totals.xml"));
}

TEST_F(PresentationXmlTest, RefusesWindowEntriesInTheFirstTwoSecondsOnly)
{
    ASSERT_EQ(m_xml.InitXml(CREATION_TIME, "PUB", "URL", "001_1"), 1);
    const struct
    {
        std::int64_t seconds;
        int result;
    } cases[] = {{0, 4}, {1, 4}, {2, 0}, {2, 0}, {3, 0}};
    int slides = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Add({"t", ""}, c.seconds, ""), c.result);
        slides += c.result == 0 ? 1 : 0;
        EXPECT_EQ(XPathText(XmlFile(), "string(count(/presentation/slides/slide))"), std::to_string(slides));
    }
    // Two entries in the same second both count, with the same time.
    EXPECT_EQ(XPathText(XmlFile(), "string(/presentation/slides/slide[@id='2']/time)"), "00:00:02");
    EXPECT_EQ(XPathText(XmlFile(), "string(/presentation/slides/slide[@id='3']/time)"), "00:00:02");
}

TEST_F(PresentationXmlTest, SlidesOfTheSlideShowAreEnteredFromTheFirstSecond)
{
    ASSERT_EQ(m_xml.InitXml(CREATION_TIME, "PUB", "URL", "001_1"), 1);
    const std::int64_t seconds[] = {0, 1, 2};
    for (std::int64_t at : seconds) {
        SCOPED_TRACE(at);
        EXPECT_EQ(Add({"第" + std::to_string(at) + "页", "Images/slide_1.jpg", SlideEntry::SLIDE_SHOW}, at, ""), 0);
    }
    for (std::int64_t at : seconds) {
        const std::string slide = "/presentation/slides/slide[@id='" + std::to_string(at + 2) + "']";
        EXPECT_EQ(XPathText(XmlFile(), ("string(" + slide + "/title)").c_str()), "第" + std::to_string(at) + "页");
        EXPECT_EQ(XPathText(XmlFile(), ("string(" + slide + "/time)").c_str()), CPresentationXml::SecondsToHms(at));
    }
}

TEST_F(PresentationXmlTest, EntryWithoutPictureOrImageFolderHasAnEmptySlideImage)
{
    ASSERT_EQ(m_xml.InitXml(CREATION_TIME, "PUB", "URL", "001_1"), 1);
    ASSERT_EQ(Add({"no picture", ""}, 4, ""), 0);
    EXPECT_NE(ReadFileText(XmlFile()).find("\t\t\t<slideimage />\n\t\t\t<title><![CDATA[no picture]]></title>"),
              std::string::npos);
    EXPECT_TRUE(m_thumbs.Paths().empty());
}

TEST_F(PresentationXmlTest, TitlesAreDataNotMarkup)
{
    ASSERT_EQ(m_xml.InitXml(CREATION_TIME, "PUB", "URL", "001_1"), 1);
    ASSERT_EQ(Add({"a]]><b>&\x01\x1f z\tend", "Images/slide_1.jpg"}, 4, ""), 0);
    m_xml.WriteTotals("第一讲 ]]> \x07", 5);

    EXPECT_EQ(XPathText(XmlFile(), "string(/presentation/slides/slide[@id='2']/title)"), "a]]><b>& z\tend");
    EXPECT_EQ(XPathText(XmlFile(), "string(/presentation/properties/title)"), "第一讲 ]]> ");
    EXPECT_EQ(XPathText(XmlFile(), "string(/presentation/properties/presentationtitle)"), "第一讲 ]]> ");
}

TEST_F(PresentationXmlTest, FailedSaveKeepsTheEntryForTheNextSave)
{
    ASSERT_EQ(m_xml.InitXml(CREATION_TIME, "PUB", "URL", "001_1"), 1);
    const std::string movedFile = m_tree.PathOf("Later/tavroPresentation.xml");
    m_xml.SetPath(movedFile);

    EXPECT_EQ(Add({"first", ""}, 3, ""), 3);
    m_tree.MakeFolder("Later");
    EXPECT_EQ(Add({"second", ""}, 4, ""), 0);

    EXPECT_EQ(XPathText(movedFile, "string(/presentation/slides/slide[@id='2']/title)"), "first");
    EXPECT_EQ(XPathText(movedFile, "string(/presentation/slides/slide[@id='3']/title)"), "second");
}

TEST_F(PresentationXmlTest, EntryWithoutPresentationIsRefused)
{
    EXPECT_EQ(Add({"early", ""}, 10, ImageDir()), 3);
    EXPECT_TRUE(m_thumbs.Paths().empty());
}

TEST_F(PresentationXmlTest, FormatsRecordingTime)
{
    const struct
    {
        std::int64_t seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"}, {59, "00:00:59"}, {3661, "01:01:01"}, {359999, "99:59:59"}, {360000, "100:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(CPresentationXml::SecondsToHms(c.seconds), c.text);
}

} // namespace
