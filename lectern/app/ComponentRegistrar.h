#pragma once

#include <string>
#include <vector>

// Registers the recorder's three companion components (the presentation
// add-in, the capture control and the camera and microphone control) with
// the COM-lite registry, on every start. Each registration is the tool
// "regsvr" of the program folder started detached and hidden with the
// arguments "/s" and the library's full path; nobody waits for it or reads
// its result. A missing tool or library skips that registration with a log
// line, so a partial build still starts.
class CComponentRegistrar
{
public:
    static constexpr const char* TOOL_NAME = "regsvr";
    // In the order they are registered.
    static const std::vector<std::string>& ComponentFileNames();

    // Starts the registrations for the libraries in programFolder; returns
    // the full paths of the libraries whose registration was started.
    static std::vector<std::string> RegisterComponents(const std::string& programFolder);
};
