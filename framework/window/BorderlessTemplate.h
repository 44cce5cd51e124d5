#pragma once

#include "framework/window/DialogTemplate.h"

#include <string>

// The template of a dialog that draws its whole face itself: a popup without
// caption bar, border or controls, registered once under its resource id.
// Most of the programs' dialogs are of this kind; each describes its template
// in one statement:
//
//   CBorderlessTemplate{.sizePx = {WIDTH, HEIGHT}, .caption = CAPTION}.RegisterOnce(IDD);
struct CBorderlessTemplate
{
    static constexpr DWORD DEFAULT_STYLE = WS_POPUP | WS_SYSMENU | DS_SETFONT;

    // The size in dialog units, or in pixels when sizePx is not empty (then
    // in whole dialog units, rounded down: such dialogs give themselves their
    // exact pixel size as they start).
    SIZE sizeDlu{};
    SIZE sizePx{};
    // The window's title: no caption bar shows it, but the desktop and the
    // programs that find the window by it do.
    std::string caption{};
    DWORD style = DEFAULT_STYLE;
    DWORD exStyle = 0;

    // The dialog template this describes.
    CDialogTemplate Build() const;
    // Registers the template under id unless the id has one already, so a
    // dialog may call it from every constructor.
    void RegisterOnce(UINT id) const;
};
