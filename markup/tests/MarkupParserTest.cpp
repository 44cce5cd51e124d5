#include "markup/MarkupParser.h"
#include "markup/tests/MarkupTestSupport.h"
#include "tests/support/LogCapture.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

const std::string PROGRAM = "C:\\Program Files\\Tavro";

TEST(MarkupParserTest, EveryMarkupTextOfTheProgramsParses)
{
    CMarkupContext context;
    const std::vector<SCorpusEntry> corpus = LoadCorpus(PROGRAM);
    ASSERT_FALSE(corpus.empty());
    for (const SCorpusEntry& entry : corpus) {
        CMarkupElement* root = markup::Parse(context, entry.markup);
        EXPECT_NE(root, nullptr) << entry.name;
        markup::Release(root);
    }
}

struct STreeCase
{
    const char* name;
    const char* dump;
};

// The trees of representative texts: element kinds and order (the lists
// address children by position), brushes, sources and text content.
TEST(MarkupParserTest, RepresentativeTreesHaveTheExpectedShape)
{
    const STreeCase cases[] = {
        {"markup-button", "StackPanel\n"
                          "  Image src=btn_normal.png\n"
                          "  TextBlock fg=#FFFFFF \"开始录制\"\n"},
        {"progress-bar", "Border border=#D3D3D3\n"
                         "  StackPanel horizontal\n"
                         "    Rectangle fill=gradient(#51ACBE@0 #000000@10)\n"
                         "    Rectangle fill=gradient(#EAEAEA@0 #000000@10)\n"},
        {"message-box", "Border border=#293036\n"
                        "  Grid rows=3 cols=0\n"
                        "    StackPanel horizontal bg=#384046\n"
                        "      TextBlock fg=#FFFFFF \"提示\"\n"
                        "    StackPanel horizontal bg=#FFFFFF\n"
                        "      Image src=msgbox_ico_warn.png\n"
                        "      TextBlock fg=#646464 \"确认删除课程|物理第一课？|此操作不可恢复\"\n"
                        "    StackPanel bg=#FFFFFF\n"},
        {"course-row", "StackPanel bg=#EEEEE0\n"
                       "  StackPanel horizontal bg=#F5F5F5\n"
                       "    Image src=video_ico1.png\n"
                       "    Image src=publish_done_ico.png\n"
                       "    TextBlock fg=#454545 \"第一章 力与运动的关系以及牛顿三大定律的应用\"\n"
                       "    TextBlock fg=#B9B9B9 \"50%\"\n"
                       "    Image src=arr_ico1.png\n"
                       "  StackPanel bg=#96E700\n"
                       "  StackPanel horizontal bg=#EBEBEB\n"
                       "    StackPanel\n"
                       "      Image src=v_cut_ico1.png\n"
                       "      TextBlock fg=#444444 \"剪裁\"\n"
                       "    StackPanel\n"
                       "      Image src=v_watch_ico1.png\n"
                       "      TextBlock fg=#444444 \"观看\"\n"
                       "    StackPanel\n"
                       "      Image src=v_share_ico1.png\n"
                       "      TextBlock fg=#444444 \"发布\"\n"
                       "    StackPanel\n"
                       "      Image src=v_more_ico1.png\n"
                       "      TextBlock fg=#444444 \"更多\"\n"},
        {"device-labels", "StackPanel horizontal\n"
                          "  Grid rows=2 cols=2\n"
                          "    Image src=camera_ico.png\n"
                          "    Image src=mic_ico.png\n"
                          "    TextBlock fg=#888888 \"摄像头\"\n"
                          "    TextBlock fg=#888888 \"麦克风\"\n"},
        {"title-bar", "Border border=#293036\n"
                      "  StackPanel horizontal bg=#384046\n"
                      "    Image src=logo.png\n"
                      "    Line stroke=#4A4F55\n"},
        {"page-jump-label", "StackPanel horizontal\n"
                            "  Canvas\n"
                            "    Rectangle fill=#EBEBEB stroke=#000000\n"
                            "    StackPanel horizontal\n"
                            "      TextBlock \"跳转到第\"\n"
                            "      Rectangle fill=#FFFFFF stroke=#FF0000\n"
                            "      TextBlock \"页\"\n"},
        {"text-runs", "TextBlock fg=#646464 \"确认删除 物理 第一课 吗？|此操作不可恢复\"\n"},
        {"list-title", "Border bg=gradient(#F0F0F0@0 #E6E6E6@1) border=#D3D3D3\n"
                       "  StackPanel horizontal\n"
                       "    TextBlock fg=#888888 \"已录制的课程\"\n"},
    };
    CMarkupContext context;
    for (const STreeCase& c : cases) {
        CMarkupElement* root = markup::Parse(context, CorpusMarkup(c.name, PROGRAM));
        ASSERT_NE(root, nullptr) << c.name;
        EXPECT_EQ(root->Dump(false), c.dump) << c.name;
        markup::Release(root);
    }
}

