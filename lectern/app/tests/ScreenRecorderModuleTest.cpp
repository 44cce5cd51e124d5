#include "lectern/app/ScreenRecorderModule.h"

#include "lectern/recording/ScreenRecorderExports.h"

#include "framework/com/ComLibrary.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

TEST(ScreenRecorderModuleTest, TheProgramFolderHoldsTheModuleWithItsFactory)
{
    std::string error;
    const CComLibrary* module = CComLibrary::Load(std::string(TAVRO_BIN_DIR) + "/" + SCREEN_RECORDER_MODULE, &error);
    ASSERT_NE(module, nullptr) << error;
    auto create = reinterpret_cast<CreateScreenRecorderFunction>(module->Export(CREATE_SCREEN_RECORDER));
    ASSERT_NE(create, nullptr);
    std::unique_ptr<IScreenRecording> recorder(create(nullptr));
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->Stop(), 2) << "a new recorder is idle";
}

TEST(ScreenRecorderModuleTest, WithoutTheModuleARecordingFailsToStartAndSaysWhy)
{
    CTempTree tree;
    tree.WriteFile("program/Lectern", "");
    CLogCapture log;
    std::unique_ptr<IScreenRecording> recorder = CScreenRecorderModule::Create(tree.PathOf("program"), nullptr);
    ASSERT_NE(recorder, nullptr);
    recorder->SetOutputFile(tree.PathOf("chapter/Flarebox/Data/screen.mp4"));
    recorder->SetSlideIdBase("001_1");
    EXPECT_EQ(recorder->Start(), 1);
    EXPECT_EQ(recorder->Stop(), 2);
    EXPECT_NE(log.Text(google::GLOG_ERROR).find(tree.PathOf("program") + "/" + SCREEN_RECORDER_MODULE),
              std::string::npos)
        << log.Text();
}

// A leftover the start cannot finish for want of the module stays where it is.
TEST(ScreenRecorderModuleTest, WithoutTheModuleALeftoverIsKeptForALaterStart)
{
    CTempTree tree;
    tree.WriteFile("program/Lectern", "");
    tree.WriteFile("chapter/screen.mp4.tmp", "fragments");
    CLogCapture log;
    const SFinishedRecording result = CScreenRecorderModule::FinishRecording(
        tree.PathOf("program"), tree.PathOf("chapter/screen.mp4.tmp"), tree.PathOf("chapter/screen.mp4"));
    EXPECT_EQ(result.status, EFinishedRecording::Failed);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(ReadFileText(tree.PathOf("chapter/screen.mp4.tmp")), "fragments");
}

// Through the module a file that is no recording is reported, not taken.
TEST(ScreenRecorderModuleTest, TheModuleFinishesOnlyWhatIsARecording)
{
    CTempTree tree;
    tree.WriteFile("chapter/screen.mp4.tmp", "not a recording at all");
    const SFinishedRecording result = CScreenRecorderModule::FinishRecording(
        TAVRO_BIN_DIR, tree.PathOf("chapter/screen.mp4.tmp"), tree.PathOf("chapter/screen.mp4"));
    EXPECT_NE(result.status, EFinishedRecording::Finished) << result.error;
    EXPECT_EQ(result.error.find("module cannot be loaded"), std::string::npos) << "the module itself answered";
    EXPECT_FALSE(std::filesystem::exists(tree.PathOf("chapter/screen.mp4")));
}

} // namespace
