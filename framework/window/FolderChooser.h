#pragma once

#include "framework/window/WindowTypes.h"

#include <memory>
#include <optional>
#include <string>

class CWnd;

// Shows the folder chooser. The default is Qt's own folder dialog (folders
// only, never the desktop's native one, so it behaves alike everywhere);
// tests install one that answers at once.
class IFolderChooser
{
public:
    virtual ~IFolderChooser() = default;
    // The chosen folder's absolute path, or nothing when cancelled.
    virtual std::optional<std::string> ChooseFolder(CWnd* owner, const std::string& title,
                                                    const std::string& startFolder) = 0;
};

// Installs a chooser for the whole process (null restores the default);
// returns the previous one.
std::shared_ptr<IFolderChooser> SetFolderChooser(std::shared_ptr<IFolderChooser> chooser);

// Asks for a folder, modal to the owner's top-level window (none: no owner),
// opening at startFolder. The chosen absolute folder, or nothing when the
// user cancels or no dialog can be shown.
std::optional<std::string> BrowseForFolder(CWnd* owner, const std::string& title, const std::string& startFolder);
