// The editor's save and restore with fake parts and the real tools (ffmpeg
// and mp4cat) on recordings made for the test.
#include "trimmer/ui/TrimmerDlg.h"
#include "trimmer/ui/TrimmerMessages.h"
#include "trimmer/ui/tests/FakeParts.h"

#include "trimmer/media/ChapterBackup.h"
#include "trimmer/media/MediaProbe.h"
#include "trimmer/media/tests/ChapterFixture.h"

#include "publishing/LogCollect.h"

#include "framework/window/GuiApplication.h"
#include "framework/window/MessageBox.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TempTree.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

using namespace trimmer;

const char PRESENTATION[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<presentation><properties>"
                            "<video><![CDATA[Data/video.mp4]]></video><screen><![CDATA[Data/screen.mp4]]></screen>"
                            "<presentationtitle><![CDATA[第一讲]]></presentationtitle></properties><slides>"
                            "<slide id=\"1\"><title><![CDATA[开始]]></title><time>00:00:00</time></slide>"
                            "<slide id=\"2\"><title><![CDATA[第二页]]></title><time>00:00:05</time></slide>"
                            "</slides></presentation>\n";
constexpr int RECORDING_SECONDS = 8;

// Answers the editor's boxes in place of the user and notes what they asked.
class CBoxAnswerer : public IMessageBoxAnswerer
{
public:
    int Answer(const MessageBoxQuestion& question) override
    {
        asked.push_back(question.caption + "/" + question.text);
        return IDOK;
    }
    std::vector<std::string> asked;
};

// The recordings are made once; every test copies them into its chapter.
CTempTree* g_recordings = nullptr;

class TrimmerSaveTest : public CGuiTest
{
protected:
    // The tools are slow on a loaded machine.
    TrimmerSaveTest() : CGuiTest(30) {}

    static void SetUpTestSuite()
    {
        g_recordings = new CTempTree();
        std::string error;
        ASSERT_TRUE(MakeTestRecordings(g_recordings->PathOf("Data"), RECORDING_SECONDS, &error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete g_recordings;
        g_recordings = nullptr;
    }

    void SetUp() override
    {
        fs::create_directories(Data());
        for (const char* name : {"screen.mp4", "video.mp4"}) {
            fs::copy_file(g_recordings->PathOf(std::string("Data/") + name), Data() + "/" + name);
        }
        m_tree.WriteFile("course/001/Flarebox/Data/tavroPresentation.xml", PRESENTATION);
        m_original = TreeContents(Chapter());
        CGuiTest::SetUp();
        m_previousAnswerer = SetMessageBoxAnswerer(m_boxes);
    }
    void TearDown() override
    {
        SetMessageBoxAnswerer(m_previousAnswerer);
        CGuiTest::TearDown();
    }

    std::string Chapter() const { return m_tree.PathOf("course/001"); }
    std::string Data() const { return m_tree.PathOf("course/001/Flarebox/Data"); }
    std::string DataFolderText() const { return Data() + "/"; }

    // Opens the editor on the chapter, runs body while it shows and closes it
    // unless body did; the modal result.
    INT_PTR Run(const std::function<void(CTrimmerDlg&)>& body)
    {
        m_fakes = std::make_unique<SFakes>();
        STrimmerDlgOptions options = m_options;
        options.exeFolder = TAVRO_BIN_DIR;
        options.startWait = std::chrono::milliseconds(1);
        options.listen = false;
        options.tellLectern = [this](const std::string& text) { m_told.push_back(text); };
        CTrimmerDlg dialog(m_events, m_fakes->Factory(), options);
        EXPECT_TRUE(dialog.LoadCourseData(DataFolderText()));
        m_fakes->player->length = RECORDING_SECONDS * 1000;
        QTimer::singleShot(0, [&] {
            body(dialog);
            if (!dialog.IsLeaving()) {
                dialog.EndDialog(IDCANCEL);
            }
        });
        return dialog.DoModal();
    }

    // Marks start and end at the given seconds and cuts.
    void Cut(CTrimmerDlg& dialog, int startSecond, int endSecond)
    {
        m_fakes->player->time = startSecond * 1000;
        m_fakes->timeline->cursorSecond = startSecond;
        dialog.SendMessage(TM_DESIGN_START_NODE);
        m_fakes->player->time = endSecond * 1000;
        m_fakes->timeline->cursorSecond = endSecond;
        dialog.SendMessage(TM_DESIGN_END_NODE);
        dialog.SendMessage(TM_DESIGN_CUT_OFF);
    }

    // A slide edit: the list's rename of the first slide, as the list does it.
    void RenameFirstSlide(CTrimmerDlg& dialog)
    {
        SlideRecord& slide = dialog.GetPresentationModel().slides[0];
        slide.id = "0" + slide.id;
        slide.title = "改名";
        m_fakes->slideList->renamePending = true;
        dialog.SendMessage(TM_PLAY_PAUSE); // any command commits the rename
    }

    std::vector<std::string> EventNames()
    {
        std::vector<std::string> names;
        for (const LogEvent& event : m_events.TakeEvents()) {
            names.push_back(event.eventName + ":" + event.eventDesc);
        }
        return names;
    }
    int Journaled(const std::string& entry) const
    {
        return static_cast<int>(std::count(m_fakes->journal.begin(), m_fakes->journal.end(), entry));
    }
    std::vector<std::string> Entries(const std::string& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    double Duration(const char* name) const { return CMediaProbe::Probe(Data() + "/" + name).DurationSeconds; }

    CTempTree m_tree;
    std::map<std::string, std::string> m_original;
    std::unique_ptr<SFakes> m_fakes;
    STrimmerDlgOptions m_options;
    CLogCollect m_events;
    std::vector<std::string> m_told;
    std::shared_ptr<CBoxAnswerer> m_boxes = std::make_shared<CBoxAnswerer>();
    std::shared_ptr<IMessageBoxAnswerer> m_previousAnswerer;
};

TEST_F(TrimmerSaveTest, ASaveBacksUpCutsBothRecordingsRewritesTheSlidesAndTellsLectern)
{
    // A piece of a crashed save: replaced, never joined.
    m_tree.WriteFile("course/001/Flarebox/Data/screen_0.mp4", "stale piece");
    m_original = TreeContents(Chapter());
    bool inputRefused = false;
    EXPECT_EQ(Run([&](CTrimmerDlg& dialog) {
                  Cut(dialog, 2, 4);
                  // While the tools run, the window paints but takes no input.
                  QTimer probe;
                  QObject::connect(&probe, &QTimer::timeout, [&] {
                      if (dialog.IsSaving() && !dialog.IsWindowEnabled()) {
                          inputRefused = true;
                          // Lectern's close request in the middle of the save is dropped.
                          dialog.ReceiveMessage(WM_TRIMMER_CLOSE, 0, 0, EMessageDelivery::Posted);
                          if (const char* folder = std::getenv("TAVRO_SCREENSHOT_DIR")) {
                              CGuiApplication::SaveScreenshot(std::string(folder) + "/trimmer-saving.png");
                          }
                          probe.stop();
                      }
                  });
                  probe.start(20);
                  dialog.SendMessage(TM_SAVE);
                  probe.stop();
                  EXPECT_TRUE(dialog.IsLeaving());
              }),
              IDOK);
    EXPECT_TRUE(inputRefused);
    EXPECT_EQ(m_boxes->asked, (std::vector<std::string>{"保存成功/课件裁剪完成！"}));
    EXPECT_EQ(m_told, (std::vector<std::string>{DataFolderText()}));
    const std::vector<std::string> events = EventNames();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
              (std::vector<std::string>{"SaveClicked:第一讲", "AppClose:第一讲"}));
    EXPECT_EQ(std::count(events.begin(), events.end(), "AppClose:null"), 0);
    EXPECT_TRUE(TreeContents(Chapter() + "_backup") == m_original) << "the backup is not the chapter before the save";
    EXPECT_NEAR(Duration("screen.mp4"), RECORDING_SECONDS - 2, 0.25);
    EXPECT_NEAR(Duration("video.mp4"), RECORDING_SECONDS - 2, 0.25);
    const std::string xml = ReadFileText(Data() + "/tavroPresentation.xml");
    EXPECT_NE(xml.find("<time>00:00:03</time>"), std::string::npos) << xml;
    EXPECT_EQ(Entries(Data()), (std::vector<std::string>{"screen.mp4", "tavroPresentation.xml", "video.mp4"}));
    EXPECT_EQ(Entries(m_tree.PathOf("course")), (std::vector<std::string>{"001", "001_backup"}));
}

TEST_F(TrimmerSaveTest, ALaterSaveLeavesTheBackupAndARestoreBringsItBack)
{
    CChapterBackup(Chapter()).EnsureBackup();
    m_tree.WriteFile("course/001/Flarebox/Data/notes.txt", "written after the first save");
    const auto edited = TreeContents(Chapter());
    EXPECT_EQ(Run([&](CTrimmerDlg& dialog) {
                  RenameFirstSlide(dialog);
                  dialog.SendMessage(TM_SAVE);
              }),
              IDOK);
    EXPECT_TRUE(TreeContents(Chapter() + "_backup") == m_original);
    EXPECT_FALSE(TreeContents(Chapter()) == edited);

    m_events.TakeEvents();
    EXPECT_EQ(Run([&](CTrimmerDlg& dialog) {
                  dialog.SendMessage(TM_RESTORE_BACKUP);
                  EXPECT_TRUE(dialog.IsLeaving());
              }),
              IDOK);
    EXPECT_TRUE(TreeContents(Chapter()) == m_original) << "the chapter is not the backup";
    EXPECT_EQ(Entries(m_tree.PathOf("course")), (std::vector<std::string>{"001", "001_backup"}));
    EXPECT_EQ(Journaled("player: release"), 1);
    EXPECT_TRUE(EventNames().empty());
    EXPECT_EQ(m_told.size(), 1u); // the save's only
}

TEST_F(TrimmerSaveTest, SlideEditsAloneRunNoToolButRewriteThePresentation)
{
    m_options.ffmpegTool = WriteFailingTool(m_tree.PathOf("ffmpeg"));
    m_options.joinerTool = WriteFailingTool(m_tree.PathOf("mp4cat"));
    EXPECT_EQ(Run([&](CTrimmerDlg& dialog) {
                  RenameFirstSlide(dialog);
                  dialog.SendMessage(TM_SAVE);
              }),
              IDOK);
    EXPECT_EQ(m_boxes->asked, (std::vector<std::string>{"保存成功/课件裁剪完成！"}));
    EXPECT_EQ(m_told, (std::vector<std::string>{DataFolderText()}));
    EXPECT_NE(ReadFileText(Data() + "/tavroPresentation.xml").find("改名"), std::string::npos);
    auto now = TreeContents(Chapter());
    for (const char* name : {"Flarebox/Data/screen.mp4", "Flarebox/Data/video.mp4"}) {
        EXPECT_TRUE(now[name] == m_original[name]) << name;
    }
}

TEST_F(TrimmerSaveTest, WithEverythingUndoneASaveClosesAndWritesNothing)
{
    EXPECT_EQ(Run([&](CTrimmerDlg& dialog) {
                  Cut(dialog, 2, 4);
                  dialog.SendMessage(TM_UNDO);
                  dialog.SendMessage(TM_SAVE);
                  EXPECT_TRUE(dialog.IsLeaving());
              }),
              IDOK);
    EXPECT_TRUE(m_boxes->asked.empty());
    EXPECT_TRUE(m_told.empty());
    EXPECT_EQ(EventNames().back(), "AppClose:第一讲");
    EXPECT_TRUE(TreeContents(Chapter()) == m_original);
    EXPECT_EQ(Entries(m_tree.PathOf("course")), (std::vector<std::string>{"001"}));
}

TEST_F(TrimmerSaveTest, LecternsCloseRequestWithEditsSavesWithoutAQuestion)
{
    EXPECT_EQ(Run([&](CTrimmerDlg& dialog) {
                  Cut(dialog, 2, 4);
                  m_events.TakeEvents();
                  dialog.SendMessage(WM_TRIMMER_CLOSE);
                  EXPECT_TRUE(dialog.IsLeaving());
              }),
              IDOK);
    EXPECT_EQ(m_boxes->asked, (std::vector<std::string>{"保存成功/课件裁剪完成！"}));
    EXPECT_EQ(m_told, (std::vector<std::string>{DataFolderText()}));
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"SaveClicked:第一讲", "AppClose:第一讲", "AppClose:null"}));
    EXPECT_NEAR(Duration("screen.mp4"), RECORDING_SECONDS - 2, 0.25);
}

