#pragma once

#include "framework/gfx/Font.h"
#include "framework/window/Wnd.h"

#include <string>
#include <vector>

// A status bar: a strip along the bottom of its parent's client area divided
// into panes, each a text in a sunken frame. The first pane takes the width
// the others leave; every other pane is as wide as its indicator text (set by
// SetIndicators) and shows it greyed, as a lock-key indicator that is off.
// The parent calls Reposition when its size changes.
class CStatusBar : public CWnd
{
public:
    // The usual id of a frame's status bar.
    static constexpr UINT DEFAULT_ID = 0xE801;
    static constexpr int HEIGHT = 20;
    static constexpr int PANE_GAP = 2;
    static constexpr int TEXT_MARGIN = 4;

    CStatusBar();

    BOOL Create(CWnd* parent, UINT id = DEFAULT_ID);
    // One pane per text; the first is the message pane.
    void SetIndicators(const std::vector<std::string>& texts);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    bool SetPaneText(int index, const std::string& text);
    std::string GetPaneText(int index) const;
    // A pane's rectangle in the bar's client area; empty for no such pane.
    CRect GetItemRect(int index) const;
    // Moves the bar to the bottom of its parent's client area.
    void Reposition();

protected:
    LRESULT ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct SPane
    {
        std::string text;
        int width = 0; // 0: takes what is left
    };
    void Paint();

    std::vector<SPane> m_panes;
    CFont m_font;
};
