#include "framework/window/ProgramEnd.h"

#include "framework/window/Dialog.h"
#include "framework/window/MessageBox.h"
#include "framework/window/tests/GuiTestSupport.h"

#include "framework/system/EndSignalWatcher.h"
#include "framework/system/EndSignals.h"

#include <QTimer>

#include <csignal>
#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT TEMPLATE_END = 9101;

// A dialog that notes what happens to it: "<name> up" once it is up (then
// its script runs from its loop), "<name> close ..." when WM_CLOSE reaches
// it, saying whether its close would have asked its question.
class CEndTestDialog : public CDialog
{
public:
    CEndTestDialog(std::vector<std::string>& events, std::string name, CWnd* parent,
                   std::function<void(CEndTestDialog&)> script = {})
        : CDialog(TEMPLATE_END, parent), m_events(events), m_name(std::move(name)), m_script(std::move(script))
    {
    }
    BOOL OnInitDialog() override
    {
        m_events.push_back(m_name + " up");
        if (m_script)
            QTimer::singleShot(0, [this] { m_script(*this); });
        return TRUE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_CLOSE)
            return CDialog::WindowProc(message, wParam, lParam);
        m_events.push_back(m_name + (CProgramEnd::IsEnding() ? " close without question" : " close with question"));
        EndDialog(IDOK);
        return 0;
    }

private:
    std::vector<std::string>& m_events;
    std::string m_name;
    std::function<void(CEndTestDialog&)> m_script;
};

// End signals are blocked on the test's thread and sent to it alone.
class ProgramEndTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        pthread_sigmask(SIG_SETMASK, nullptr, &m_oldMask);
        CEndSignals::Block();
        CDialogTemplate plain;
        plain.style = WS_POPUP | WS_SYSMENU | DS_SETFONT;
        plain.widthDlu = 100;
        plain.heightDlu = 60;
        CDialogTemplate::Register(TEMPLATE_END, plain);
        CProgramEnd::Reset();
    }
    void TearDown() override
    {
        CProgramEnd::Reset();
        CEndSignals().TakePending();
        pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
        CGuiTest::TearDown();
    }

    std::vector<std::string> m_events;

private:
    sigset_t m_oldMask{};
};

TEST_F(ProgramEndTest, ASignalClosesTheOpenBoxThenTheMainWindowWithoutItsQuestion)
{
    CEndTestDialog main(m_events, "main", nullptr, [this](CEndTestDialog& window) {
        CEndTestDialog box(m_events, "box", &window, [](CEndTestDialog&) { pthread_kill(pthread_self(), SIGTERM); });
        m_events.push_back("box gave " + std::to_string(box.DoModal()));
        // Nothing new asks or opens while the program ends.
        CEndTestDialog later(m_events, "later", &window);
        m_events.push_back("later gave " + std::to_string(later.DoModal()));
        MessageBoxQuestion quit;
        quit.caption = "退出";
        quit.text = "是否退出？";
        const std::optional<int> question = AskMessageBoxAnswerer(quit);
        m_events.push_back("question gave " + std::to_string(question.value_or(-1)));
        m_events.push_back("plain box gave " + std::to_string(::MessageBox(nullptr, "?", "c", MB_YESNO)));
    });
    CProgramEnd::SetMainWindow(&main);
    CEndSignalWatcher watcher(
        [this](int signalNumber) { m_events.push_back("handler " + std::to_string(signalNumber)); });
    ASSERT_TRUE(watcher.IsWatching());
    EXPECT_EQ(main.DoModal(), IDOK);
    const std::vector<std::string> expected = {
        "main up",         "box up",           "handler " + std::to_string(SIGTERM), "box gave 2", "later gave 2",
        "question gave 2", "plain box gave 7", "main close without question",
    };
    EXPECT_EQ(m_events, expected);
}

TEST_F(ProgramEndTest, WorkThatKeepsItselfEndsFirstAndAMainWindowMadeLaterClosesAtOnce)
{
    // A save in progress runs to its end; the main window closes after it.
    CEndTestDialog main(m_events, "main", nullptr, [this](CEndTestDialog& window) {
        CEndTestDialog save(m_events, "save", &window, [this](CEndTestDialog& dialog) {
            CProgramEnd::Begin();
            QTimer::singleShot(100, [this, &dialog] {
                m_events.push_back("save done");
                dialog.EndDialog(IDOK);
            });
        });
        save.KeepThroughProgramEnd();
        m_events.push_back("save gave " + std::to_string(save.DoModal()));
    });
    CProgramEnd::SetMainWindow(&main);
    EXPECT_EQ(main.DoModal(), IDOK);
    EXPECT_EQ(m_events, (std::vector<std::string>{"main up", "save up", "save done", "save gave 1",
                                                  "main close without question"}));

    // The end began before the program's main window existed (a start-up).
    m_events.clear();
    CProgramEnd::Reset();
    CProgramEnd::Begin();
    CEndTestDialog late(m_events, "late", nullptr);
    CProgramEnd::SetMainWindow(&late);
    EXPECT_EQ(late.DoModal(), IDOK);
    EXPECT_EQ(m_events, (std::vector<std::string>{"late up", "late close without question"}));
}

TEST_F(ProgramEndTest, APlainMessageBoxOnTheScreenIsClosedAsCancelled)
{
    const std::shared_ptr<IMessageBoxPresenter> previous = SetMessageBoxPresenter(nullptr);
    QTimer::singleShot(100, [] { CProgramEnd::Begin(); });
    EXPECT_EQ(::MessageBox(nullptr, "text", "caption", MB_OKCANCEL), IDCANCEL);
    SetMessageBoxPresenter(previous);
}

} // namespace
