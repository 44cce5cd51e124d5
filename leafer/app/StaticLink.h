#pragma once

#include "framework/window/Static.h"

#include <string>

// A static control that opens an address when clicked, through the desktop's
// opener: drawn in the link colour (blue; purple once visited), with the
// pointing-hand cursor over it. A visited link turns blue again when its
// hover timer finds the cursor gone from it. When the opener fails the desktop
// beeps and the link stays unvisited; an empty address makes a click only
// log (the address is a setting that may be turned off).
class CStaticLink : public CStatic
{
public:
    static constexpr COLORREF UNVISITED_COLOUR = RGB(0x00, 0x00, 0xFF);
    static constexpr COLORREF VISITED_COLOUR = RGB(0x80, 0x00, 0x80);
    static constexpr UINT_PTR HOVER_TIMER_ID = 1;
    static constexpr UINT HOVER_CHECK_MS = 100;

    explicit CStaticLink(std::string target = {}) : m_target(std::move(target)) {}

    void SetTarget(const std::string& target) { m_target = target; }
    const std::string& GetTarget() const { return m_target; }
    COLORREF GetColour() const { return m_colour; }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnLButtonDown();
    void OnTimer(UINT_PTR id);
    LRESULT OnCtlColor(CDC* dc);
    void SetColour(COLORREF colour);
    bool IsCursorOver() const;

    std::string m_target;
    COLORREF m_colour = UNVISITED_COLOUR;
    // The cursor left the control since the last click (WM_MOUSELEAVE).
    bool m_cursorLeft = false;
};
