#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Registers the recorder's three companion components (the presentation
// add-in, the capture control and the camera and microphone control) with
// the COM-lite registry, on every start. Each registration is the tool
// "regsvr" of the program folder started detached and hidden with the
// arguments "/s" and the library's full path; the start does not wait for
// it or read its result (the main window waits for the recorder control's
// run when it finds that class not registered yet). A library whose
// registry record (CComLibraryRecord) still names the same file with the
// same size and time is registered already and is skipped: each run loads
// its whole library and its dependencies. A missing tool or library skips
// that registration with a log line, so a partial build still starts.
class CComponentRegistrar
{
public:
    static constexpr const char* TOOL_NAME = "regsvr";
    // In the order they are registered.
    static const std::vector<std::string>& ComponentFileNames();

    // A registration run that was started.
    struct Started
    {
        std::string Library; // the library's full path
        pid_t Pid;           // the detached tool's process
    };

    // Starts the registrations for the libraries in programFolder; returns
    // the runs that were started.
    static std::vector<Started> RegisterComponents(const std::string& programFolder);
};
