#include "lectern/app/CourseSettingDlg.h"

#include "lectern/core/LecternGlobals.h"

#include "framework/window/GuiApplication.h"
#include "framework/window/MessageBox.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "tests/support/TempTree.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A dialog whose test acts once it is up, inside its modal loop.
class CScriptedDialog : public CCourseSettingDlg
{
public:
    using Script = std::function<void(CScriptedDialog&)>;
    explicit CScriptedDialog(Script script) : m_script(std::move(script)) {}
    BOOL OnInitDialog() override
    {
        const BOOL result = CCourseSettingDlg::OnInitDialog();
        QTimer::singleShot(0, [this] { m_script(*this); });
        return result;
    }

private:
    Script m_script;
};

class CRecordingAnswerer : public IMessageBoxAnswerer
{
public:
    int Answer(const MessageBoxQuestion& question) override
    {
        m_questions.push_back(question);
        return IDOK;
    }
    std::vector<MessageBoxQuestion> m_questions;
};

void PressKey(CWnd& wnd, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(wnd.GetWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(wnd.GetWidget(), &release);
}

class CourseSettingDlgTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ResetSettings();
        g_SavePath = m_tree.PathOf("save") + "/";
        g_ExeDir = m_tree.PathOf("exe");
        g_TeacherName = "张三";
        m_answerer = std::make_shared<CRecordingAnswerer>();
        SetMessageBoxAnswerer(m_answerer);
    }
    void TearDown() override
    {
        SetMessageBoxAnswerer(nullptr);
        ResetSettings();
        CGuiTest::TearDown();
    }

    CTempTree m_tree;
    std::shared_ptr<CRecordingAnswerer> m_answerer;
};

TEST_F(CourseSettingDlgTest, SizeAndPlacementFollowTheStyle)
{
    for (const int style : {0, 1}) {
        g_Style = style;
        CRect window;
        bool chapterShown = false;
        CScriptedDialog dialog([&](CScriptedDialog& d) {
            d.GetWindowRect(&window);
            chapterShown = d.GetChapterEdit().IsWindowVisible();
            d.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        const int height = style == 1 ? 268 : 228;
        EXPECT_EQ(window.Height(), height);
        EXPECT_EQ(window.Width(), 480);
        const CPoint expected =
            CCourseSettingDlg::Placement(CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)), height,
                                         GetSystemMetrics(SM_CYCAPTION));
        EXPECT_EQ(window.TopLeft(), expected);
        EXPECT_EQ(chapterShown, style == 1);
    }
    // y = (sh - h - 22) / 2, not above 0, 7 higher when there is room.
    EXPECT_EQ(CCourseSettingDlg::Placement(CSize(1920, 1080), 228, 22), CPoint(720, 408));
    EXPECT_EQ(CCourseSettingDlg::Placement(CSize(480, 260), 228, 22), CPoint(0, 5));
    EXPECT_EQ(CCourseSettingDlg::Placement(CSize(480, 200), 268, 22), CPoint(0, 0));
}