// Every failure leaves the chapter byte for byte as it was, nothing of the
// attempt behind, and the editor open with its players.
struct SSaveFault
{
    const char* name;
    // Prepares the fault; may return a guard that lasts for the save.
    std::function<std::shared_ptr<CReadOnlyFolder>(const CTempTree&, STrimmerDlgOptions&)> fault;
    // The edit before the save: cut [start, end) or, with start < 0, a slide rename.
    int cutStart;
    int cutEnd;
    const char* box;
    bool playersReleased;
};

const char SAVE_FAILED[] = "保存失败/课件处理失败，原课程没有改动";
const SSaveFault SAVE_FAULTS[] = {
    {"BackupCannotBeWritten",
     [](const CTempTree& tree, STrimmerDlgOptions&) {
         return std::make_shared<CReadOnlyFolder>(tree.PathOf("course"));
     },
     2, 4, SAVE_FAILED, false},
    {"CuttingToolExitsWithOne",
     [](const CTempTree& tree, STrimmerDlgOptions& options) {
         options.ffmpegTool = WriteFailingTool(tree.PathOf("ffmpeg"));
         return std::shared_ptr<CReadOnlyFolder>();
     },
     2, 4, SAVE_FAILED, true},
    {"CuttingToolIsMissing",
     [](const CTempTree& tree, STrimmerDlgOptions& options) {
         options.ffmpegTool = tree.PathOf("no-such-tool/ffmpeg");
         return std::shared_ptr<CReadOnlyFolder>();
     },
     2, 4, SAVE_FAILED, true},
    {"JoinerFails",
     [](const CTempTree& tree, STrimmerDlgOptions& options) {
         options.joinerTool = WriteFailingTool(tree.PathOf("mp4cat"));
         return std::shared_ptr<CReadOnlyFolder>();
     },
     2, 4, SAVE_FAILED, true},
    {"CutCoversEverything", [](const CTempTree&, STrimmerDlgOptions&) { return std::shared_ptr<CReadOnlyFolder>(); }, 0,
     RECORDING_SECONDS + 1, "提示/裁剪后视频为空，请撤销部分裁剪后再保存", false},
    {"PresentationFileCannotBeWritten",
     [](const CTempTree& tree, STrimmerDlgOptions&) {
         return std::make_shared<CReadOnlyFolder>(tree.PathOf("course/001/Flarebox/Data"));
     },
     -1, -1, SAVE_FAILED, true},
};

