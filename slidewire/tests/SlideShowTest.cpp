// Slide shows through the add-in as the recorder's hidden window receives
// them: the messages, their bytes and order, the pictures they name, and
// what the add-in does when the host's object model fails.
#include "framework/system/Path.h"
#include "framework/system/TextCodec.h"
#include "slideshow/SlideMessage.h"
#include "slidewire/tests/AddInTestBed.h"
#include "slidewire/tests/TestSlideReceiver.h"

#include <gtest/gtest.h>

#include <QImageReader>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* LISTEN_FAILED = "another window of this user listens as \"Tavro Doduzizo Zorezov\" "
                                      "(a recorder or another test); this test needs the caption to itself";

// What a receiver finds of the picture a "&3" message names, at the moment
// the message arrives.
std::string PictureNote(const std::string& folder, const std::string& text)
{
    if (text.rfind("&3", 0) != 0)
        return std::string();
    const std::string index = text.substr(2, text.find(SlideMessage::FIELD_SEPARATOR) - 2);
    QImageReader reader(QString::fromStdString(CPath::Join(folder, index + ".jpg")));
    if (!reader.canRead())
        return "no picture";
    const QSize size = reader.size();
    return reader.format().toStdString() + " " + std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The bytes a text is sent with: GB18030 and the NUL.
std::string Wire(const std::string& text)
{
    return CTextCodec::Utf8ToAnsi(text) + '\0';
}

class SlideShowTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_receiver.Listen()) << LISTEN_FAILED; }

    CAddInTestBed m_bed;
    CTestSlideReceiver m_receiver{[this](CTestSlideReceiver::Message& message) {
        message.Note = PictureNote(m_bed.PictureFolder(), SlideMessage::DecodePayload(message.Bytes));
    }};
};

TEST_F(SlideShowTest, AWholeShowArrivesInOrderByteForByteWithItsPictures)
{
    const std::string path = "/home/teacher/课件/第一讲.pptx";
    m_bed.Model().FullName = path;
    m_bed.AddSlide("第一章");
    m_bed.AddSlide(std::nullopt, {"Intro, more text"});
    for (int i = 3; i <= 11; ++i)
        m_bed.AddSlide(std::nullopt);
    ScriptedSlide& twelve = m_bed.AddSlide("标题");
    twelve.Scheme[ppAccent1 - 1] = 0x0080FF;
    ASSERT_TRUE(m_bed.Start());

    m_bed.App().BeginShow();
    m_bed.App().ShowSlide(1);
    m_bed.App().SetPointer(ppSlideShowPointerPen, 0x0000FF);
    m_bed.App().ShowSlide(2);
    m_bed.App().SetPointer(ppSlideShowPointerArrow, 0);
    m_bed.App().ShowSlide(12);
    m_bed.App().NextBuild();
    m_bed.App().SetPointerSchemeColor(ppSlideShowPointerPen, ppAccent1);
    m_bed.Services().Advance(20);
    fs::create_directories(CPath::Join(m_bed.PictureFolder(), "kept"));
    m_bed.App().EndShow();

    const std::vector<std::string> expected = {
        "&116.0｜｜" + path,
        "&01｜｜第一章",
        "&31｜｜第一章｜｜0｜｜-1",
        "&02｜｜Intro",
        "&32｜｜Intro｜｜1｜｜255",
        "&012｜｜标题",
        "&312｜｜标题｜｜0｜｜-1",
        "&6",
        "&41｜｜" + std::to_string(0x0080FF),
        "&5",
    };
    const std::vector<CTestSlideReceiver::Message> messages = m_receiver.Messages();
    ASSERT_EQ(m_receiver.Texts(), expected);
    for (std::size_t i = 0; i < messages.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(messages[i].Bytes, Wire(expected[i]));
        EXPECT_EQ(messages[i].CbData, messages[i].Bytes.size());
        EXPECT_EQ(messages[i].DwData, SlideMessage::COPYDATA_PPT_MESSAGE);
        EXPECT_EQ(messages[i].WParam, CManualServices::TIMER_FORM_HANDLE);
        if (expected[i].rfind("&3", 0) == 0)
            EXPECT_EQ(messages[i].Note, "jpeg 200x150");
    }
    EXPECT_EQ(messages[5].Bytes, std::string("\x26\x30\x31\x32\xA3\xFC\xA3\xFC\xB1\xEA\xCC\xE2\x00", 13));
    EXPECT_EQ(messages[5].CbData, 13u);
    EXPECT_EQ(messages[9].CbData, 3u);

    // The end emptied the picture folder but left its sub-folder.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_bed.PictureFolder()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"kept"});
}