// A screenshot of the dialog: the caption "准备录制" sits in the middle of
// its 40-pixel strip, both ways.
TEST_F(CourseSettingDlgTest, TheCaptionIsCentredInItsStrip)
{
    for (const int style : {0, 1}) {
        SCOPED_TRACE(style);
        g_Style = style;
        QImage strip;
        CScriptedDialog dialog([&](CScriptedDialog& d) {
            PumpFor(50);
            CTempTree shots;
            const std::string path = shots.PathOf("dialog.png");
            CRect window;
            d.GetWindowRect(&window);
            if (CGuiApplication::SaveScreenshot(path))
                strip = QImage(QString::fromStdString(path)).copy(window.left, window.top, window.Width(), 40);
            d.EndDialog(IDCANCEL);
        });
        dialog.DoModal();
        ASSERT_FALSE(strip.isNull());
        // The caption's light pixels on the dark strip (the border column left out).
        int left = strip.width(), right = -1, top = strip.height(), bottom = -1;
        for (int y = 1; y < strip.height(); ++y) {
            for (int x = 1; x < strip.width() - 1; ++x) {
                if (qGray(strip.pixel(x, y)) < 160)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        ASSERT_GE(right, left) << "no caption drawn";
        EXPECT_NEAR((left + right) / 2.0, 240.0, 3.0) << "across";
        EXPECT_NEAR((top + bottom) / 2.0, 20.0, 3.0) << "down: " << top << " to " << bottom;
    }
}

TEST_F(CourseSettingDlgTest, ProposedNamesAppearAndEnterRunsStart)
{
    g_Style = 0;
    g_SingCourseName = "已录课程";
    m_tree.WriteFile("save/单章节/已录课程/001/Flarebox/Data/tavroPresentation.xml", "<presentation/>");
    std::string title;
    std::string lecturer;
    CScriptedDialog dialog([&](CScriptedDialog& d) {
        title = d.GetTitleEdit().GetWindowText();
        lecturer = d.GetLecturerEdit().GetWindowText();
        PressKey(d.GetTitleEdit(), Qt::Key_Return);
        // The box was answered; the dialog stays open until Esc.
        PressKey(d, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(title, "已录课程");
    EXPECT_EQ(lecturer, "张三");
    ASSERT_EQ(m_answerer->m_questions.size(), 1u);
    EXPECT_EQ(m_answerer->m_questions[0].caption, "提示");
    EXPECT_EQ(m_answerer->m_questions[0].text, "课程名称已存在，请输入其它名称");
    EXPECT_EQ(m_answerer->m_questions[0].icon, 1);
}

TEST_F(CourseSettingDlgTest, LongProposedNameShowsWholeAndStartRefusesIt)
{
    g_Style = 1;
    const std::string longName = "一二三四五六七八九十一二三四五六"; // 32 bytes
    g_MultiCourseName = longName;
    g_MultiChapterName = "第一章";
    std::string shown;
    CScriptedDialog dialog([&](CScriptedDialog& d) {
        shown = d.GetTitleEdit().GetWindowText();
        d.SendMessage(CCourseSettingDlg::WM_START_BTN);
        d.PostMessage(WM_CLOSE);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, longName);
    ASSERT_EQ(m_answerer->m_questions.size(), 1u);
    EXPECT_EQ(m_answerer->m_questions[0].caption, "出错");
    EXPECT_EQ(m_answerer->m_questions[0].text, "课程名称最长为30个字符，请重新输入");
    EXPECT_FALSE(std::filesystem::exists(m_tree.PathOf("save")));
}

TEST_F(CourseSettingDlgTest, StartPreparesTheCourseAndEndsWithOk)
{
    g_Style = 1;
    m_tree.WriteFile("exe/Template/Course/Flarebox/index.html", "<html/>");
    CScriptedDialog dialog([&](CScriptedDialog& d) {
        d.GetTitleEdit().SetWindowText("  数学 ");
        d.GetChapterEdit().SetWindowText("第一章");
        PressKey(d.GetTitleEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(m_answerer->m_questions.empty());
    EXPECT_EQ(g_MultiCourseName, "数学");
    EXPECT_EQ(g_MultiChapterName, "第一章");
    EXPECT_EQ(g_MultiChapterDir, m_tree.PathOf("save/多章节/数学/001"));
    EXPECT_TRUE(std::filesystem::is_regular_file(m_tree.PathOf("save/多章节/数学/001/Flarebox/index.html")));
}

TEST_F(CourseSettingDlgTest, CloseCrossEndsWithCancel)
{
    CScriptedDialog dialog([&](CScriptedDialog& d) {
        CRect rect;
        d.GetCloseButton().GetWindowRect(&rect);
        const QPoint point(rect.left + 10, rect.top + 10);
        MouseMove(d, point);
        MousePress(d, point);
        MouseRelease(d, point);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(std::filesystem::exists(m_tree.PathOf("save")));
}

} // namespace