TEST(MarkupParserTest, StructuralFaultsGiveNoTree)
{
    const char* const faults[] = {
        "",
        " \t\n ",
        "just text",
        "<StackPanel>",                                    // unclosed
        "<StackPanel></Border>",                           // mismatched
        "<StackPanel><Image/></StackPanel></StackPanel>",  // closing tag without an opening one
        "<StackPanel/><StackPanel/>",                      // two roots
        "<StackPanel/>text",                               // text after the root
        "<Button/>",                                       // unknown element
        "<stackpanel/>",                                   // names are case-sensitive
        "<StackPanel><Bogus/></StackPanel>",               // unknown child
        "<Border><Rectangle.Fill/></Border>",              // property element of another type
        "<StackPanel><Grid.RowDefinitions/></StackPanel>", // property of another type
        "<Grid><Grid.RowDefinitions><ColumnDefinition/></Grid.RowDefinitions></Grid>",
        "<Border><Image/><Image/></Border>",   // a border holds one child
        "<Image><Image/></Image>",             // an image holds none
        "<TextBlock><Image/></TextBlock>",     // text content is runs and breaks only
        "<StackPanel Width='10></StackPanel>", // unterminated value
        "<StackPanel Width=10/>",              // unquoted value
        "<StackPanel Width/>",                 // attribute without a value
        "<!-- only a comment -->",
        "<StackPanel><!-- unterminated </StackPanel>",
    };
    CMarkupContext context;
    const int live = CMarkupElement::LiveCount();
    for (const char* text : faults) {
        CMarkupElement* root = markup::Parse(context, text);
        EXPECT_EQ(root, nullptr) << text;
        markup::Release(root);
    }
    EXPECT_EQ(CMarkupElement::LiveCount(), live) << "a failed parse leaked elements";
}

// The first fault of a text is logged once, as a warning, where it stands:
// lines and columns count from 1, columns in characters (课 is one).
TEST(MarkupParserTest, AFailedTextLogsTheLineColumnAndReasonOfItsFault)
{
    struct Case
    {
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"<StackPanel>\n  <Bogus/>\n</StackPanel>", "line 2, column 3: <Bogus> is not allowed inside <StackPanel>"},
        {"<StackPanel>\n\t<TextBlock Text='课程' Width=10/>\n</StackPanel>",
         "line 2, column 29: the value of attribute Width is not in quotes"},
        {"<StackPanel Width='10></StackPanel>", "line 1, column 19: the value of attribute Width never ends"},
        {"<StackPanel>\n<Image>\n</StackPanel>", "line 3, column 1: </StackPanel> does not close <Image>"},
        {"<Grid>\n  <Grid.RowDefinitions>\n</Grid>", "line 3, column 1: </Grid> does not close <Grid.RowDefinitions>"},
        {"<Border>\n  <Image/>", "line 1, column 1: <Border> is never closed"},
        {"<StackPanel/>\n<StackPanel/>", "line 2, column 1: a second root element <StackPanel>"},
        {"<StackPanel/>\r\n  text", "line 2, column 3: text outside the root element"},
        {"<!-- only a comment -->", "line 1, column 24: no root element"},
    };
    CMarkupContext context;
    for (const Case& c : cases) {
        CLogCapture logs;
        EXPECT_EQ(markup::Parse(context, c.text), nullptr) << c.text;
        EXPECT_EQ(logs.Text(google::GLOG_WARNING), std::string("markup: ") + c.logged + "\n") << c.text;
    }
}

TEST(MarkupParserTest, UnknownAttributesAndBadValuesAreSkipped)
{
    CMarkupContext context;
    CMarkupElement* root = markup::Parse(
        context,
        "<?xml version='1.0'?><!-- a comment --><StackPanel Foo='1' Width='abc' Background='notacolour' "
        "Orientation='Diagonal' Height='20'><TextBlock FontSize='-3' Foreground='#12' Text='x'/></StackPanel>");
    ASSERT_NE(root, nullptr);
    markup::DrawingContext measuring = markup::MeasuringContext();
    markup::Measure(root, measuring, 300, 300);
    EXPECT_EQ(root->Dump(false), "StackPanel\n  TextBlock \"x\"\n");
    EXPECT_EQ(root->DesiredSize().height(), 20);
    EXPECT_EQ(root->DesiredSize().width(), root->Child(0)->DesiredSize().width()) << "Width stays Auto";
    markup::Release(root);
}