TEST_F(SlideShowTest, AnUnsavedPresentationSendsNoShowBeginButEverySlide)
{
    m_bed.AddSlide("Only");
    ASSERT_TRUE(m_bed.Start());
    m_bed.App().BeginShow();
    m_bed.App().ShowSlide(1);
    m_bed.App().EndShow();
    EXPECT_EQ(m_receiver.Texts(), (std::vector<std::string>{"&01｜｜Only", "&31｜｜Only｜｜0｜｜-1", "&5"}));
}

TEST_F(SlideShowTest, WithoutAReceiverAWholeShowRunsAndCleansUp)
{
    m_receiver.Stop();
    m_bed.Model().FullName = "/tmp/a.ppt";
    m_bed.AddSlide("One");
    m_bed.AddSlide("Two");
    ASSERT_TRUE(m_bed.Start());
    m_bed.App().BeginShow();
    m_bed.App().ShowSlide(1);
    m_bed.App().ShowSlide(2);
    EXPECT_TRUE(fs::exists(CPath::Join(m_bed.PictureFolder(), "2.jpg")));
    m_bed.App().SetPointer(ppSlideShowPointerPen, 0xFF);
    m_bed.Services().Advance(1000);
    m_bed.App().EndShow();
    EXPECT_EQ(m_bed.App().Faults().Calls("Slide.Export"), 2);
    EXPECT_TRUE(fs::is_empty(m_bed.PictureFolder()));
    EXPECT_FALSE(m_bed.Services().IsTimerRunning(1));
}