class TrimmerSaveFaultTest : public TrimmerSaveTest, public ::testing::WithParamInterface<SSaveFault>
{
};

void PrintTo(const SSaveFault& fault, std::ostream* out)
{
    *out << fault.name;
}

TEST_P(TrimmerSaveFaultTest, LeavesTheChapterAsItWasAndTheEditorOpen)
{
    const SSaveFault& c = GetParam();
    std::shared_ptr<CReadOnlyFolder> guard = c.fault(m_tree, m_options);
    ASSERT_TRUE(!guard || guard->Active()) << "the folder cannot be made read-only here";
    Run([&](CTrimmerDlg& dialog) {
        if (c.cutStart >= 0) {
            Cut(dialog, c.cutStart, c.cutEnd);
        } else {
            RenameFirstSlide(dialog);
        }
        dialog.SendMessage(TM_SAVE);
        EXPECT_FALSE(dialog.IsLeaving());
        EXPECT_TRUE(dialog.IsWindowEnabled());
        EXPECT_TRUE(dialog.HasUnsavedEdits());
    });
    guard.reset();
    EXPECT_EQ(m_boxes->asked, std::vector<std::string>{c.box});
    EXPECT_TRUE(m_told.empty());
    EXPECT_TRUE(TreeContents(Chapter()) == m_original) << "the chapter changed";
    EXPECT_EQ(Entries(Data()), (std::vector<std::string>{"screen.mp4", "tavroPresentation.xml", "video.mp4"}));
    for (const std::string& entry : Entries(m_tree.PathOf("course"))) {
        EXPECT_TRUE(entry == "001" || entry == "001_backup") << entry;
    }
    // Released for the tools and started again, or never released.
    EXPECT_EQ(Journaled("player: release instance"), c.playersReleased ? 1 : 0);
    EXPECT_EQ(Journaled("player: instance"), c.playersReleased ? 2 : 1);
    EXPECT_EQ(m_fakes->player->starts, c.playersReleased ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, TrimmerSaveFaultTest, ::testing::ValuesIn(SAVE_FAULTS),
                         [](const ::testing::TestParamInfo<SSaveFault>& info) { return info.param.name; });

TEST_F(TrimmerSaveTest, ARestoreThatCannotCopyLeavesTheChapterUntouched)
{
    ASSERT_TRUE(CChapterBackup(Chapter()).EnsureBackup());
    m_tree.WriteFile("course/001/Flarebox/Data/notes.txt", "after the save");
    const auto edited = TreeContents(Chapter());
    CReadOnlyFolder readOnly(m_tree.PathOf("course"));
    ASSERT_TRUE(readOnly.Active());
    EXPECT_EQ(Run([&](CTrimmerDlg& dialog) {
                  dialog.SendMessage(TM_RESTORE_BACKUP);
                  EXPECT_TRUE(dialog.IsLeaving());
              }),
              IDOK);
    readOnly.Release();
    EXPECT_EQ(m_boxes->asked, (std::vector<std::string>{"还原提示/还原失败，请手动还原"}));
    EXPECT_TRUE(TreeContents(Chapter()) == edited);
    EXPECT_EQ(Entries(m_tree.PathOf("course")), (std::vector<std::string>{"001", "001_backup"}));
}

} // namespace
