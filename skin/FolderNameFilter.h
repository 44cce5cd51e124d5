#pragma once

#include "framework/window/WindowTypes.h"

#include <string>

// The rule of the name boxes whose text becomes a folder name (course and
// chapter names): the nine characters \ / : * ? " < > | are refused with the
// program's warning, typed or pasted, and a paste is refused whole when it
// holds one of them or a control character.
class CFolderNameFilter
{
public:
    static constexpr const char* WARNING = "课程名称不能包含\\ / : * ?< > |符号";

    // One of the nine characters.
    static bool IsRefused(char32_t character);
    // A text with none of the nine characters and no control character.
    static bool IsAcceptable(const std::string& utf8);
    // For WM_CHAR: whether the character may pass; shows the warning when not.
    // Control characters (Backspace, Ctrl+V, ...) pass: they are no text.
    static bool CheckCharacter(char32_t character);
    // For WM_PASTE: whether the clipboard's text may be pasted whole; shows
    // the warning when not. A clipboard without text passes (nothing is pasted).
    static bool CheckPaste(HWND edit);
    // The warning: AfxMessageBox with the warning icon.
    static void ShowWarning();
};