TEST(MarkupParserTest, EntitiesAreDecodedAndABareAmpersandStays)
{
    const std::pair<const char*, const char*> cases[] = {
        {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
        {"&#65;&#x4E2D;&#X4e2D;", "A中中"},
        {"A & B", "A & B"},
        {"&bogus; &amp", "&bogus; &amp"},
        {"&#xZZ; &#; &#0; &#1114112;", "&#xZZ; &#; &#0; &#1114112;"},
        {"&&lt;", "&<"},
        {"&#0000000065; &#00000000065;", "A &#00000000065;"}, // at most 11 characters between '&' and ';'
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(CMarkupParser::DecodeEntities(in), out) << in;
    }
    CMarkupContext context;
    CMarkupElement* root = markup::Parse(context, "<TextBlock Text='a &amp; &quot;b&quot; & c'>&lt;d&gt;</TextBlock>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->PlainText(), "a & \"b\" & c<d>");
    markup::Release(root);
}

TEST(MarkupParserTest, ManyBareAmpersandsDecodeInLinearTime)
{
    // Each '&' once looked for its ';' through the whole rest of the text.
    const std::string text(3'000'000, '&');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CMarkupParser::DecodeEntities(text), text);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(MarkupParserTest, ContentWhitespaceCollapsesButTheTextAttributeIsVerbatim)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<TextBlock>  a \t\n  b  </TextBlock>", "a b"},
        {"<TextBlock> a <Run> b </Run> c </TextBlock>", "a b c"},
        {"<TextBlock>a<Run>b</Run>c</TextBlock>", "abc"},
        {"<TextBlock> one <LineBreak/> two </TextBlock>", "one\ntwo"},
        {"<TextBlock Text='  two  blanks  '/>", "  two  blanks  "},
        {"<TextBlock>\t</TextBlock>", ""},
    };
    CMarkupContext context;
    for (const auto& [markupText, text] : cases) {
        CMarkupElement* root = markup::Parse(context, markupText);
        ASSERT_NE(root, nullptr) << markupText;
        EXPECT_EQ(root->PlainText(), text) << markupText;
        markup::Release(root);
    }
}

TEST(MarkupParserTest, EscapedOutsideTextStaysText)
{
    const std::string hostile = "<StackPanel/>' Foreground='red' & \"x\" &amp; </TextBlock>";
    CMarkupContext context;
    for (const std::string& markupText : {"<TextBlock Text='" + markup::MarkupEscape(hostile) + "'/>",
                                          "<TextBlock>" + markup::MarkupEscape(hostile) + "</TextBlock>"}) {
        CMarkupElement* root = markup::Parse(context, markupText);
        ASSERT_NE(root, nullptr) << markupText;
        EXPECT_EQ(root->Kind(), EMarkupKind::TextBlock);
        EXPECT_EQ(root->ChildCount(), 0);
        EXPECT_EQ(root->PlainText(), hostile);
        markup::Release(root);
    }
}

