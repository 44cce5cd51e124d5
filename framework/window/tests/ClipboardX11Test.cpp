// The clipboard is the desktop's: xclip reads what the program puts there,
// and what xclip puts there reaches an edit by WM_PASTE.
#include "framework/window/Clipboard.h"
#include "framework/window/Edit.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QProcess>

#include <cstdlib>

namespace {

// The clipboard is the X server's only with Qt's X11 platform; the other
// tests of the layer draw off-screen.
const bool g_onX11 = [] {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    }
    return false;
}();

class CClipboardX11Test : public CGuiTest
{
protected:
    void SetUp() override
    {
        if (!g_onX11) {
            GTEST_SKIP() << "needs the X server that test.sh starts";
        }
        CGuiTest::SetUp();
        ASSERT_TRUE(m_window.CreateTop(10, 10, 300, 80));
    }
    void TearDown() override
    {
        if (!g_onX11) {
            return;
        }
        ::CloseClipboard();
        if (m_xclip.state() != QProcess::NotRunning) {
            m_xclip.kill();
            m_xclip.waitForFinished(2000);
        }
        m_window.DestroyWindow();
        CGuiTest::TearDown();
    }
    std::optional<std::string> ReadClipboard()
    {
        if (!::OpenClipboard(m_window.m_hWnd)) {
            return std::nullopt;
        }
        std::optional<std::string> text = ::GetClipboardText();
        ::CloseClipboard();
        return text;
    }

    CProbeWnd m_window;
    QProcess m_xclip;
};

TEST_F(CClipboardX11Test, AnotherProgramReadsTheTextSetHere)
{
    const std::string text = "分享链接 https://example.org/s/课程";
    ASSERT_TRUE(::OpenClipboard(m_window.m_hWnd));
    ::EmptyClipboard();
    ASSERT_TRUE(::SetClipboardText(text));
    ::CloseClipboard();

    // The program answers xclip's request from its event loop, so pump while it reads.
    m_xclip.start("xclip", {"-o", "-selection", "clipboard"});
    ASSERT_TRUE(m_xclip.waitForStarted(5000)) << "xclip is missing (scripts/install-deps.sh)";
    ASSERT_TRUE(PumpUntil([&] { return m_xclip.state() == QProcess::NotRunning; }, 5000));
    EXPECT_EQ(m_xclip.exitCode(), 0);
    EXPECT_EQ(m_xclip.readAllStandardOutput().toStdString(), text);
}

TEST_F(CClipboardX11Test, TextAnotherProgramPutThereArrivesByPaste)
{
    const std::string text = "好名字 2";
    // In the foreground, xclip keeps the selection until it loses it or ends.
    m_xclip.start("xclip", {"-quiet", "-i", "-selection", "clipboard"});
    ASSERT_TRUE(m_xclip.waitForStarted(5000)) << "xclip is missing (scripts/install-deps.sh)";
    m_xclip.write(QByteArray::fromStdString(text));
    m_xclip.closeWriteChannel();
    ASSERT_TRUE(PumpUntil([&] { return ReadClipboard() == text; }, 5000)) << "xclip did not take the clipboard";

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 250, 34), &m_window, 100));
    edit.SetWindowText("名字:");
    edit.SetSel(3, 3);
    edit.SendMessage(WM_PASTE);
    EXPECT_EQ(edit.GetWindowText(), "名字:" + text);
    edit.DestroyWindow();
}

} // namespace
