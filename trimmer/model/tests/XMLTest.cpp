#include "trimmer/model/XML.h"

#include "trimmer/model/SlideTime.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

struct FixtureSlide
{
    std::string id;
    std::string title;
    std::string time;
};

// A presentation file as the recorder writes it.
std::string PresentationText(const std::vector<FixtureSlide>& slides, const std::string& extraInSlides = "")
{
    std::ostringstream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<presentation>\n\t<properties>\n"
         << "\t\t<video><![CDATA[Data/video.mp4]]></video>\n\t\t<screen><![CDATA[Data/screen.mp4]]></screen>\n"
         << "\t\t<presentationtitle><![CDATA[第一讲]]></presentationtitle>\n\t</properties>\n\t<slides>\n";
    for (const FixtureSlide& slide : slides) {
        text << "\t\t<slide id=\"" << slide.id << "\">\n\t\t\t<transition />\n\t\t\t<type>ppt</type>\n"
             << "\t\t\t<slideimage height=\"150\" width=\"200\">Images/slide_" << slide.id << ".jpg</slideimage>\n"
             << "\t\t\t<title><![CDATA[" << slide.title << "]]></title>\n\t\t\t<notes><![CDATA[1]]></notes>\n"
             << "\t\t\t<scormid><![CDATA[001_" << slide.id << "]]></scormid>\n\t\t\t<time>" << slide.time
             << "</time>\n\t\t</slide>\n";
    }
    text << extraInSlides << "\t</slides>\n</presentation>\n";
    return text.str();
}

// What a saved document says about its slides, in document order.
struct SavedSlide
{
    std::string id;
    std::string title;
    std::string time;
    std::string scormid;
    friend bool operator==(const SavedSlide&, const SavedSlide&) = default;
    friend std::ostream& operator<<(std::ostream& out, const SavedSlide& s)
    {
        return out << "{" << s.id << "," << s.title << "," << s.time << "," << s.scormid << "}";
    }
};

std::vector<SavedSlide> SlidesOf(const std::string& documentText)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(documentText.c_str()));
    std::vector<SavedSlide> slides;
    for (pugi::xml_node slide : document.first_element_by_path("presentation/slides").children("slide"))
        slides.push_back(SavedSlide{slide.attribute("id").value(), slide.child("title").text().get(),
                                    slide.child("time").text().get(), slide.child("scormid").text().get()});
    return slides;
}

XML Loaded(const std::vector<FixtureSlide>& slides, const std::string& extra = "")
{
    XML model;
    EXPECT_TRUE(model.LoadText(PresentationText(slides, extra)));
    model.LoadSlideList();
    return model;
}

const std::vector<FixtureSlide> FIVE_SLIDES{{"1", "S1", "00:00:00"},
                                            {"2", "S2", "00:00:15"},
                                            {"3", "S3", "00:00:30"},
                                            {"4", "S4", "00:00:45"},
                                            {"5", "S5", "00:01:00"}};

