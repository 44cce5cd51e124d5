#include "framework/window/FolderChooser.h"

#include "framework/window/ProgramEnd.h"
#include "framework/window/Wnd.h"

#include <glog/logging.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStringList>

namespace {

class CQtFolderChooser : public IFolderChooser
{
public:
    std::optional<std::string> ChooseFolder(CWnd* owner, const std::string& title,
                                            const std::string& startFolder) override
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
            LOG(WARNING) << "The folder chooser needs the GUI application, which this program does not run";
            return std::nullopt;
        }
        QWidget* parent = nullptr;
        if (owner != nullptr && owner->GetSafeHwnd() != nullptr)
            parent = owner->GetTopLevelParent()->GetWidget();
        QFileDialog dialog(parent, QString::fromStdString(title), QString::fromStdString(startFolder));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
        const CProgramEnd::CNestedLoop nested;
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty())
            return std::nullopt;
        return QDir(chosen.front()).absolutePath().toStdString();
    }
};

std::shared_ptr<IFolderChooser>& Chooser()
{
    static std::shared_ptr<IFolderChooser> chooser = std::make_shared<CQtFolderChooser>();
    return chooser;
}

} // namespace

std::shared_ptr<IFolderChooser> SetFolderChooser(std::shared_ptr<IFolderChooser> chooser)
{
    std::shared_ptr<IFolderChooser> previous = Chooser();
    Chooser() = chooser != nullptr ? std::move(chooser) : std::make_shared<CQtFolderChooser>();
    return previous;
}

std::optional<std::string> BrowseForFolder(CWnd* owner, const std::string& title, const std::string& startFolder)
{
    if (CProgramEnd::IsEnding())
        return std::nullopt;
    const std::shared_ptr<IFolderChooser> chooser = Chooser();
    return chooser->ChooseFolder(owner, title, startFolder);
}
