#pragma once

#include "framework/gfx/Font.h"
#include "framework/window/HoverTip.h"

#include <string>
#include <utility>
#include <vector>

// A plain tool tip: one line of text, black on pale yellow in a thin black
// frame, that appears below the cursor once it has rested on one of the
// tip's tools (child windows such as buttons) for INITIAL_DELAY_MS.
//
// The owner hands its input over with RelayEvent from its
// PreTranslateMessage, which sees the mouse messages of its children too.
// As a hover tip it takes neither the pointer nor the focus and hides when
// the cursor leaves the tool, on any key or button press and when the program
// loses the focus.
class CToolTipCtrl : public CHoverTip
{
public:
    static constexpr UINT INITIAL_DELAY_MS = 500;
    // The text's distance from the frame, and the tip's distance below the cursor.
    static constexpr int TEXT_MARGIN = 3;
    static constexpr int BELOW_CURSOR = 20;
    static constexpr COLORREF BACKGROUND = RGB(0xFF, 0xFF, 0xE1);
    static constexpr COLORREF INK = RGB(0, 0, 0);

    CToolTipCtrl();
    ~CToolTipCtrl() override;

    // Creates the hidden tip window with no tools.
    BOOL Create();
    // A tool and its text; a tool added again gets the new text.
    void AddTool(const CWnd& tool, const std::string& text);
    // Starts the delay when the cursor moves onto a tool, cancels it when it
    // moves elsewhere or a button goes down.
    void RelayEvent(const MSG& msg);

    // The text shown, empty while the tip is hidden.
    std::string ShownText() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    static constexpr UINT_PTR DELAY_TIMER = 2;

    const std::string* TextOf(HWND tool) const;
    void ShowForPendingTool();

    std::vector<std::pair<HWND, std::string>> m_tools;
    HWND m_pendingTool = nullptr; // the tool under the cursor
    bool m_waiting = false;       // the delay runs for m_pendingTool
    bool m_pressed = false;       // a button went down on m_pendingTool
    std::string m_text;
    CFont m_font;
};
