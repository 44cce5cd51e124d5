// The menu the add-in keeps in the host's menu bar while the teacher client
// runs, with the manual clock driving its five-second poll.
#include "slidewire/TeacherMenu.h"
#include "framework/system/Path.h"
#include "slidewire/AddInLog.h"
#include "slidewire/Connect.h"
#include "slidewire/scripted/ScriptedCommandBarControl.h"
#include "slidewire/tests/AddInTestBed.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class TeacherMenuTest : public ::testing::Test
{
protected:
    std::vector<CScriptedCommandBarControl*> Popups()
    {
        return m_bed.App().MenuBar().WithCaption(CTeacherMenu::POPUP_CAPTION);
    }

    CAddInTestBed m_bed;
};

TEST_F(TeacherMenuTest, AppearsWithinOneTickOfTheTeacherClientAndGoesWithIt)
{
    // The host's own menu comes first.
    CComPtr<ICommandBarControl> file;
    ASSERT_EQ(m_bed.App().MenuBar().Add(msoControlPopup, 0, VARIANT_TRUE, file.Receive()), S_OK);
    file->put_Caption("文件(&F)");
    ASSERT_TRUE(m_bed.Start());
    EXPECT_TRUE(Popups().empty());

    m_bed.Services().SetProcessRunning(CConnect::TEACHER_CLIENT, true);
    m_bed.Services().Advance(4999);
    EXPECT_TRUE(Popups().empty());
    m_bed.Services().Advance(1);
    ASSERT_EQ(Popups().size(), 1u);

    CScriptedCommandBarControls& bar = m_bed.App().MenuBar();
    ASSERT_EQ(bar.Size(), 2u);
    CScriptedCommandBarControl* popup = bar.At(1);
    EXPECT_EQ(popup->Caption, CTeacherMenu::POPUP_CAPTION);
    EXPECT_EQ(popup->Type, msoControlPopup);
    EXPECT_FALSE(popup->Temporary);
    ASSERT_NE(popup->Children(), nullptr);
    ASSERT_EQ(popup->Children()->Size(), 1u);
    CScriptedCommandBarControl* button = popup->Children()->At(0);
    EXPECT_EQ(button->Type, msoControlButton);
    EXPECT_FALSE(button->Temporary);
    EXPECT_TRUE(button->BeginGroup);
    EXPECT_EQ(button->Caption, "关于(&A)");
    EXPECT_EQ(button->OnAction, "!<Slidewire.Addin>");
    EXPECT_EQ(button->Tag, "mnuTavroAbout");
    EXPECT_EQ(button->HelpContextId, 2003);
    EXPECT_EQ(button->TooltipText, "关于");
    EXPECT_EQ(button->ClickSinkCount(), 1u);

    for (int tick = 0; tick < 3; ++tick) {
        m_bed.Services().Advance(5000);
        EXPECT_EQ(Popups().size(), 1u) << "tick " << tick;
    }

    m_bed.Services().SetProcessRunning(CConnect::TEACHER_CLIENT, false);
    m_bed.Services().Advance(5000);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(bar.Size(), 1u);
    EXPECT_FALSE(fs::exists(CPath::Join(CPath::Parent(CAddInTestBed::LibraryPath()), CAddInLog::FOLDER_NAME)));
}

TEST_F(TeacherMenuTest, OnlyTheExactExecutableNameCounts)
{
    for (const char* name : {"podium.exe", "PODIUM.EXE", "Podium", "Podium.exe.bak"})
        m_bed.Services().SetProcessRunning(name, true);
    ASSERT_TRUE(m_bed.Start());
    m_bed.Services().Advance(15000);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(TeacherMenuTest, AnOpenAboutFormIsHiddenByTheNextPoll)
{
    m_bed.Services().SetProcessRunning(CConnect::TEACHER_CLIENT, true);
    ASSERT_TRUE(m_bed.Start());
    ASSERT_EQ(Popups().size(), 1u);
    Popups()[0]->Children()->At(0)->Click();
    const CManualServices::FormState& about = m_bed.Services().Form(EAddInForm::AboutForm);
    EXPECT_TRUE(about.Visible);
    EXPECT_EQ(about.Shows, 1);
    m_bed.Services().Advance(5000);
    EXPECT_FALSE(about.Visible);
    EXPECT_EQ(Popups().size(), 1u);
}

TEST_F(TeacherMenuTest, APopupLeftBehindIsReusedAndThenRemoved)
{
    CComPtr<ICommandBarControl> left;
    ASSERT_EQ(m_bed.App().MenuBar().Add(msoControlPopup, 0, VARIANT_FALSE, left.Receive()), S_OK);
    left->put_Caption(CTeacherMenu::POPUP_CAPTION);
    m_bed.Services().SetProcessRunning(CConnect::TEACHER_CLIENT, true);
    ASSERT_TRUE(m_bed.Start());
    m_bed.Services().Advance(10000);
    EXPECT_EQ(Popups().size(), 1u);

    m_bed.Services().SetProcessRunning(CConnect::TEACHER_CLIENT, false);
    m_bed.Services().Advance(5000);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(TeacherMenuTest, AHostWithoutAMenuBarKeepsItsAddInRunning)
{
    m_bed.App().Faults().FailAlways("CommandBars.Item");
    m_bed.Services().SetProcessRunning(CConnect::TEACHER_CLIENT, true);
    ASSERT_TRUE(m_bed.Start());
    m_bed.Services().Advance(10000);
    EXPECT_TRUE(Popups().empty());
    EXPECT_TRUE(m_bed.Services().IsTimerRunning(CConnect::TIMER_FIND_TEACHER));
    EXPECT_GE(m_bed.App().Faults().Calls("CommandBars.Item"), 3);
}

TEST_F(TeacherMenuTest, ARealPodiumProcessIsFoundThroughProc)
{
    // Copies of sleep under the teacher client's name and a near miss.
    const CTempTree& tree = m_bed.Tree();
    tree.MakeFolder("client");
    tree.MakeFolder("other");
    const std::string podium = tree.PathOf("client/Podium.exe");
    const std::string nearMiss = tree.PathOf("other/podium.exe");
    for (const std::string& copy : {podium, nearMiss}) {
        fs::copy_file("/bin/sleep", copy);
        fs::permissions(copy, fs::perms::owner_all);
    }
    m_bed.Services().UseSystemProcessList(true);

    CTestChildProcess lowerCase;
    ASSERT_TRUE(lowerCase.Start({nearMiss, "30"}, CTestChildProcess::EnvironmentWith({})));
    ASSERT_TRUE(m_bed.Start());
    m_bed.Services().Advance(5000);
    EXPECT_TRUE(Popups().empty());

    CTestChildProcess teacher;
    ASSERT_TRUE(teacher.Start({podium, "30"}, CTestChildProcess::EnvironmentWith({})));
    EXPECT_TRUE(WaitFor(
        [&] {
            m_bed.Services().Advance(5000);
            return Popups().size() == 1;
        },
        5s));

    teacher.Stop();
    m_bed.Services().Advance(5000);
    EXPECT_TRUE(Popups().empty());
}

} // namespace
