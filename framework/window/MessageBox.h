#pragma once

#include "framework/window/WindowTypes.h"

#include <memory>
#include <string>

// Shows a plain message box and returns the button pressed (IDOK, IDCANCEL,
// IDYES, IDNO). The default presenter uses a Qt message box; tests install
// one that answers at once.
class IMessageBoxPresenter
{
public:
    virtual ~IMessageBoxPresenter() = default;
    virtual int Present(HWND owner, const std::string& text, const std::string& caption, UINT type) = 0;
};

// Installs a presenter (null restores the default); returns the previous one.
std::shared_ptr<IMessageBoxPresenter> SetMessageBoxPresenter(std::shared_ptr<IMessageBoxPresenter> presenter);

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type);
// A message box owned by the active window with the program's name as caption.
int AfxMessageBox(const std::string& text, UINT type = MB_OK);
