#pragma once

#include "framework/window/WindowTypes.h"

#include <algorithm>
#include <cstdint>

// The hook module Flarebox.so: it watches the X display for drawing and for
// the pointer and posts what it sees to a sink, a worker thread's message
// queue (CThreadMessageQueue) or a window, with ::PostMessage.
//
// - Drawing: the DAMAGE extension on the root window (which covers drawing in
//   every window, with or without a compositor). Each notification takes the
//   damage out into a region and fetches its rectangles, so a flood of
//   drawing comes out coalesced. Each rectangle is posted as drawRectMessage,
//   wParam = PackPoint(left, top), lParam = PackPoint(right, bottom), right
//   and bottom exclusive.
// - The pointer: polled every 8 ms, and every 64 ms once it has not changed
//   for a second; a change of position or buttons is posted as mouseMessage, wParam = buttons 1-5 in bits 0-4, lParam =
//   PackPoint(x, y).
// - copyRectMessage is accepted and never posted.
//
// Coordinates are X root-window coordinates, clamped to signed 16 bits; the
// receiver shifts them to its own screen's origin.
//
// Each SetHook starts one hook thread with an X connection of its own; a
// second SetHook for the same sink replaces the first. UnSetHook stops the
// thread and waits for it, with a bound.

// The names under which the capture registers the messages the hook posts
// (RegisterWindowMessage) and its own control messages.
inline constexpr const char* FLAREBOX_DRAWRECT_NAME = "Flarebox.Update.DrawRect";
inline constexpr const char* FLAREBOX_COPYRECT_NAME = "Flarebox.Update.CopyRect";
inline constexpr const char* FLAREBOX_MOUSE_NAME = "Flarebox.Update.Mouse";
inline constexpr const char* FLAREBOX_PAUSE_NAME = "Flarebox.Update.Pause";
inline constexpr const char* FLAREBOX_QUIT_NAME = "Flarebox.Update.Quit";
inline constexpr const char* FLAREBOX_CUSTOM_NAME = "Flarebox.Update.Custom";

// The interval of the pointer polling; the longer one once the pointer has
// been still for FLAREBOX_POINTER_STILL_AFTER_MS.
inline constexpr int FLAREBOX_POINTER_POLL_MS = 8;
inline constexpr int FLAREBOX_POINTER_IDLE_POLL_MS = 64;
inline constexpr int FLAREBOX_POINTER_STILL_AFTER_MS = 1000;

// The module is built with hidden visibility; these two are its interface.
#define FLAREBOX_EXPORT __attribute__((visibility("default")))

extern "C" {

// Nonzero when the hook is installed: sink is not null, the display opens and
// has the DAMAGE and XFIXES extensions, and the hook thread runs. 0 otherwise.
FLAREBOX_EXPORT BOOL SetHook(HWND sink, UINT drawRectMessage, UINT copyRectMessage, UINT mouseMessage);

// Nonzero when a hook for sink was installed and is now removed.
FLAREBOX_EXPORT BOOL UnSetHook(HWND sink);
}

// Two signed 16-bit coordinates in one message parameter: x in the low half,
// y in the high half. Values outside 16 bits are clamped.
inline std::uintptr_t FlareboxPackPoint(std::int64_t x, std::int64_t y)
{
    const auto clamp = [](std::int64_t v) {
        return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp<std::int64_t>(v, INT16_MIN, INT16_MAX)));
    };
    return static_cast<std::uintptr_t>(clamp(x)) | (static_cast<std::uintptr_t>(clamp(y)) << 16);
}

inline int FlareboxLowSigned(std::uintptr_t value)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

inline int FlareboxHighSigned(std::uintptr_t value)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((value >> 16) & 0xFFFF));
}
