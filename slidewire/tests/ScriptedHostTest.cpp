// The scripted presentation program itself: its picture export and its
// slide-show scripts.
#include "framework/system/Path.h"
#include "framework/system/PrivateTempFolder.h"
#include "slidewire/DispatchEventSink.h"
#include "slidewire/scripted/ScriptedApplication.h"
#include "slidewire/scripted/SlideExporter.h"
#include "slidewire/scripted/SlideShowScript.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <QImageReader>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(SlideExporterTest, WritesARealJpegOnlyIntoThePictureFolderAndNeverThroughALink)
{
    CTempTree tree;
    tree.MakeFolder("run");
    ::chmod(tree.PathOf("run").c_str(), 0700);
    CScopedEnv runtime("XDG_RUNTIME_DIR", tree.PathOf("run"));
    const std::optional<std::string> folder = CPrivateTempFolder::GetSubFolder("tavroppt");
    ASSERT_TRUE(folder.has_value());

    const std::string picture = CPath::Join(*folder, "3.jpg");
    ASSERT_EQ(CSlideExporter::Export(picture, "JPG", 200, 150, 3, "标题"), S_OK);
    QImageReader reader(QString::fromStdString(picture));
    EXPECT_EQ(reader.format().toStdString(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(200, 150));

    tree.WriteFile("victim.txt", "keep");
    const std::string planted = CPath::Join(*folder, "4.jpg");
    ASSERT_EQ(::symlink(tree.PathOf("victim.txt").c_str(), planted.c_str()), 0);
    ASSERT_EQ(CSlideExporter::Export(planted, "jpg", 200, 150, 4, ""), S_OK);
    EXPECT_EQ(ReadFileText(tree.PathOf("victim.txt")), "keep");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(planted)));

    EXPECT_EQ(CSlideExporter::Export(tree.PathOf("3.jpg"), "JPG", 200, 150, 3, ""), E_ACCESSDENIED);
    EXPECT_EQ(CSlideExporter::Export(*folder + "/../3.jpg", "JPG", 200, 150, 3, ""), E_ACCESSDENIED);
    EXPECT_EQ(CSlideExporter::Export(CPath::Join(*folder, "5.jpg"), "PNG", 200, 150, 5, ""), E_INVALIDARG);
    EXPECT_EQ(CSlideExporter::Export(CPath::Join(*folder, "5.jpg"), "JPG", 0, 150, 5, ""), E_INVALIDARG);
    EXPECT_FALSE(fs::exists(CPath::Join(*folder, "5.jpg")));
    EXPECT_FALSE(fs::exists(tree.PathOf("3.jpg")));
}

TEST(SlideShowScriptTest, ALineItDoesNotKnowIsReportedWithItsNumber)
{
    const std::pair<const char*, int> cases[] = {
        {"bogus", 1},
        {"slide\ntitle A\nshow x", 3},
        {"title before any slide", 1},
        {"# comment\nslide\nbegin\nshow 2", 4},
        {"slide\r\npointer pen 256 0 0", 2},
        {"pointer pen 1 2", 1},
        {"pointer laser", 1},
        {"wait -1", 1},
        {"wait 600001", 1},
        {"begin now", 1},
        {"host", 1},
        {"slide 2", 1},
        {"Begin", 1},
        {"slide\n\n  show 1", 3},
    };
    for (const auto& [text, line] : cases) {
        CSlideShowScript script;
        EXPECT_FALSE(script.Parse(text)) << text;
        EXPECT_EQ(script.ErrorLine(), line) << text;
        EXPECT_FALSE(script.ErrorText().empty());
    }
}

TEST(SlideShowScriptTest, AScriptDescribesTheApplicationAndPlaysItsShowInOrder)
{
    CSlideShowScript script;
    ASSERT_TRUE(script.Parse("# a lecture\r\n"
                             "host Microsoft PowerPoint\n"
                             "version 15.0 beta\n"
                             "file /home/t/讲义 一.pptx\n"
                             "slide\n"
                             "title 第一章\\r副标题\n"
                             "text a\\nb \\\\ c\n"
                             "slide\n"
                             "begin\n"
                             "show 2\n"
                             "wait 50\n"
                             "pointer pen 1 2 3\n"
                             "build\n"
                             "pointer hidden\n"
                             "end\n"))
        << script.ErrorLine() << ": " << script.ErrorText();

    CComPtr<CScriptedApplication> application = CScriptedApplication::Create();
    ScriptedModel& model = application->Model();
    script.Describe(model);
    EXPECT_EQ(model.Name, "Microsoft PowerPoint");
    EXPECT_EQ(model.Version, "15.0 beta");
    EXPECT_EQ(model.FullName, "/home/t/讲义 一.pptx");
    ASSERT_EQ(model.Slides.size(), 2u);
    ASSERT_EQ(model.Slides[0].Shapes.size(), 2u);
    EXPECT_TRUE(model.Slides[0].Shapes[0].IsTitle);
    EXPECT_EQ(model.Slides[0].Shapes[0].Text, "第一章\r副标题");
    EXPECT_FALSE(model.Slides[0].Shapes[1].IsTitle);
    EXPECT_EQ(model.Slides[0].Shapes[1].Text, "a\vb \\ c");
    EXPECT_TRUE(model.Slides[1].Shapes.empty());

    std::vector<std::string> played;
    auto sink = CComPtr<CDispatchEventSink>::Adopt(new CDispatchEventSink(DIID_EApplication));
    sink->On(DISPID_SLIDESHOWBEGIN, [&](const std::vector<CVariant>&) { played.push_back("begin"); });
    sink->On(DISPID_SLIDESHOWNEXTSLIDE,
             [&](const std::vector<CVariant>&) { played.push_back("slide " + std::to_string(model.CurrentSlide)); });
    sink->On(DISPID_SLIDESHOWNEXTBUILD, [&](const std::vector<CVariant>&) {
        played.push_back("build with pen " + std::to_string(model.Pointer.Rgb));
    });
    sink->On(DISPID_SLIDESHOWEND, [&](const std::vector<CVariant>& args) {
        played.push_back(std::string("end with pointer ") + std::to_string(model.Pointer.Type) +
                         (args.size() == 1 && args[0].Unknown() != nullptr ? " and the presentation" : ""));
    });
    CComPtr<IConnectionPoint> events;
    ASSERT_EQ(application->FindConnectionPoint(DIID_EApplication, events.Receive()), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(events->Advise(sink->Identity(), &cookie), S_OK);

    script.Play(*application.Get(), [&](int ms) { played.push_back("wait " + std::to_string(ms)); });
    EXPECT_EQ(played, (std::vector<std::string>{"begin", "slide 2", "wait 50", "build with pen 197121",
                                                "end with pointer 3 and the presentation"}));
    EXPECT_FALSE(model.ShowRunning);
    events->Unadvise(cookie);
    sink->Detach();
}

} // namespace
