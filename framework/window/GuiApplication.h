#pragma once

#include <memory>
#include <string>

class QApplication;

// Starts Qt the way the window layer needs it: no high-DPI scaling, a
// logical resolution of 96 DPI (so pixel figures and point sizes match the
// layouts), and numbers formatted in the "C" locale. Create one before any
// window, on the GUI thread. While it lives, every end signal a
// CEndSignalWatcher reads runs CProgramEnd::Begin first. Its end closes the
// message queue: messages still waiting are dropped and their payloads freed.
class CGuiApplication
{
public:
    CGuiApplication(int& argc, char** argv);
    ~CGuiApplication();
    CGuiApplication(const CGuiApplication&) = delete;
    CGuiApplication& operator=(const CGuiApplication&) = delete;

    // Sets the environment Qt reads at start-up; called by the constructor.
    static void PrepareEnvironment();
    // Whether windows can be made in this process now (the program, or the
    // host a component library is loaded into, has started the application).
    static bool IsRunning();
    // Whether the program can show windows here: QT_QPA_PLATFORM names a
    // platform, WAYLAND_DISPLAY is set, or the X server DISPLAY names accepts
    // a connection (a DISPLAY left over from a session that ended would make
    // Qt end the process at start-up).
    static bool IsDisplayReachable();
    // Whether the program ends when its last window closes (the default). A
    // program that lives in the notification area turns it off, so closing
    // its About box does not end it.
    static void SetQuitOnLastWindowClosed(bool quit);
    int Run();
    // Handles what is already waiting (posted messages, paints, the window
    // system's events) and returns without waiting for more: a window shown
    // before the program's loop runs (a splash) reaches the screen.
    static void ProcessPendingEvents();

    // The program's name as message boxes show it in their caption.
    static void SetProgramName(const std::string& name);
    // Closes every open top-level window of the program, also a message box
    // that is not a window of the layer, so a start-up that waits on one ends
    // (used when an end signal arrives before the main window exists).
    static void CloseAllWindows();
    // Saves the whole primary screen as a PNG file, after every visible
    // window has painted what it has pending: how the demonstration programs
    // show what they draw. False when there is no screen or the file cannot
    // be written.
    static bool SaveScreenshot(const std::string& pngPath);

private:
    std::unique_ptr<QApplication> m_app;
};
