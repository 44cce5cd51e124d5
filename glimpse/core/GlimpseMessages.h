#pragma once

#include <cstdint>

// The messages that the capture control's worker threads post to the
// control's thread (their numbers are fixed: WM_USER + 200 to + 205). A message
// that carries a CStreamBuffer carries one reference, which the receiver
// releases after handling it.
constexpr std::uint32_t GLIMPSE_WM_USER = 0x0400;
constexpr std::uint32_t WM_GLIMPSE_CUSTOMEVENT = GLIMPSE_WM_USER + 200;      // wParam: custom-event record holder
constexpr std::uint32_t WM_GLIMPSE_DISPLAYSIZE = GLIMPSE_WM_USER + 201;      // wParam, lParam: width, height
constexpr std::uint32_t WM_GLIMPSE_RESERVED = GLIMPSE_WM_USER + 202;         // posted by no node
constexpr std::uint32_t WM_GLIMPSE_MOUSEEVENT = GLIMPSE_WM_USER + 203;       // wParam: cursor record holder
constexpr std::uint32_t WM_GLIMPSE_NETERROR = GLIMPSE_WM_USER + 204;         // no parameters
constexpr std::uint32_t WM_GLIMPSE_FILETRANSFERDONE = GLIMPSE_WM_USER + 205; // wParam: the received file's path
