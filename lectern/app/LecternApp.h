#pragma once

#include "lectern/app/ComponentRegistrar.h"

#include "framework/system/SingleInstanceLock.h"

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class CEndSignalWatcher;
class CWnd;

// Stands for the splash window shown while the recorder starts; the main
// window closes it through CLecternApp::HideSplash.
class ISplashWindow
{
public:
    virtual ~ISplashWindow() = default;
    virtual void Close() = 0;
};

// The recorder's application object (theApp). It runs the whole life of the
// process: one copy per user, registration of the companion components, the
// log and the data folder, the settings and the course library, the usage
// event "appstart", then the main window modally; when that ends, the
// settings and the library are saved and the program ends.
class CLecternApp
{
public:
    static constexpr const char* INSTANCE_NAME = "Lectern";
    static constexpr const char* ALREADY_RUNNING_TEXT = "检测到铭学已在运行";
    // Exit codes of the process.
    static constexpr int EXIT_NORMAL = 0;
    static constexpr int EXIT_ALREADY_RUNNING = 1;

    CLecternApp();
    ~CLecternApp();
    CLecternApp(const CLecternApp&) = delete;
    CLecternApp& operator=(const CLecternApp&) = delete;

    // The program: g_ExeDir, the log, Qt, InitInstance and ExitInstance.
    // Returns the process's exit code.
    int Run(int argc, char** argv);

    // Start-up and the modal main window. Always FALSE: when it returns, the
    // program ends.
    bool InitInstance();
    // Frees the course lists; returns the exit code.
    int ExitInstance();

    // The version of this build, "%d.%d.%d" of the first, second and fourth
    // version numbers.
    static std::string GetAppVersion();

    // Closes the splash window, once; called by the main window.
    void HideSplash();

    void LoadConfigXML();
    void SaveConfigXML();
    void LoadCourseXML();
    // Finishes the recordings a crash left in the library's chapters.
    void FinishLeftoverRecordings();
    void SaveCourseXML();

    // The data folder with a trailing separator (config.xml, courses.xml),
    // known once InitInstance has set it.
    const std::string& AppDataPath() const { return m_strAppDataPath; }
    // Where the logs are written and old logs are cleaned up.
    static std::string LogFolder();
    // Deletes the files of the log folder (not its sub-folders) last changed
    // more than LOG_KEEP_SECONDS ago; part of the clean-up at close.
    static void CleanUpOldLogs();
    static constexpr long LOG_KEEP_SECONDS = 7 * 24 * 3600;

    // Starts the registration runs of the companion components, once. The
    // main window calls it when it is on the screen, so the runs (each loads
    // its whole library) do not compete with the start for the processor;
    // a start that ends before the window shows runs them at its end.
    void RegisterComponents();
    // The start-up's registration run for the library fileName of the
    // program folder ("Tapedeck.so"), if one was started.
    std::optional<pid_t> RegistrationRun(const std::string& fileName) const;
    // Waits at most timeoutMs for that run to end; false without a run or
    // when it is still running.
    bool WaitForRegistrationRun(const std::string& fileName, int timeoutMs) const;

    CWnd* m_pMainWnd = nullptr;

private:
    void InitLog();
    void ShowSplash();
    void InitAppDataPath();
    void StartUsageEvents();
    void RunMainWindow();
    void OnEndSignal(int signalNumber);

    std::optional<CSingleInstanceLock> m_instanceLock;
    std::unique_ptr<ISplashWindow> m_pSplash;
    std::unique_ptr<CEndSignalWatcher> m_endSignals;
    std::string m_strAppDataPath;
    std::vector<CComponentRegistrar::Started> m_registrations;
    bool m_bRegistrationStarted = false;
    int m_exitCode = EXIT_NORMAL;
};

extern CLecternApp theApp;
