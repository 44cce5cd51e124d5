#pragma once

#include <memory>

class QCoreApplication;

// The application object of a program without windows (the course viewer):
// the event loop on which the services deliver their calls (the window
// endpoint, the end-signal watcher, the device monitor). Programs with
// windows use CGuiApplication instead. Create one on the main thread, after
// any dialog shown before the loop (a dialog needs the GUI application).
class CServiceApplication
{
public:
    CServiceApplication(int& argc, char** argv);
    ~CServiceApplication();
    CServiceApplication(const CServiceApplication&) = delete;
    CServiceApplication& operator=(const CServiceApplication&) = delete;

    // Runs the loop until Quit; returns Quit's exit code.
    int Run();
    // Ends Run once the current call returns; on the loop's thread.
    void Quit(int exitCode = 0);

private:
    std::unique_ptr<QCoreApplication> m_app;
};
