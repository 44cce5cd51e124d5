// skindemo: shows the recorder's skinned controls in their looks (and tells
// on stdout the presses that reach its window and the record button's
// clicks), or runs its message box alone and exits with the box's answer
// (1 IDOK, 2 IDCANCEL; 64 for a bad command line), or shows the rename box
// alone and prints its text when Enter is pressed in it. With
// TAVRO_MESSAGE_BOX_LOG set the boxes are answered into that file instead of
// shown (the message box, the rename box's warning), as in every program of
// the suite.

#include "tools/skindemo/RenameEditWindow.h"
#include "tools/skindemo/SkinDemoDialog.h"
#include "tools/skindemo/SkinDemoOptions.h"

#include "skin/MessageBoxDlg.h"
#include "skin/ProgramFolder.h"

#include "framework/system/FileOperation.h"
#include "framework/window/GuiApplication.h"
#include "framework/window/MessageBoxLog.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int RunMessageBox(const CSkinDemoOptions& options)
{
    CMessageBoxDlg box(options.caption, options.text, options.layout, options.icon, options.okText, options.cancelText,
                       nullptr);
    if (options.width > 0) {
        box.m_nWidth = options.width;
        box.m_nHeight = options.height;
    }
    const INT_PTR result = box.DoModal();
    if (result == IDOK || result == IDCANCEL) {
        return static_cast<int>(result);
    }
    std::fprintf(stderr, "skindemo: the message box could not run\n");
    return 3;
}

int RunRenameEdit()
{
    CRenameEditWindow window;
    if (!window.Create()) {
        std::fprintf(stderr, "skindemo: the window could not be created\n");
        return 1;
    }
    return RunMessageLoop();
}

int RunDemo(const CSkinDemoOptions& options)
{
    CSkinDemoDialog::RegisterTemplate();
    CSkinDemoDialog dialog;
    if (!dialog.Create(CSkinDemoDialog::TEMPLATE_ID)) {
        std::fprintf(stderr, "skindemo: the window could not be created\n");
        return 1;
    }
    dialog.ShowWindow(SW_SHOW);
    if (!options.screenshot.empty()) {
        dialog.StartScreenshot(options.screenshot);
    }
    const int status = RunMessageLoop();
    if (!options.screenshot.empty() && status == 0) {
        std::printf("%s\n", options.screenshot.c_str());
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<CSkinDemoOptions> options =
        CSkinDemoOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::fputs(CSkinDemoOptions::USAGE, stderr);
        return CSkinDemoOptions::EXIT_USAGE;
    }
    g_ExeDir = options->programFolder.empty() ? CFileOperation().GetExeFolder() : options->programFolder;
    CGuiApplication app(argc, argv);
    CMessageBoxLog::InstallFromEnvironment();
    if (options->renameEdit) {
        return RunRenameEdit();
    }
    return options->messageBox ? RunMessageBox(*options) : RunDemo(*options);
}
