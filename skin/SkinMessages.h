#pragma once

#include "framework/system/MessageTypes.h"

// The private window messages the skinned controls send to their parents
// (sender -> receiver; wParam, lParam). Programs may keep their own messages
// beside these but never reuse the numbers.

// Skinned combo box -> its parent on a right-button release over its drop
// list; the item index or -1; 0. No parent needs it.
constexpr UINT WM_SKINCOMBO_NOTIFY = WM_USER + 5;
// Rename edit -> its list (which ignores it); 0, 0.
constexpr UINT WM_RENAME_ENTER = 0x466;
// Markup list box -> its parent (ignored); the scroll position; the list's window.
constexpr UINT WM_LIST_SCROLLED = 0x7EA;
// Page-jump edit -> its list; the zero-based page; 0.
constexpr UINT WM_PAGE_JUMP = 0x7F3;

static_assert(WM_RENAME_ENTER == WM_USER + 102 && WM_LIST_SCROLLED == WM_USER + 1002 && WM_PAGE_JUMP == WM_USER + 1011);
