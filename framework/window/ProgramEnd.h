#pragma once

#include "framework/window/WindowTypes.h"

class CWnd;

// How a program with windows ends on SIGTERM or SIGINT, whatever is open at
// that moment (a message box, a dialog, a menu, a file chooser): written once
// here for every program of the suite. CGuiApplication hooks Begin into every
// CEndSignalWatcher, so a signal runs it before the program's own handler.
//
// Begin marks the program as ending and ends every nested loop that runs
// now: modal dialogs and the skinned message boxes with IDCANCEL (except the
// main window's own loop and dialogs that keep themselves, such as a save
// in progress), the plain message boxes and the file and folder choosers as
// if cancelled, a tracked popup menu with no command. While the program ends
// no new nested loop starts: DoModal answers IDCANCEL at once, the skinned
// boxes' question is answered IDCANCEL without a window, a plain box gets
// the answer of its close button, a chooser is cancelled, a menu tracks
// nothing. Once every such loop has unwound, the main window (SetMainWindow)
// is posted its close message, so the program's own close runs from its main
// loop, never from inside a box it was showing; a close path asks IsEnding
// to skip its questions and does what its confirmed close does.
class CProgramEnd
{
public:
    // The window whose close ends the program, and the message that closes
    // it without questions (WM_CLOSE unless the program has its own). Null
    // when the program has none (yet) or no more. GUI thread only.
    static void SetMainWindow(CWnd* window, UINT closeMessage = WM_CLOSE);
    static bool IsMainWindow(const CWnd* window);

    // Begins the end (see above). A second call posts the close again.
    static void Begin();
    // Whether the program is ending on an end signal.
    static bool IsEnding();
    // Back to a running program with no main window: for tests only.
    static void Reset();

    // Called by DoModal once the main window exists: a program that began
    // ending before its main window was there closes it now.
    static void MainWindowCreated();

    // Held by each nested loop of the layer other than the main window's, for
    // as long as it runs: the close is posted when the last one has ended.
    class CNestedLoop
    {
    public:
        CNestedLoop();
        ~CNestedLoop();
        CNestedLoop(const CNestedLoop&) = delete;
        CNestedLoop& operator=(const CNestedLoop&) = delete;
    };

private:
    static void PostCloseWhenUnwound();
};
