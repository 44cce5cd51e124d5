#include "leafer/app/PageDialog.h"

#include <glog/logging.h>

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include <cstdlib>
#include <memory>

namespace {

bool CanShowWindows()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0')
            return true;
    }
    return false;
}

} // namespace

std::string CPageDialog::AskForPage(const std::string& folder)
{
    std::unique_ptr<QApplication> ownApplication;
    if (QApplication::instance() == nullptr) {
        // Without a display Qt would end the process; the viewer ends
        // normally instead ("nothing to show").
        if (!CanShowWindows()) {
            LOG(WARNING) << "No display for the page dialog";
            return {};
        }
        static int argc = 1;
        static char name[] = "Leafer";
        static char* argv[] = {name, nullptr};
        ownApplication = std::make_unique<QApplication>(argc, argv);
    }
    QFileDialog dialog(nullptr, QString(), QString::fromStdString(folder));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QString::fromLatin1(NAME_FILTER));
    dialog.setDefaultSuffix(QString::fromLatin1(DEFAULT_SUFFIX));
    dialog.selectFile(QString::fromLatin1(DEFAULT_NAME));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
}