TEST_F(SlideShowTest, WithoutAKnownPictureFolderNothingIsExportedOrDeleted)
{
    m_bed.AddSlide("A");
    // Connected in the middle of a show: no show begin has asked for the
    // folder, so the slide is not exported and the end deletes nothing.
    m_bed.App().BeginShow();
    ASSERT_TRUE(m_bed.Start());
    fs::create_directories(m_bed.PictureFolder());
    const std::string mine = CPath::Join(m_bed.PictureFolder(), "9.jpg");
    m_bed.Tree().WriteFile("run/tavro/tavroppt/9.jpg", "not the add-in's");
    m_bed.App().ShowSlide(1);
    m_bed.App().EndShow();
    EXPECT_EQ(m_receiver.Texts(), (std::vector<std::string>{"&01｜｜A", "&31｜｜A｜｜0｜｜-1", "&5"}));
    EXPECT_EQ(m_bed.App().Faults().Calls("Slide.Export"), 0);
    EXPECT_TRUE(fs::exists(mine));

    // A picture folder someone else could reach is refused: the next show
    // runs without pictures and leaves the folder's files alone.
    fs::permissions(m_bed.PictureFolder(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    m_receiver.Clear();
    m_bed.App().BeginShow();
    m_bed.App().ShowSlide(1);
    m_bed.App().EndShow();
    EXPECT_EQ(m_receiver.Texts(), (std::vector<std::string>{"&01｜｜A", "&31｜｜A｜｜0｜｜-1", "&5"}));
    EXPECT_EQ(m_bed.App().Faults().Calls("Slide.Export"), 0);
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_EQ(m_receiver.Messages()[1].Note, "no picture");
}

TEST_F(SlideShowTest, LongTextsArriveWhole)
{
    // A show begin of 300 bytes: "&1", "16.0", the separator (4 bytes) and a
    // path of 290 bytes.
    const std::string path = "/" + std::string(283, 'd') + "/a.ppt";
    ASSERT_EQ(path.size(), 290u);
    m_bed.Model().FullName = path;
    // A title of 80 Hangul syllables (four GB18030 bytes each) with a pen.
    std::string hangul;
    for (int i = 0; i < 80; ++i)
        hangul += "한";
    m_bed.AddSlide(hangul);
    ASSERT_TRUE(m_bed.Start());
    m_bed.App().BeginShow();
    m_bed.App().SetPointer(ppSlideShowPointerPen, 0xFF);
    m_bed.App().ShowSlide(1);

    std::string cut;
    for (int i = 0; i < 77; ++i)
        cut += "한";
    const std::vector<std::string> expected = {"&116.0｜｜" + path, "&01｜｜" + cut + " ...",
                                               "&31｜｜" + cut + " ...｜｜1｜｜255"};
    const std::vector<CTestSlideReceiver::Message> messages = m_receiver.Messages();
    ASSERT_EQ(m_receiver.Texts(), expected);
    EXPECT_EQ(messages[0].CbData, 301u);
    EXPECT_EQ(messages[0].Bytes, Wire(expected[0]));
    EXPECT_GT(messages[2].CbData, 255u);
    EXPECT_EQ(messages[2].Bytes, Wire(expected[2]));
}

TEST_F(SlideShowTest, AFailedMemberStillYieldsEveryLaterMessageOfTheSlide)
{
    m_receiver.Stop();
    struct Case
    {
        const char* Member;
        std::string Changed; // the "&0" text
        std::string Pointer; // the pointer fields of "&3"
        bool Picture = true; // the picture was written
    };
    const std::string good = "&01｜｜正文";
    const std::string scheme = std::to_string(0x3333CC);
    const std::string lost = "&00｜｜幻灯片第0页";
    const std::string fallback = "&01｜｜幻灯片第1页";
    const Case cases[] = {
        {"Application.ActivePresentation", lost, "0｜｜-1", false},
        {"Presentation.SlideShowWindow", lost, "0｜｜-1", false},
        {"SlideShowWindow.View", lost, "0｜｜-1", false},
        {"SlideShowView.Slide", lost, "1｜｜" + scheme, false},
        {"Slide.SlideIndex", "&00｜｜正文", "1｜｜" + scheme},
        {"Slide.Shapes", fallback, "1｜｜" + scheme},
        {"Shapes.HasTitle", good, "1｜｜" + scheme},
        {"Shapes.Title", good, "1｜｜" + scheme},
        {"Shape.TextFrame", good, "1｜｜" + scheme},
        {"TextFrame.TextRange", good, "1｜｜" + scheme},
        {"TextRange.Text", good, "1｜｜" + scheme},
        {"Shapes.Count", fallback, "1｜｜" + scheme},
        {"Shapes.Item", good, "1｜｜" + scheme},
        {"Shape.HasTextFrame", good, "1｜｜" + scheme},
        {"TextFrame.HasText", good, "1｜｜" + scheme},
        {"SlideShowView.PointerType", good, "0｜｜-1"},
        {"SlideShowView.PointerColor", good, "1｜｜-1"},
        {"ColorFormat.Type", good, "1｜｜-1"},
        {"ColorFormat.SchemeColor", good, "1｜｜-1"},
        {"Slide.ColorScheme", good, "1｜｜-1"},
        {"ColorScheme.Colors", good, "1｜｜-1"},
        {"RGBColor.RGB", good, "1｜｜-1"},
        {"Slide.Export", good, "1｜｜" + scheme, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Member);
        CAddInTestBed bed;
        CTestSlideReceiver receiver;
        ASSERT_TRUE(receiver.Listen()) << LISTEN_FAILED;
        // A blank title placeholder, so both title paths are taken.
        bed.AddSlide("   ", {"正文。后面的话"});
        ASSERT_TRUE(bed.Start());
        bed.App().BeginShow();
        bed.App().SetPointerSchemeColor(ppSlideShowPointerPen, ppAccent1);
        bed.App().Faults().FailCall(c.Member, 1);
        bed.App().ShowSlide(1);
        EXPECT_GE(bed.App().Faults().Calls(c.Member), 1) << "the handler never reached the member";
        const std::string title = c.Changed.substr(2);
        EXPECT_EQ(receiver.Texts(), (std::vector<std::string>{c.Changed, "&3" + title + "｜｜" + c.Pointer}));
        const std::string index = title.substr(0, title.find("｜｜"));
        EXPECT_EQ(fs::exists(CPath::Join(bed.PictureFolder(), index + ".jpg")), c.Picture);
    }

    // The RGB pen's member, and the show begin without a version.
    CAddInTestBed bed;
    CTestSlideReceiver receiver;
    ASSERT_TRUE(receiver.Listen()) << LISTEN_FAILED;
    bed.Model().FullName = "/t/a.pptx";
    bed.AddSlide("T");
    ASSERT_TRUE(bed.Start());
    bed.App().Faults().FailCall("Application.Version", 1);
    bed.App().BeginShow();
    bed.App().SetPointer(ppSlideShowPointerPen, 0xFF);
    bed.App().Faults().FailCall("ColorFormat.RGB", 1);
    bed.App().ShowSlide(1);
    EXPECT_EQ(receiver.Texts(), (std::vector<std::string>{"&1｜｜/t/a.pptx", "&01｜｜T", "&31｜｜T｜｜1｜｜-1"}));
}

TEST_F(SlideShowTest, ThePointerPollReportsChangesAndStopsAtItsFirstFailure)
{
    m_bed.AddSlide("P");
    ASSERT_TRUE(m_bed.Start());
    CFaultPlan& faults = m_bed.App().Faults();
    m_bed.App().BeginShow();
    m_bed.App().ShowSlide(1);
    m_bed.Services().Advance(100); // arrow, as reported: nothing new
    m_receiver.Clear();

    m_bed.App().SetPointer(ppSlideShowPointerPen, 0x0000FF);
    faults.FailCall("SlideShowView.PointerType", 1);
    const int colourReads = faults.Calls("SlideShowView.PointerColor");
    m_bed.Services().Advance(20);
    EXPECT_TRUE(m_receiver.Texts().empty());
    EXPECT_EQ(faults.Calls("SlideShowView.PointerColor"), colourReads) << "the tick went on after its failure";
    m_bed.Services().Advance(20);
    EXPECT_EQ(m_receiver.Texts(), std::vector<std::string>{"&41｜｜255"});

    m_receiver.Clear();
    m_bed.App().SetPointer(ppSlideShowPointerPen, 0xFF0000);
    faults.FailCall("ColorFormat.RGB", 1);
    m_bed.Services().Advance(20);
    EXPECT_TRUE(m_receiver.Texts().empty());
    m_bed.App().SetPointer(ppSlideShowPointerNone, 0);
    m_bed.Services().Advance(40);
    EXPECT_EQ(m_receiver.Texts(), std::vector<std::string>{"&44｜｜-1"});
}

TEST_F(SlideShowTest, ASecondShowStartsAgainWithTheLastValuesReset)
{
    m_bed.Model().FullName = "/t/b.PPSX";
    m_bed.AddSlide("S");
    ASSERT_TRUE(m_bed.Start());
    for (int show = 0; show < 2; ++show) {
        m_receiver.Clear();
        m_bed.App().SetPointer(ppSlideShowPointerPen, 0xFF);
        m_bed.App().BeginShow();
        // Before any slide the poll compares with the values of a fresh
        // show (pointer code 4, colour -1), not with the last show's.
        m_bed.Services().Advance(20);
        m_bed.App().ShowSlide(1);
        m_bed.Services().Advance(20);
        m_bed.App().EndShow();
        EXPECT_EQ(m_receiver.Texts(), (std::vector<std::string>{"&116.0｜｜/t/b.PPSX", "&41｜｜255", "&01｜｜S",
                                                                "&31｜｜S｜｜1｜｜255", "&5"}))
            << "show " << show + 1;
    }
}

} // namespace
