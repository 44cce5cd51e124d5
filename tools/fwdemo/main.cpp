// fwdemo: shows the window layer's dialog, controls, popup menu and layered
// round window. With --screenshot FILE it opens the combo box's list and the
// popup menu, saves a screenshot of the whole screen as PNG and exits.

#include "framework/window/GuiApplication.h"
#include "tools/fwdemo/DemoDialog.h"
#include "tools/fwdemo/RoundBadge.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int SETTLE_MS = 600;
// Where the dialog opens; the screenshot test looks for its parts from here.
constexpr int DIALOG_X = 40;
constexpr int DIALOG_Y = 40;

bool SaveScreenshot(const std::string& path)
{
    // Make sure every window has reached the X server before reading the screen.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            window->repaint();
        }
    }
    QCoreApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->grabWindow(0).save(QString::fromStdString(path), "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    std::string screenshot;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0) {
            screenshot = argv[i + 1];
        }
    }
    CGuiApplication app(argc, argv);
    CDemoDialog::RegisterTemplate();
    CDemoDialog dialog;
    if (!dialog.Create(CDemoDialog::TEMPLATE_ID)) {
        std::fprintf(stderr, "fwdemo: the dialog could not be created\n");
        return 1;
    }
    dialog.SetWindowPos(nullptr, DIALOG_X, DIALOG_Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dialog.ShowWindow(SW_SHOW);
    CRect window;
    dialog.GetWindowRect(&window);
    CRoundBadge badge;
    badge.Open(window.right + 30, window.top + 60, &dialog);

    if (screenshot.empty()) {
        dialog.SetTimer(1, 100000);
        return app.Run();
    }
    int status = 1;
    // Open the list, then the menu (a nested loop), then take the picture from inside it.
    QTimer::singleShot(SETTLE_MS / 2, [&dialog] { dialog.Combo().ShowDropDown(TRUE); });
    QTimer::singleShot(SETTLE_MS, [&] {
        QTimer::singleShot(SETTLE_MS, [&] {
            status = SaveScreenshot(screenshot) ? 0 : 2;
            CMenu::EndTracking();
        });
        dialog.ShowMenu();
        badge.DestroyWindow();
        dialog.DestroyWindow();
        QCoreApplication::exit(status);
    });
    app.Run();
    if (status == 0) {
        std::printf("%s\n", screenshot.c_str());
    }
    return status;
}
