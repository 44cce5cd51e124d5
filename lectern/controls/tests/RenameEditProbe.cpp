// rename_edit_probe: one CEditRename with the focus in a window captioned
// "rename_edit_probe", for the tests that drive it through the X server.
// When the box reports Enter (WM_RENAME_ENTER), the program prints the box's
// text and a newline to standard output and exits 0. With
// TAVRO_MESSAGE_BOX_LOG set, the box's warning is logged instead of shown.
#include "lectern/controls/EditRename.h"
#include "lectern/core/LecternMessages.h"

#include "framework/window/GuiApplication.h"
#include "framework/window/MessageBoxLog.h"

#include <cstdio>

namespace {

class CProbeWindow : public CWnd
{
public:
    CEditRename m_edit;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_RENAME_ENTER) {
            std::printf("%s\n", m_edit.GetWindowText().c_str());
            std::fflush(stdout);
            PostQuitMessage(0);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

int main(int argc, char** argv)
{
    CGuiApplication app(argc, argv);
    CMessageBoxLog::InstallFromEnvironment();
    CProbeWindow window;
    if (!window.CreateEx(0, "rename_edit_probe", WS_POPUP | WS_VISIBLE, CRect(200, 200, 520, 264), nullptr, 0) ||
        !window.m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(20, 20, 300, 44), &window, 100)) {
        std::fprintf(stderr, "rename_edit_probe: the window could not be created\n");
        return 1;
    }
    window.SetForegroundWindow();
    window.m_edit.SetFocus();
    const int status = RunMessageLoop();
    window.DestroyWindow();
    return status;
}
