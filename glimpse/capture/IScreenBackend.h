#pragma once

#include "glimpse/core/PixelFormat.h"
#include "glimpse/core/ScreenRect.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// How opening the screen ended.
enum class EScreenOpen
{
    Opened,
    NoDisplay,     // no display, or it cannot be reached
    Palette,       // a colour-mapped display: not captured, no error text
    UnknownLayout, // a true-colour layout the capture cannot read: "颜色格式错误"
};

// The screen as the capture sees it: the primary monitor, (0, 0, width,
// height), and the layout of the pixels a read delivers.
struct SScreenInfo
{
    int width = 0;
    int height = 0;
    // The screen's top left in X root coordinates (the primary monitor's
    // origin); what the Flarebox hook posts is shifted by it.
    int originX = 0;
    int originY = 0;
    // bitsPerPixel is 16 or 32; the colour fields come from the display's
    // masks (24-bit displays are delivered expanded to 32 bits).
    PixelFormat format;
};

// The pointer in screen coordinates, buttons 1-5 in bits 0-4.
struct SPointerState
{
    int x = 0;
    int y = 0;
    std::uint32_t buttons = 0;
};

// The current pointer shape: premultiplied ARGB pixels, rows top down.
struct SCursorImage
{
    std::uint32_t serial = 0; // changes when the shape changes; 0 is none
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<std::uint32_t> argb;
};

// The window the user works in: its title in UTF-8 and its rectangle in
// screen coordinates, frame included.
struct SForegroundWindow
{
    std::string title;
    ScreenRect rect;
};

// The client window under the pointer: its X window id, its title in UTF-8
// and the class name of its WM_CLASS.
struct SPointedWindow
{
    std::uint32_t window = 0;
    std::string title;
    std::string className;
};

// The display under the capture: the pixels, the pointer, the foreground
// window and display changes. One thread (the capture thread) uses it, from
// Open to Close. The X11 implementation has a connection of its own; tests
// use a fake.
class IScreenBackend
{
public:
    virtual ~IScreenBackend() = default;

    // Opens the display (again, after a Close); fills info when opened.
    virtual EScreenOpen Open(SScreenInfo& info) = 0;
    virtual void Close() = 0;

    // Ends a running screen saver (never touches a screen locker).
    virtual void ResetScreenSaver() = 0;

    // Reads rect (inside the screen) into screen, a top-down buffer of the
    // whole screen with rows of width x bytes per pixel and no padding, at
    // the rectangle's own position. False when nothing could be read.
    virtual bool ReadRect(const ScreenRect& rect, std::span<std::uint8_t> screen) = 0;
    // Reads several rectangles as ReadRect does; a backend may ask for them
    // all before it waits for the first. False when any could not be read
    // (the others may have been).
    virtual bool ReadRects(std::span<const ScreenRect> rects, std::span<std::uint8_t> screen)
    {
        bool all = true;
        for (const ScreenRect& rect : rects)
            all = ReadRect(rect, screen) && all;
        return all;
    }

    virtual bool QueryPointer(SPointerState& pointer) = 0;
    virtual bool GetCursorImage(SCursorImage& image) = 0;
    // False when there is no foreground window.
    virtual bool GetForegroundWindow(SForegroundWindow& window) = 0;
    // The rectangle of window (an X window id), frame included, in screen
    // coordinates; false when it cannot be read (the window is gone).
    virtual bool GetWindowRect(std::uint32_t window, ScreenRect& rect) = 0;

    // The client window under the pointer: down the pointer's child chain
    // from the root to the first window with WM_STATE (a window the window
    // manager manages), or the root's child on that chain when none has it
    // (no window manager). False over the bare root, or when it cannot be read.
    virtual bool GetWindowUnderPointer(SPointedWindow& window)
    {
        (void)window;
        return false;
    }
    // The title and class name of window (an X window id); false when it is gone.
    virtual bool DescribeWindow(std::uint32_t window, SPointedWindow& described)
    {
        (void)window;
        (void)described;
        return false;
    }

    // A descriptor that becomes readable when display events arrive (-1:
    // none); the capture's queue also waits on it.
    virtual int EventDescriptor() const = 0;
    // Reads the events that arrived; true when the display changed (size,
    // monitors) since the last call.
    virtual bool TakeDisplayChange() = 0;
};
