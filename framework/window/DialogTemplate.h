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
    // Pixels in whole dialog units, rounded down.
    static int PixelsToDluX(int pixels) { return pixels * 4 / DIALOG_BASE_UNIT_X; }
    static int PixelsToDluY(int pixels) { return pixels * 8 / DIALOG_BASE_UNIT_Y; }
    // The size of a dialog laid out in pixels, in whole dialog units (rounded
    // down: such dialogs give themselves their exact pixel size as they start).
    void SetSizeInPixels(int width, int height)
    {
        widthDlu = PixelsToDluX(width);
        heightDlu = PixelsToDluY(height);
    }

    // Templates are registered once by id (the programs' resource ids).
    static void Register(UINT id, CDialogTemplate dialogTemplate);
    static std::optional<CDialogTemplate> Find(UINT id);
};
