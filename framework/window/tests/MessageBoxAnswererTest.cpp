#include "framework/window/MessageBox.h"
#include "framework/window/MessageBoxLog.h"
#include "framework/window/tests/GuiTestSupport.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

class CRecordingAnswerer : public IMessageBoxAnswerer
{
public:
    int Answer(const MessageBoxQuestion& question) override
    {
        m_questions.push_back(question);
        return m_answer;
    }
    std::vector<MessageBoxQuestion> m_questions;
    int m_answer = IDCANCEL;
};

class CMessageBoxAnswererTest : public CGuiTest
{
protected:
    void TearDown() override
    {
        // Whatever a test installed, the next one starts without it.
        SetMessageBoxAnswerer(nullptr);
        SetMessageBoxPresenter(nullptr);
        CGuiTest::TearDown();
    }
};

TEST_F(CMessageBoxAnswererTest, AnInstalledAnswererIsAskedWithTheWholeQuestionUntilItIsRemoved)
{
    const MessageBoxQuestion question{"警告", "删除<Run Foreground='red'>课程</Run>?", 1, 2, "删除", "保留"};
    EXPECT_FALSE(AskMessageBoxAnswerer(question).has_value()) << "none installed: the box runs";

    auto answerer = std::make_shared<CRecordingAnswerer>();
    EXPECT_EQ(SetMessageBoxAnswerer(answerer), nullptr);
    EXPECT_EQ(AskMessageBoxAnswerer(question), IDCANCEL);
    answerer->m_answer = IDOK;
    EXPECT_EQ(AskMessageBoxAnswerer(question), IDOK);
    ASSERT_EQ(answerer->m_questions.size(), 2u);
    const MessageBoxQuestion& asked = answerer->m_questions.back();
    EXPECT_EQ(asked.caption, question.caption);
    EXPECT_EQ(asked.text, question.text);
    EXPECT_EQ(asked.layout, 1);
    EXPECT_EQ(asked.icon, 2);
    EXPECT_EQ(asked.okText, "删除");
    EXPECT_EQ(asked.cancelText, "保留");

    EXPECT_EQ(SetMessageBoxAnswerer(nullptr), answerer);
    EXPECT_FALSE(AskMessageBoxAnswerer(question).has_value());
    EXPECT_EQ(answerer->m_questions.size(), 2u);
}

// Unattended runs: every box of the program, plain or skinned, is written to
// the file and answered without a window.
TEST_F(CMessageBoxAnswererTest, TheBoxLogAnswersPlainAndSkinnedBoxesAndWritesOneLineEach)
{
    CTempTree tree;
    const std::string path = tree.PathOf("boxes.txt");
    {
        CScopedEnv unset(CMessageBoxLog::VARIABLE);
        ::unsetenv(CMessageBoxLog::VARIABLE);
        EXPECT_FALSE(CMessageBoxLog::InstallFromEnvironment());
        EXPECT_FALSE(AskMessageBoxAnswerer({"a", "b", 0, 0, "", ""}).has_value());
    }
    CScopedEnv variable(CMessageBoxLog::VARIABLE, path);
    ASSERT_TRUE(CMessageBoxLog::InstallFromEnvironment());
    const int windows = LiveWindowCount();

    EXPECT_EQ(MessageBox(nullptr, "已有一个实例", "Lectern", MB_OK | MB_ICONWARNING), IDOK);
    EXPECT_EQ(MessageBox(nullptr, "退出?", "Lectern", MB_YESNO), IDYES);
    // The skinned boxes get their Enter answer in every layout.
    for (int layout : {0, 1, 2}) {
        const MessageBoxQuestion question{"提示", "第" + std::to_string(layout) + "<LineBreak/>行", layout, 1, "", ""};
        EXPECT_EQ(AskMessageBoxAnswerer(question), IDOK) << layout;
    }
    EXPECT_EQ(LiveWindowCount(), windows);
    EXPECT_EQ(ReadFileText(path), "Lectern\t已有一个实例\n"
                                  "Lectern\t退出?\n"
                                  "提示\t第0<LineBreak/>行\n"
                                  "提示\t第1<LineBreak/>行\n"
                                  "提示\t第2<LineBreak/>行\n");
}

} // namespace
