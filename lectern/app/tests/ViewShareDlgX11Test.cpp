// The share dialog on the test's X server: the X pointer over the WeChat
// button shows the QR code in its bubble. With TAVRO_SCREENSHOT_DIR set the
// screen is saved there as lectern-share-dialog.png.
#include "lectern/app/ViewShareDlg.h"

#include "lectern/core/LecternGlobals.h"
#include "skin/TitleTip.h"

#include "framework/window/tests/GuiTestSupport.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestProcess.h"
#include "tests/support/XScreen.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>

namespace {

// The dialog is the X server's only with Qt's X11 platform.
const bool g_onX11 = [] {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return false;
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}();

class ViewShareDlgX11Test : public CGuiTest
{
};

TEST_F(ViewShareDlgX11Test, ThePointerOverWeChatShowsTheQrCodeInItsBubble)
{
    ASSERT_TRUE(g_onX11) << "needs the X server that test.sh starts";
    // The program's pictures: the buttons and the bubble's background.
    const std::string previousExeDir = g_ExeDir;
    g_ExeDir = TAVRO_BIN_DIR;
    CTempTree tree;
    tree.MakeFolder("course/navigate");
    CourseInfo course;
    course.Name = "物理 & 化学";
    course.Path = tree.PathOf("course");
    course.PublishURL = "https://cloud.example.org/cloud/course_1";
    CViewShareDlg dialog;
    dialog.m_pCourse = &course;
    ASSERT_TRUE(dialog.Create(CViewShareDlg::IDD, nullptr));
    dialog.ShowWindow(SW_SHOW);
    // Bubbles show only while the program has the focus.
    const CXScreen screen = CXScreen::FromEnvironment();
    std::string id;
    ASSERT_TRUE(PumpUntil([&] { return !(id = screen.WindowId(CViewShareDlg::CAPTION)).empty(); }, 3000));
    RunProgram({"xdotool", "windowfocus", "--sync", id});
    ASSERT_TRUE(PumpUntil([] { return CWnd::GetFocus() != nullptr; }, 3000)) << "the dialog never got the focus";

    CCommonButton* weChat = dialog.GetWeChatButton();
    ASSERT_NE(weChat, nullptr);
    ASSERT_NE(weChat->GetTitleTip(), nullptr);
    const QImage qr(QString::fromStdString(CViewShareDlg::QrCodePath(course)));
    ASSERT_FALSE(qr.isNull());
    const CSize bubble = weChat->GetTitleTip()->ContentSize();
    EXPECT_EQ(bubble.cx - 16, bubble.cy - 23) << "the bubble holds the square QR picture inside its margins";
    EXPECT_LE(bubble.cx - 16, qr.width());

    CRect button;
    weChat->GetWindowRect(&button);
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", std::to_string(button.CenterPoint().x - 3),
                          std::to_string(button.CenterPoint().y - 3)}),
              0);
    ASSERT_EQ(RunProgram({"xdotool", "mousemove_relative", "--", "2", "2"}), 0);
    EXPECT_TRUE(PumpUntil([&] { return weChat->GetTitleTip()->IsWindowVisible() != FALSE; }, 3000))
        << "no bubble over the WeChat button";
    if (const char* folder = std::getenv("TAVRO_SCREENSHOT_DIR")) {
        PumpFor(200);
        RunProgram({"mkdir", "-p", folder});
        const std::string file = std::string(folder) + "/lectern-share-dialog.png";
        const int w = GetSystemMetrics(SM_CXSCREEN);
        const int h = GetSystemMetrics(SM_CYSCREEN);
        EXPECT_EQ(RunProgram({"ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-video_size",
                              std::to_string(w) + "x" + std::to_string(h), "-i",
                              std::string(std::getenv("DISPLAY")) + "+0,0", "-frames:v", "1", file}),
                  0);
    }
    RunProgram({"xdotool", "mousemove", "0", "0"});
    dialog.DestroyWindow();
    g_ExeDir = previousExeDir;
}

} // namespace
