#pragma once

#include "framework/window/WindowTypes.h"

#include <memory>
#include <optional>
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

// What a program's own (skinned) message box asks: its caption, its text
// (markup in the boxes that draw with markup), its button layout and
// picture, and the captions of its two buttons (empty: the box's defaults).
struct MessageBoxQuestion
{
    std::string caption;
    std::string text;
    int layout = 0;
    int icon = 0;
    std::string okText;
    std::string cancelText;
};

// Answers the program's own message boxes in place of the user, so that an
// unattended run never waits for a click. A box that draws itself asks the
// installed answerer first and shows no window when it answers; the answer
// is IDOK or IDCANCEL.
class IMessageBoxAnswerer
{
public:
    virtual ~IMessageBoxAnswerer() = default;
    virtual int Answer(const MessageBoxQuestion& question) = 0;
};

// Installs an answerer for the whole process (null: none, the boxes run);
// returns the previous one. GUI thread only.
std::shared_ptr<IMessageBoxAnswerer> SetMessageBoxAnswerer(std::shared_ptr<IMessageBoxAnswerer> answerer);

// The installed answerer's answer, or nothing when none is installed (the box
// then runs as usual).
std::optional<int> AskMessageBoxAnswerer(const MessageBoxQuestion& question);
