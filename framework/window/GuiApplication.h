#pragma once

#include <memory>

class QApplication;

// Starts Qt the way the window layer needs it: no high-DPI scaling, a
// logical resolution of 96 DPI (so pixel figures and point sizes match the
// layouts), and numbers formatted in the "C" locale. Create one before any
// window, on the GUI thread. Its end closes the message queue: messages
// still waiting are dropped and their payloads freed.
class CGuiApplication
{
public:
    CGuiApplication(int& argc, char** argv);
    ~CGuiApplication();
    CGuiApplication(const CGuiApplication&) = delete;
    CGuiApplication& operator=(const CGuiApplication&) = delete;

    // Sets the environment Qt reads at start-up; called by the constructor.
    static void PrepareEnvironment();
    int Run();

private:
    std::unique_ptr<QApplication> m_app;
};
