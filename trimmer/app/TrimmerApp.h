#pragma once

#include "framework/system/SingleInstanceLock.h"
#include "framework/system/VersionNote.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CEndSignalWatcher;
class CLogCollect;

namespace trimmer {

class CTrimmerDlg;

// The clip editor's application object: the log, one editor per user, the
// chapter named on the command line, the usage event "appstart" and the main
// window run modally. The program ends when the window closes; its exit
// status is 0 in every case.
class CTrimmerApp
{
public:
    static constexpr const char* INSTANCE_NAME = "Trimmer";
    static constexpr const char* ALREADY_RUNNING_TEXT = "检测到工具已在运行";
    // The usage events: buffer file in the data folder, the editor's name in
    // every message, and the variable that shortens the five-minute tick.
    static constexpr const char* BUFFER_FILE_NAME = "TrimmerLogcol";
    static constexpr const char* APP_CODE = "QMBRDVHNPSL";
    static constexpr const char* APP_NAME = "ZuruzEvozuTrimmer";
    static constexpr const char* INTERVAL_VARIABLE = "TAVRO_STATISTICS_INTERVAL_MS";

    CTrimmerApp();
    ~CTrimmerApp();
    CTrimmerApp(const CTrimmerApp&) = delete;
    CTrimmerApp& operator=(const CTrimmerApp&) = delete;

    // The whole program; returns the exit status.
    int Run(int argc, char** argv);

    // Start-up and the modal main window; always false (the program then ends).
    bool InitInstance();
    int ExitInstance();

    // The first argument that is not a switch; empty when there is none.
    static std::string FirstPlainArgument(const std::vector<std::string>& arguments);

    const std::string& DataFolder() const { return m_dataFolder; }

    // "%d.%d.%d" of the first, second and fourth number; empty without one.
    static std::string EventVersionText(const std::optional<CVersionNote::Version>& version);
    static std::chrono::milliseconds EventInterval();

private:
    void OnEndSignal();
    static std::unique_ptr<CLogCollect> MakeEventCollector();

    std::vector<std::string> m_arguments;
    std::string m_dataFolder;
    std::optional<CSingleInstanceLock> m_instanceLock;
    std::unique_ptr<CLogCollect> m_events;
    std::unique_ptr<CEndSignalWatcher> m_endSignals;
    CTrimmerDlg* m_mainWindow = nullptr;
};

} // namespace trimmer
