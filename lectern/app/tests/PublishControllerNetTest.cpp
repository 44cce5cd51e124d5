#include "lectern/app/BaseListCtrl.h"
#include "lectern/app/LecternDlg.h"
#include "lectern/app/tests/CourseListTestSupport.h"
#include "lectern/core/LecternGlobals.h"
#include "tools/cloudstub/CloudStubProcess.h"

#include "framework/window/tests/GuiTestSupport.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

constexpr char SECRET_DIGEST[] = "5ebe2294ecd0e0f08eab7690d2a6ee69"; // HashHex("secret")

int ThreadCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

class PublishControllerNetTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_stub.IsRunning());
        ASSERT_TRUE(m_stub.AddAccount("teacher", "secret"));
        CLecternDlg::RegisterTemplate();
        m_previous = SetMessageBoxAnswerer(m_answerer);
        g_Style = 0;
        g_SavePath = m_tree.PathOf("save/");
        m_tree.MakeFolder("data");
        FreeCourseLists();
    }
    void TearDown() override
    {
        m_stub.ReleaseStalls();
        FreeCourseLists();
        g_SavePath.clear();
        SetMessageBoxAnswerer(m_previous);
        CGuiTest::TearDown();
    }

    CTempTree m_tree;
    CScopedEnv m_data{"XDG_DATA_HOME", m_tree.PathOf("xdg")};
    CScopedEnv m_display{"DISPLAY"};
    bool m_displayUnset = ::unsetenv("DISPLAY") == 0;
    CCloudStubProcess m_stub;
    CScopedEnv m_cloud{"TAVRO_CLOUD_API", m_stub.BaseUrl()};
    CScopedEnv m_probe{"TAVRO_ONLINE_PROBE", ""};
    CScopedEnv m_noUpdate{"TAVRO_UPDATE_SITE", ""};
    std::shared_ptr<CScriptedAnswerer> m_answerer = std::make_shared<CScriptedAnswerer>();
    std::shared_ptr<IMessageBoxAnswerer> m_previous;
};

// A real upload stuck inside a request when the program closes: the close
// asks, stops the worker and waits for it, and no worker is left running.
TEST_F(PublishControllerNetTest, NoUploadWorkerOutlivesTheClose)
{
    m_tree.WriteFile("save/单章节/course/001/a.bin", std::string(700000, 'a'));
    auto course = std::make_unique<CourseInfo>();
    course->Name = "course";
    course->Path = m_tree.PathOf("save/单章节/course");
    g_SingCourseList.push_back(std::move(course));
    ASSERT_TRUE(m_stub.AddFault("uploadwithhash", "stall", {{"seconds", "60"}}));

    CCourseTestDlg dialog;
    dialog.m_dataFolder = m_tree.PathOf("data/");
    ASSERT_TRUE(dialog.Create(CLecternDlg::IDD));
    ASSERT_EQ(dialog.DoLogin("teacher", SECRET_DIGEST), 1);
    dialog.m_bLogin = 1;
    auto* list = dynamic_cast<CBaseListCtrl*>(dialog.m_listSingle->Window());
    ASSERT_NE(list, nullptr);
    const int threadsBefore = ThreadCount();

    EXPECT_EQ(list->Publisher().OnPublishClick(0), "startShare");
    // The worker is inside the stalled offer of the first file (a stalled
    // request is logged only when it is answered).
    ASSERT_EQ(list->Publisher().TaskCount(), 1u);
    EXPECT_EQ(ThreadCount(), threadsBefore + 1);
    PumpFor(500);

    m_answerer->m_asked.clear();
    const auto start = std::chrono::steady_clock::now();
    dialog.SendMessage(WM_CLOSE, 0, 0);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_THAT(m_answerer->m_asked, ::testing::Contains("提示|现在有课程发布，是否要继续退出铭学？"));
    EXPECT_EQ(list->Publisher().TaskCount(), 0u);
    EXPECT_EQ(ThreadCount(), threadsBefore);
    EXPECT_LT(took, std::chrono::seconds(3)) << "the stop ends the stalled request";
}

} // namespace
