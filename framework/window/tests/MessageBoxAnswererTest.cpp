#include "framework/window/MessageBox.h"
#include "framework/window/MessageBoxLog.h"
#include "framework/window/tests/GuiTestSupport.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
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

// A test that needs the other answer names the boxes by caption: those get
// their second button, every other box its first, and all are logged alike.
TEST_F(CMessageBoxAnswererTest, TheBoxLogAnswersTheListedCaptionsWithTheirSecondButton)
{
    CTempTree tree;
    const std::string path = tree.PathOf("boxes.txt");
    CScopedEnv variable(CMessageBoxLog::VARIABLE, path);
    CScopedEnv cancel(CMessageBoxLog::CANCEL_VARIABLE, "发布课程||退出");
    ASSERT_TRUE(CMessageBoxLog::InstallFromEnvironment());

    struct Case
    {
        std::string caption;
        UINT type;
        int answer;
    };
    const std::vector<Case> plain = {
        {"退出", MB_YESNO, IDNO},  {"退出", MB_OKCANCEL, IDCANCEL}, {"退出", MB_OK, IDOK},
        {"提示", MB_YESNO, IDYES}, {"提示", MB_OKCANCEL, IDOK},     {"发布", MB_OKCANCEL, IDOK},
    };
    for (const Case& c : plain)
        EXPECT_EQ(MessageBox(nullptr, "正文", c.caption, c.type), c.answer) << c.caption << " " << c.type;
    EXPECT_EQ(AskMessageBoxAnswerer({"发布课程", "上传失败", 1, 1, "重新上传", "取消上传"}), IDCANCEL);
    EXPECT_EQ(AskMessageBoxAnswerer({"发布课程 ", "上传失败", 1, 1, "重新上传", "取消上传"}), IDOK)
        << "only the exact caption is listed";
    EXPECT_EQ(AskMessageBoxAnswerer({"", "空", 1, 1, "", ""}), IDOK) << "the empty piece names no box";
    EXPECT_EQ(ReadFileText(path), "退出\t正文\n退出\t正文\n退出\t正文\n提示\t正文\n提示\t正文\n发布\t正文\n"
                                  "发布课程\t上传失败\n发布课程 \t上传失败\n\t空\n");
}

// The standard box labels its buttons in the programs' language, and the
// button pressed decides the answer.
TEST_F(CMessageBoxAnswererTest, TheStandardBoxNamesItsButtonsInChineseAndAnswersWithThePressedOne)
{
    struct Case
    {
        UINT type;
        std::vector<std::string> labels;
        QMessageBox::StandardButton press;
        int answer;
    };
    const std::vector<Case> cases = {
        {MB_OK, {"确定"}, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL, {"确定", "取消"}, QMessageBox::Cancel, IDCANCEL},
        {MB_OKCANCEL, {"确定", "取消"}, QMessageBox::Ok, IDOK},
        {MB_YESNO, {"是", "否"}, QMessageBox::No, IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<std::string> labels;
        bool pressed = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || pressed) {
                return;
            }
            for (QAbstractButton* button : box->buttons()) {
                labels.push_back(button->text().toStdString());
            }
            pressed = true;
            box->button(c.press)->click();
        });
        poll.start(20);
        EXPECT_EQ(MessageBox(nullptr, "正文", "标题", c.type), c.answer);
        std::sort(labels.begin(), labels.end());
        std::vector<std::string> expected = c.labels;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(labels, expected);
    }
}

} // namespace
