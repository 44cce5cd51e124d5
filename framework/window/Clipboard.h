#pragma once

#include "framework/window/WindowTypes.h"

#include <optional>
#include <string>

// The desktop clipboard (the X CLIPBOARD selection, through Qt), with the
// platform's rule that one window at a time has it open: OpenClipboard fails
// while another owner holds it, and the other calls need it open. Text set
// here is what other programs paste; it stays available while the program
// runs (unless a clipboard manager keeps it beyond that). GUI thread only.

// Opens the clipboard for the owner (null is allowed). FALSE while another
// owner has it open, or when the desktop offers no clipboard (no application
// object is running).
BOOL OpenClipboard(HWND owner);
// Empties the clipboard; FALSE when it is not open.
BOOL EmptyClipboard();
// Puts UTF-8 text on the clipboard; FALSE when it is not open.
BOOL SetClipboardText(const std::string& utf8);
// The clipboard's text; none when the clipboard is not open or holds no text.
std::optional<std::string> GetClipboardText();
// Closes the clipboard; FALSE when it was not open.
BOOL CloseClipboard();
