#pragma once

#include "framework/gfx/GfxTypes.h"
#include "framework/window/Messages.h"

#include <string>

class CDC;

// Handles. A window handle names a window by number; the number is never
// reused while the program runs, so a stale handle finds nothing.
struct HWND__;
using HWND = HWND__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using BYTE = std::uint8_t;

// Frees the heap record a posted message carries in its parameters (see
// PostMessage). It runs on the posting thread when the post fails, otherwise
// on the GUI thread.
using PayloadDeleter = void (*)(WPARAM wParam, LPARAM lParam);

// A message as the queue carries it.
struct MSG
{
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    POINT pt;
};

// Owner drawing. hDC is the layer's DC, already clipped to the item.
struct DRAWITEMSTRUCT
{
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    HMENU hMenu = nullptr; // the menu of an ODT_MENU item
    CDC* hDC = nullptr;
    RECT rcItem;
    ULONG_PTR itemData = 0;
};

struct MEASUREITEMSTRUCT
{
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    ULONG_PTR itemData = 0;
    HWND hwndItem = nullptr; // the control asking (lets duplicate control ids coexist)
    HMENU hMenu = nullptr;
};

struct DELETEITEMSTRUCT
{
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    HWND hwndItem = nullptr;
    ULONG_PTR itemData = 0;
};

// WM_NCCALCSIZE: rgrc[0] holds the proposed window rectangle (parent
// coordinates) and receives the client rectangle.
struct NCCALCSIZE_PARAMS
{
    RECT rgrc[3];
};

struct TRACKMOUSEEVENT
{
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = HOVER_DEFAULT;
};

struct SCROLLINFO
{
    UINT fMask = SIF_ALL;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

struct COMBOBOXINFO
{
    RECT rcItem;
    RECT rcButton;
    HWND hwndCombo = nullptr;
    HWND hwndItem = nullptr;
    HWND hwndList = nullptr;
};

// Standard cursors for LoadCursor.
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_SIZENWSE = 32642;
constexpr int IDC_SIZENESW = 32643;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEALL = 32646;
constexpr int IDC_HAND = 32649;

// Layered windows.
constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;

// The metrics the windows' pixel figures assume.
constexpr int CAPTION_HEIGHT_PX = 22;
constexpr int VSCROLL_WIDTH_PX = 17;
constexpr int HSCROLL_HEIGHT_PX = 17;
constexpr int HOVER_RECT_PX = 4;
constexpr int HOVER_TIME_MS = 400;
constexpr int WHEEL_SCROLL_LINES = 3;
constexpr int DIALOG_BASE_UNIT_X = 6;
constexpr int DIALOG_BASE_UNIT_Y = 13;
