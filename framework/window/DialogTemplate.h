#pragma once

#include "framework/window/WindowTypes.h"

#include <optional>
#include <string>
#include <vector>

// A control of a dialog template, placed in dialog units.
struct DialogControlTemplate
{
    std::string className; // "Button", "Edit", "Static", "ListBox", "ComboBox", "msctls_progress32"
    std::string text;
    UINT id = 0;
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    RECT rectDlu;
};

// A dialog template written in code: style, size in dialog units and the
// controls. Dialog units convert with the base units 6 x 13 px (x * 6 / 4,
// y * 13 / 8), so 264 x 128 units are 396 x 208 pixels.
struct CDialogTemplate
{
    DWORD style = WS_POPUP | WS_SYSMENU | DS_SETFONT;
    DWORD exStyle = 0;
    int xDlu = 0;
    int yDlu = 0;
    int widthDlu = 0;
    int heightDlu = 0;
    std::string caption;
    std::string fontFace = "MS Shell Dlg";
    int fontPoints = 8;
    std::vector<DialogControlTemplate> controls;

    static int DluToPixelsX(int dlu) { return dlu * DIALOG_BASE_UNIT_X / 4; }
    static int DluToPixelsY(int dlu) { return dlu * DIALOG_BASE_UNIT_Y / 8; }

    // Templates are registered once by id (the programs' resource ids).
    static void Register(UINT id, CDialogTemplate dialogTemplate);
    static std::optional<CDialogTemplate> Find(UINT id);
};
