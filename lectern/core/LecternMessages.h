#pragma once

#include "framework/system/MessageTypes.h"

// The private window messages of the recorder (sender -> receiver; wParam,
// lParam). The upload pair, WM_UPLOAD_PROGRESS (0x1403) and
// WM_UPLOAD_COMPLETE (0x1404), lives with its record in
// lectern/publishing/UploadProgress.h.

// Countdown window -> main dialog; 0, 0.
constexpr UINT WM_START_RECORD = 0x401;
// Floating bar -> main dialog; 1 pause, 2 resume, 3 stop; 0.
constexpr UINT WM_DOCK_DLG_BTN_CLICK = 0x402;
// Record button -> main dialog; 0, 0.
constexpr UINT WM_SHOW_COURSE_SETTING = 0x404;
// Title-bar buttons -> main dialog; 0, 0.
constexpr UINT WM_OPEN_SETTING_BTN = 0x407;
constexpr UINT WM_OPEN_LOGIN_BTN = 0x408;
constexpr UINT WM_OPEN_SIGNUP_BTN = 0x409;
constexpr UINT WM_OPEN_LOGOUT_BTN = 0x40A;
// Foreground watcher -> main dialog; a heap caption text the receiver frees; 0.
constexpr UINT WM_FOREGROUND_CHANGED = 0x40C;
// Screen recorder listener (capture thread) -> main dialog; the failure code; 0.
constexpr UINT WM_SCREEN_RECORDER_FAILED = 0x40E;
// Main dialog -> itself after its initialisation; 0, 0.
constexpr UINT WM_AFTER_INIT = 0x40D;
// Skinned combo box -> its parent on a right-button release over its drop
// list; the item index or -1; 0. No parent needs it.
constexpr UINT WM_SKINCOMBO_NOTIFY = WM_USER + 5;
// Rename edit -> its list (which ignores it); 0, 0.
constexpr UINT WM_RENAME_ENTER = 0x466;
// Bar button -> floating bar; the button code; 0.
constexpr UINT WM_DOCK_BUTTON_CLICK = 0x478;
// Rename buttons -> single-chapter list; 0, 0.
constexpr UINT WM_LIST_RENAME_OK = 0x504;
constexpr UINT WM_LIST_RENAME_CANCEL = 0x505;
// Course lists -> main dialog; a heap ListItemAction the receiver frees; 0.
constexpr UINT WM_LIST_ITEM_BTN_CLICKED = 0x590;
// Markup list box -> its parent (ignored); the scroll position; the list's window.
constexpr UINT WM_LIST_SCROLLED = 0x7EA;
// Page-jump edit -> its list; the zero-based page; 0.
constexpr UINT WM_PAGE_JUMP = 0x7F3;
// Device area -> media settings dialog; 0, 0.
constexpr UINT WM_REFRESH_DEVICES = 0x1402;
// No sender -> main dialog; 0, 0.
constexpr UINT WM_CHECK_COURSE_PATH = 0x1409;

static_assert(WM_RENAME_ENTER == WM_USER + 102 && WM_LIST_SCROLLED == WM_USER + 1002 && WM_PAGE_JUMP == WM_USER + 1011);