TEST(XMLTest, TwoCutsMoveSlidesAndShowTheCutSlideAgainAtEachCutPoint)
{
    XML model = Loaded(FIVE_SLIDES);
    model.cuts = {{10, 10}, {40, 10}};
    XML::SaveResult result = model.Save();
    ASSERT_EQ(result.Result, XML::SaveResult::Outcome::Changed);

    std::vector<SavedSlide> expected{{"1", "S1", "00:00:00", "001_1_1"},
                                     {"2", "S2", "00:00:10", "001_1_2"},
                                     {"3", "S3", "00:00:20", "001_1_3"},
                                     {"4", "S4", "00:00:30", "001_1_4"},
                                     {"5", "S5", "00:00:40", "001_1_5"}};
    EXPECT_EQ(SlidesOf(result.DocumentText), expected);
    EXPECT_EQ(result.DocumentText.substr(0, 38), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_EQ(result.DocumentText.find('\r'), std::string::npos);

    XML reversed = Loaded(FIVE_SLIDES);
    reversed.cuts = {{40, 10}, {10, 10}};
    EXPECT_EQ(reversed.Save().DocumentText, result.DocumentText);

    // Save is pure: a second save gives the same document, numbered from 1 again.
    EXPECT_EQ(model.Save().DocumentText, result.DocumentText);
    EXPECT_EQ(model.slides.size(), 5u);
}

TEST(XMLTest, CutEndsAreInclusiveAndOverlapsActAsTheirUnion)
{
    XML model =
        Loaded({{"1", "A", "00:00:00"}, {"2", "B", "00:00:10"}, {"3", "C", "00:00:20"}, {"4", "D", "00:00:21"}});
    model.cuts = {{10, 10}};
    std::vector<SavedSlide> expected{
        {"1", "A", "00:00:00", "001_1_1"}, {"2", "C", "00:00:10", "001_1_2"}, {"3", "D", "00:00:11", "001_1_3"}};
    EXPECT_EQ(SlidesOf(model.Save().DocumentText), expected);

    XML overlapping = Loaded(FIVE_SLIDES);
    overlapping.cuts = {{20, 20}, {10, 15}, {5, 0}};
    XML merged = Loaded(FIVE_SLIDES);
    merged.cuts = {{10, 30}};
    EXPECT_EQ(overlapping.Save().DocumentText, merged.Save().DocumentText);
    std::vector<SavedSlide> union10to40{{"1", "S1", "00:00:00", "001_1_1"},
                                        {"2", "S3", "00:00:10", "001_1_2"},
                                        {"3", "S4", "00:00:15", "001_1_3"},
                                        {"4", "S5", "00:00:30", "001_1_4"}};
    EXPECT_EQ(SlidesOf(merged.Save().DocumentText), union10to40);
}

TEST(XMLTest, NewNodesBeforeInsideAndAfterACut)
{
    // A new node inside the cut is dropped; the last slide inside the cut (an
    // existing one here) is what shows again at the cut point.
    XML model = Loaded({{"1", "A", "00:00:00"}, {"2", "C", "00:00:35"}, {"3", "B", "00:02:00"}});
    model.slides.push_back(MakeSlideRecord("0", "before", "00:00:05"));
    model.slides.push_back(MakeSlideRecord("0", "inside", "00:00:20"));
    model.slides.push_back(MakeSlideRecord("0", "after", "00:01:00"));
    model.cuts = {{10, 30}};
    std::vector<SavedSlide> expected{{"1", "A", "00:00:00", "001_1_1"},
                                     {"2", "before", "00:00:05", "001_1_2"},
                                     {"3", "C", "00:00:10", "001_1_3"},
                                     {"4", "after", "00:00:30", "001_1_4"},
                                     {"5", "B", "00:01:30", "001_1_5"}};
    XML::SaveResult result = model.Save();
    EXPECT_EQ(SlidesOf(result.DocumentText), expected);

    // When the new node was the last thing shown before the cut ended, it is
    // the slide shown again from the cut point.
    XML lastInside = Loaded({{"1", "A", "00:00:00"}, {"2", "B", "00:02:00"}});
    lastInside.slides.push_back(MakeSlideRecord("0", "inside", "00:00:20"));
    lastInside.cuts = {{10, 30}};
    std::vector<SavedSlide> shownAgain{
        {"1", "A", "00:00:00", "001_1_1"}, {"2", "inside", "00:00:10", "001_1_2"}, {"3", "B", "00:01:30", "001_1_3"}};
    EXPECT_EQ(SlidesOf(lastInside.Save().DocumentText), shownAgain);

    // A new slide element has the full form.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(result.DocumentText.c_str()));
    pugi::xml_node added =
        document.first_element_by_path("presentation/slides").find_child_by_attribute("slide", "id", "2");
    const char* order[] = {"transition", "type",    "hidden",      "level",       "width",
                           "height",     "fileurl", "slideimage",  "title",       "notes",
                           "slidetext",  "scormid", "waitforuser", "totalframes", "time"};
    pugi::xml_node child = added.first_child();
    for (const char* name : order) {
        ASSERT_TRUE(child) << name;
        EXPECT_STREQ(child.name(), name);
        child = child.next_sibling();
    }
    EXPECT_STREQ(added.child("transition").text().get(), "ppEffectNone,1");
    EXPECT_EQ(added.child("title").first_child().type(), pugi::node_cdata);
    EXPECT_STREQ(added.child("slidetext").text().get(), "before");
    EXPECT_STREQ(added.child("slideimage").attribute("width").value(), "200");
}

TEST(XMLTest, RenameAndDeleteWithoutCuts)
{
    std::vector<FixtureSlide> seven;
    for (int i = 1; i <= 7; ++i)
        seven.push_back({std::to_string(i), "T" + std::to_string(i), "00:00:0" + std::to_string(i)});
    XML model = Loaded(seven);
    model.slides[2] = MakeSlideRecord("03", "新标题", model.slides[2].time);
    model.slides.erase(model.slides.begin() + 4);

    std::vector<SavedSlide> expected{{"1", "T1", "00:00:01", "001_1_1"},     {"2", "T2", "00:00:02", "001_1_2"},
                                     {"3", "新标题", "00:00:03", "001_1_3"}, {"4", "T4", "00:00:04", "001_1_4"},
                                     {"5", "T6", "00:00:06", "001_1_5"},     {"6", "T7", "00:00:07", "001_1_6"}};
    EXPECT_EQ(SlidesOf(model.Save().DocumentText), expected);
}

TEST(XMLTest, NothingToSaveWithoutChangesOrWithEverySlideDeleted)
{
    XML untouched = Loaded(FIVE_SLIDES);
    EXPECT_EQ(untouched.Save().Result, XML::SaveResult::Outcome::Unchanged);

    XML emptied = Loaded(FIVE_SLIDES);
    emptied.slides.clear();
    EXPECT_EQ(emptied.Save().Result, XML::SaveResult::Outcome::Unchanged);

    XML afterTheEnd = Loaded(FIVE_SLIDES);
    afterTheEnd.cuts = {{70, 10}};
    EXPECT_EQ(afterTheEnd.Save().Result, XML::SaveResult::Outcome::Unchanged);
}

TEST(XMLTest, MismatchedNumbersFailWithoutADocument)
{
    XML model = Loaded(FIVE_SLIDES);
    model.slides = {MakeSlideRecord("1", "S1", "00:00:00"), MakeSlideRecord("2", "S2", "00:00:15"),
                    MakeSlideRecord("2", "S2", "00:00:16")};
    XML::SaveResult result = model.Save();
    EXPECT_EQ(result.Result, XML::SaveResult::Outcome::Failed);
    EXPECT_EQ(result.ErrorText, "裁剪失败");
    EXPECT_TRUE(result.DocumentText.empty());
}

TEST(XMLTest, EditsReachOnlyTheSlidesTheyMean)
{
    // Ids out of time order and an unrelated element carrying id="3".
    XML model = Loaded({{"3", "A", "00:00:00"}, {"1", "B", "00:00:10"}, {"2", "C", "00:00:20"}},
                       "\t\t<note id=\"3\"><![CDATA[keep me]]></note>\n");
    ASSERT_EQ(model.slides[1].title, "B");
    model.slides[1] = MakeSlideRecord("02", "B2", model.slides[1].time); // rename B
    model.slides.erase(model.slides.begin() + 2);                        // delete C

    std::string text = model.Save().DocumentText;
    std::vector<SavedSlide> expected{{"1", "A", "00:00:00", "001_1_1"}, {"2", "B2", "00:00:10", "001_1_2"}};
    EXPECT_EQ(SlidesOf(text), expected);
    EXPECT_NE(text.find("<note id=\"3\"><![CDATA[keep me]]></note>"), std::string::npos) << text;
}

TEST(XMLTest, ChapterWithoutSlidesGetsItsNewNode)
{
    XML model;
    ASSERT_TRUE(model.LoadText("<presentation><properties/></presentation>"));
    model.LoadSlideList();
    model.slides.push_back(MakeSlideRecord("0", "新节点", "00:00:05"));
    std::string text = model.Save().DocumentText;
    std::vector<SavedSlide> expected{{"1", "新节点", "00:00:05", "001_1_1"}};
    EXPECT_EQ(SlidesOf(text), expected);
    EXPECT_EQ(text.find("<?xml"), std::string::npos) << "no declaration is added to a file without one";
}

TEST(XMLTest, ReadsMediaNamesAndTitleAndWritesAtomically)
{
    CTempTree tree;
    tree.WriteFile("Data/tavroPresentation.xml", PresentationText(FIVE_SLIDES));
    XML model;
    ASSERT_TRUE(model.LoadFile(tree.PathOf("Data/")));
    EXPECT_EQ(model.GetScreenFile(), "screen.mp4");
    EXPECT_EQ(model.GetVideoFile(), "video.mp4");
    EXPECT_EQ(model.GetPresentationTitle(), "第一讲");

    model.LoadSlideList();
    model.cuts = {{10, 10}};
    XML::SaveResult result = model.Save();
    std::string temporary = model.WriteTemporaryXmlFile(result.DocumentText);
    ASSERT_FALSE(temporary.empty());
    EXPECT_EQ(ReadFileText(tree.PathOf("Data/tavroPresentation.xml")), PresentationText(FIVE_SLIDES))
        << "the old file stays until the commit";
    ASSERT_TRUE(model.CommitXmlFile(temporary));
    EXPECT_EQ(ReadFileText(tree.PathOf("Data/tavroPresentation.xml")), result.DocumentText);
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

TEST(SlideTimeTest, ConvertsTimeTexts)
{
    struct Case
    {
        const char* text;
        std::int64_t seconds;
    };
    const Case cases[] = {{"00:05", 0},      {"01:75:80", 7199}, {"00:02:05", 125}, {"100:00:00", 356400},
                          {"::1:2:3", 3723}, {"a:b:c", 0},       {"", 0},           {"00:-1:00", -60}};
    for (const Case& c : cases)
        EXPECT_EQ(TimeTextToSeconds(c.text), c.seconds) << c.text;

    EXPECT_EQ(SecondsToTimeText(3725), "01:02:05");
    EXPECT_EQ(SecondsToTimeText(86400 + 5), "00:00:05");
    EXPECT_EQ(MsToTimeText(3599500), "01:00:00");
    EXPECT_EQ(MsToTimeText(86400000), "24:00:00");
    EXPECT_EQ(MsToTimeText(1499), "00:00:01");

    std::string folder;
    std::string name;
    SplitPathName("Data\\sub/screen.mp4", folder, name);
    EXPECT_EQ(folder, "Data\\sub");
    EXPECT_EQ(name, "screen.mp4");
    SplitPathName("video.mp4", folder, name);
    EXPECT_EQ(folder, "");
    EXPECT_EQ(name, "video.mp4");
}

TEST(CutRangeTest, NormalisesOverlapsAndEmptyCuts)
{
    std::vector<CutRange> expected{{5, 5}, {20, 25}};
    EXPECT_EQ(NormaliseCuts({{30, 10}, {5, 5}, {20, 15}, {8, 0}, {25, 20}}), expected);
    std::vector<CutRange> touching{{0, 20}};
    EXPECT_EQ(NormaliseCuts({{10, 10}, {0, 10}}), touching);
}

} // namespace