TEST(MarkupValuesTest, ColoursConvertInEveryWrittenForm)
{
    const std::pair<const char*, QColor> cases[] = {
        {"#51ACBE", QColor(0x51, 0xAC, 0xBE)},
        {"#51acbe", QColor(0x51, 0xAC, 0xBE)},
        {"#8051ACBE", QColor(0x51, 0xAC, 0xBE, 0x80)},
        {"#F0A", QColor(0xFF, 0x00, 0xAA)},
        {"white", QColor(255, 255, 255)},
        {"White", QColor(255, 255, 255)},
        {"black", QColor(0, 0, 0)},
        {"red", QColor(255, 0, 0)},
        {"Darkgray", QColor(0xA9, 0xA9, 0xA9)},
    };
    for (const auto& [text, colour] : cases) {
        const std::optional<QColor> parsed = markup::ParseColour(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(parsed->rgba(), colour.rgba()) << text;
    }
    for (const char* bad : {"", "#", "#12", "#12345", "#GGGGGG", "notacolour", "51ACBE"}) {
        EXPECT_FALSE(markup::ParseColour(bad).has_value()) << bad;
    }
}

TEST(MarkupValuesTest, NumbersBeyondTheSizeLimitClampAndKeepTheirSign)
{
    const std::pair<const char*, int> integers[] = {
        {"40000", markup::SIZE_LIMIT},
        {"-40000", -markup::SIZE_LIMIT},
        {"1e19", markup::SIZE_LIMIT},
        {"-1e19", -markup::SIZE_LIMIT},
        {"1e300", markup::SIZE_LIMIT},
        {"-1e300", -markup::SIZE_LIMIT},
        {"12", 12},
    };
    for (const auto& [text, value] : integers) {
        EXPECT_EQ(markup::ParseInteger(text), value) << text;
    }
    const std::pair<const char*, int> lengths[] = {
        {"1e19", markup::SIZE_LIMIT},
        {"1e300", markup::SIZE_LIMIT},
        {"40000.5", markup::SIZE_LIMIT},
        {"2.5", 3},
    };
    for (const auto& [text, value] : lengths) {
        EXPECT_EQ(markup::ParseLength(text), value) << text;
    }
}

TEST(MarkupValuesTest, ThicknessTakesOneTwoOrFourValues)
{
    struct SCase
    {
        const char* text;
        markup::SThickness expected;
    };
    const SCase cases[] = {
        {"5", {5, 5, 5, 5}},
        {"3, 7", {3, 7, 3, 7}},
        {"-20,10,0,0", {-20, 10, 0, 0}},
        {" 30 , -29 , 0 , 0 ", {30, -29, 0, 0}},
    };
    for (const SCase& c : cases) {
        const auto t = markup::ParseThickness(c.text);
        ASSERT_TRUE(t.has_value()) << c.text;
        EXPECT_EQ(std::tuple(t->left, t->top, t->right, t->bottom),
                  std::tuple(c.expected.left, c.expected.top, c.expected.right, c.expected.bottom))
            << c.text;
    }
    for (const char* bad : {"", "1,2,3", "1,,2,3", "a", "1.5", "1,2,3,4,5"}) {
        EXPECT_FALSE(markup::ParseThickness(bad).has_value()) << bad;
    }
}

TEST(MarkupValuesTest, GradientStopsOutsideTheUnitRangeAreInterpolated)
{
    // Colour -> black at 10: the unit range shows colour -> 90 % colour + 10 % black.
    const auto stops = markup::NormaliseStops({{0.0, QColor(200, 100, 50)}, {10.0, QColor(0, 0, 0)}});
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].offset, 0.0);
    EXPECT_EQ(stops[0].colour, QColor(200, 100, 50));
    EXPECT_EQ(stops[1].offset, 1.0);
    EXPECT_EQ(stops[1].colour, QColor(180, 90, 45));

    // A stop before 0 and one inside: the colour at 0 lies between them.
    const auto before = markup::NormaliseStops({{-1.0, QColor(0, 0, 0)}, {0.5, QColor(150, 150, 150)}});
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before[0].colour, QColor(100, 100, 100));
    EXPECT_EQ(before[1].offset, 0.5);
    EXPECT_EQ(before[2].colour, QColor(150, 150, 150));
}

} // namespace

namespace {

TEST(MarkupParserTest, DeepNestingIsRefused)
{
    CMarkupContext context;
    const auto nested = [](size_t depth) {
        std::string text;
        for (size_t i = 0; i < depth; ++i) {
            text += "<StackPanel>";
        }
        for (size_t i = 0; i < depth; ++i) {
            text += "</StackPanel>";
        }
        return text;
    };
    CMarkupElement* deep = markup::Parse(context, nested(CMarkupParser::MAX_DEPTH));
    EXPECT_NE(deep, nullptr);
    markup::Release(deep);
    const int live = CMarkupElement::LiveCount();
    EXPECT_EQ(markup::Parse(context, nested(100000)), nullptr);
    EXPECT_EQ(CMarkupElement::LiveCount(), live);
}

// Damaged texts (bytes dropped, doubled or replaced) never crash the engine,
// and whatever parses lays out within the size limits.
TEST(MarkupParserTest, DamagedTextsAreHandled)
{
    CMarkupContext context;
    const std::vector<SCorpusEntry> corpus = LoadCorpus("C:\\Tavro");
    std::mt19937 random(20261217);
    const char replacements[] = "<>/='\"&;# \t-9aZ";
    int parsed = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text = corpus[random() % corpus.size()].markup;
        for (int edit = 0; edit < 3; ++edit) {
            const size_t at = random() % text.size();
            switch (random() % 3) {
            case 0:
                text.erase(at, 1 + random() % 8);
                break;
            case 1:
                text.insert(at, text.substr(at, 1 + random() % 8));
                break;
            default:
                text[at] = replacements[random() % (sizeof replacements - 1)];
                break;
            }
            if (text.empty()) {
                text = "<";
            }
        }
        CMarkupElement* root = markup::Parse(context, text);
        if (root == nullptr) {
            continue;
        }
        ++parsed;
        QImage image(120, 60, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        markup::DrawingContext dc{&painter};
        const QSize desired = markup::Measure(root, dc, 120, 60);
        EXPECT_LE(desired.width(), 120);
        EXPECT_LE(desired.height(), 60);
        markup::Arrange(root, QRect(0, 0, 120, 60));
        EXPECT_LE(std::abs(root->Bounds().right()), markup::SIZE_LIMIT + 1);
        markup::Render(root, dc);
        markup::Release(root);
    }
    EXPECT_GT(parsed, 0) << "some damage leaves a parsable text";
}

} // namespace
