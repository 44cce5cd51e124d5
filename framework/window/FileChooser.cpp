#include "framework/window/FileChooser.h"

#include "framework/window/ProgramEnd.h"
#include "framework/window/Wnd.h"

#include <glog/logging.h>

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include <cerrno>
#include <cstdlib>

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

// The patterns of a filter as Qt's name filter wants them: separated by
// blanks.
QString NameFilter(const std::string& filter)
{
    QString patterns = QString::fromStdString(filter);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return patterns.simplified();
}

class CQtFileChooserPresenter : public IFileChooserPresenter
{
public:
    BOOL ChooseOpenFile(OpenFileName& request) override
    {
        std::unique_ptr<QApplication> ownApplication;
        if (QCoreApplication::instance() == nullptr) {
            // Without a display Qt would end the process.
            if (!CanShowWindows()) {
                LOG(WARNING) << "No display for the open-file dialog";
                return FALSE;
            }
            static int argc = 1;
            static char* argv[] = {program_invocation_short_name, nullptr};
            ownApplication = std::make_unique<QApplication>(argc, argv);
        } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
            LOG(WARNING) << "The open-file dialog needs the GUI application, which this program does not run";
            return FALSE;
        }

        QWidget* owner = nullptr;
        if (CWnd* wnd = CWnd::FromHandle(request.Owner))
            owner = wnd->GetTopLevelParent()->GetWidget();
        QFileDialog dialog(owner, QString::fromStdString(request.Title), QString::fromStdString(request.InitialFolder));
        dialog.setFileMode((request.Flags & OFN_FILEMUSTEXIST) != 0 ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (!request.Filter.empty())
            dialog.setNameFilter(NameFilter(request.Filter));
        if (!request.DefaultExtension.empty())
            dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExtension));
        if (!request.FileName.empty())
            dialog.selectFile(QString::fromStdString(request.FileName));
        const CProgramEnd::CNestedLoop nested;
        if (dialog.exec() != QDialog::Accepted)
            return FALSE;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty())
            return FALSE;
        request.FileName = chosen.front().toStdString();
        return TRUE;
    }
};

std::shared_ptr<IFileChooserPresenter>& Presenter()
{
    static std::shared_ptr<IFileChooserPresenter> presenter = std::make_shared<CQtFileChooserPresenter>();
    return presenter;
}

} // namespace

std::shared_ptr<IFileChooserPresenter> SetFileChooserPresenter(std::shared_ptr<IFileChooserPresenter> presenter)
{
    std::shared_ptr<IFileChooserPresenter> previous = Presenter();
    Presenter() = presenter != nullptr ? std::move(presenter) : std::make_shared<CQtFileChooserPresenter>();
    return previous;
}

BOOL GetOpenFileName(OpenFileName& ofn)
{
    if (CProgramEnd::IsEnding())
        return FALSE;
    const std::shared_ptr<IFileChooserPresenter> presenter = Presenter();
    return presenter->ChooseOpenFile(ofn);
}
