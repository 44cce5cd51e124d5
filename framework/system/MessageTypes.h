#pragma once

#include <cstdint>

// The basic value types of the suite's window messages and components, with
// the usual widths, and the message numbers that cross module borders (between
// programs, from the desktop watchers). The window layer adds the rest.
using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using HRESULT = std::int32_t;

constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_DEVICECHANGE = 0x0219;
constexpr UINT WM_HOTKEY = 0x0312;
constexpr UINT WM_USER = 0x0400;

// Virtual key codes of the function keys (the recorder's hotkeys are F9 and
// F10).
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F9 = 0x78;
constexpr UINT VK_F10 = 0x79;

// The payload of WM_COPYDATA: lpData points to cbData bytes owned by the
// sender for the duration of the call.
struct COPYDATASTRUCT
{
    ULONG_PTR dwData = 0;
    DWORD cbData = 0;
    const void* lpData = nullptr;
};
