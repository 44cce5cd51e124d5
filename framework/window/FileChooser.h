#pragma once

#include "framework/window/WindowTypes.h"

#include <memory>
#include <string>

// Flags of the open-file dialog, with their usual values.
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

// What the open-file dialog asks for and, once accepted, what was chosen.
struct OpenFileName
{
    // The dialog is modal over this window's top-level window; null: none.
    HWND Owner = nullptr;
    // Empty: the dialog's own title.
    std::string Title;
    std::string InitialFolder;
    // The file-name patterns offered, separated by ';' or blanks
    // ("*.htm;*.html"); empty: every file.
    std::string Filter;
    // Added to a typed name that has no extension ("htm").
    std::string DefaultExtension;
    // In: the name proposed; out: the full path of the chosen file.
    std::string FileName;
    DWORD Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
};

// Shows the file choosers. The default presenter uses Qt's file dialog;
// tests install one that answers at once, so no dialog has to be driven.
class IFileChooserPresenter
{
public:
    virtual ~IFileChooserPresenter() = default;
    // TRUE with request.FileName set to the chosen path; FALSE when cancelled.
    virtual BOOL ChooseOpenFile(OpenFileName& request) = 0;
};

// Installs a presenter (null restores the default); returns the previous one.
std::shared_ptr<IFileChooserPresenter> SetFileChooserPresenter(std::shared_ptr<IFileChooserPresenter> presenter);

// The open-file dialog. TRUE with ofn.FileName the chosen file's full path
// (an existing file under OFN_FILEMUSTEXIST); FALSE when the user cancels or
// no dialog can be shown. A program that runs no GUI application yet (one
// without windows) gets one for the dialog's time; without a display the
// default dialog answers FALSE at once instead of ending the program.
BOOL GetOpenFileName(OpenFileName& ofn);
