#pragma once

#include "framework/window/WindowTypes.h"

// The messages of the clip editor's main window. The command ids are what
// its buttons send (wParam 0, lParam 0); other programs of the user may post
// them too (the window's accept list).
namespace trimmer {

constexpr UINT TM_CREATE_NODE = 0x1001;
constexpr UINT TM_DELETE_NODE = 0x1002;
constexpr UINT TM_RENAME_NODE = 0x1003;
constexpr UINT TM_DESIGN_START_NODE = 0x1004;
constexpr UINT TM_DESIGN_END_NODE = 0x1005;
constexpr UINT TM_DESIGN_CUT_OFF = 0x1006;
constexpr UINT TM_UNDO = 0x1007;
constexpr UINT TM_REDO = 0x1008;
constexpr UINT TM_SAVE = 0x1009;
constexpr UINT TM_PLAY_PAUSE = 0x1010;
constexpr UINT TM_PREV_SECOND = 0x401;
constexpr UINT TM_NEXT_SECOND = 0x402;
constexpr UINT TM_EXIT_CONFIRM = 0x403;
constexpr UINT TM_ZOOM_IN = 0x404;
constexpr UINT TM_ZOOM_OUT = 0x405;
constexpr UINT TM_MINIMIZE = 0x406;
constexpr UINT TM_MAX_RESTORE = 0x407;
constexpr UINT TM_RESTORE_BACKUP = 0x408;

// The command ids of the window, in the order of its command table.
constexpr UINT COMMAND_IDS[] = {
    TM_CREATE_NODE,  TM_DELETE_NODE, TM_RENAME_NODE, TM_DESIGN_START_NODE, TM_DESIGN_END_NODE, TM_DESIGN_CUT_OFF,
    TM_UNDO,         TM_REDO,        TM_SAVE,        TM_PLAY_PAUSE,        TM_PREV_SECOND,     TM_NEXT_SECOND,
    TM_EXIT_CONFIRM, TM_ZOOM_IN,     TM_ZOOM_OUT,    TM_MINIMIZE,          TM_MAX_RESTORE,     TM_RESTORE_BACKUP};

// Lectern asks the editor to close when it exits (posted, wParam 0, lParam 0).
constexpr UINT WM_TRIMMER_CLOSE = 0x1410;
// The position of the timeline strip's cursor (lParam: whole seconds).
constexpr UINT WM_TIMELINE_POS = 0x464;

// Private messages of the main window; never accepted from other programs.
// A command another program posted (wParam: the command id).
constexpr UINT WM_TRIMMER_REMOTE_COMMAND = 0x7E01;
// SIGTERM or SIGINT reached the program.
constexpr UINT WM_TRIMMER_END_SIGNAL = 0x7E02;

} // namespace trimmer
