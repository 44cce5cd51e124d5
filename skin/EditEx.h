#pragma once

#include "framework/window/Edit.h"

#include <cstddef>
#include <string>

// The text box of the course setting and login dialogs. With its name filter
// on (the course name box) it refuses, with the program's warning, the
// characters a folder name cannot hold: typed, committed by an input method,
// or pasted (a paste is refused whole). With a byte limit it takes no input
// beyond that many GB18030 bytes ("a Chinese character counts 2"): a typed
// character that does not fit is refused, a paste is cut at the last whole
// character that fits. Text set by the program (WM_SETTEXT) is never cut.
class CEditEx : public CEdit
{
public:
    BOOL m_nameFilter = FALSE;

    // The most GB18030 bytes that input may make the text; 0 for no limit.
    void LimitBytes(std::size_t maxBytes) { m_maxBytes = maxBytes; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The bytes left for input that replaces the selection.
    std::size_t RoomForInput() const;
    bool FitsCharacter(char32_t character) const;
    void PasteWithinLimit();

    std::size_t m_maxBytes = 0;
};
