#include "lectern/app/ComponentRegistrar.h"

#include "framework/com/ComLibraryRecord.h"
#include "framework/system/Path.h"
#include "framework/system/Process.h"

#include <glog/logging.h>

#include <unistd.h>

const std::vector<std::string>& CComponentRegistrar::ComponentFileNames()
{
    static const std::vector<std::string> NAMES = {"Slidewire.so", "Glimpse.so", "Tapedeck.so"};
    return NAMES;
}

std::vector<CComponentRegistrar::Started> CComponentRegistrar::RegisterComponents(const std::string& programFolder)
{
    std::vector<Started> started;
    const std::string tool = CPath::Join(programFolder, TOOL_NAME);
    if (::access(tool.c_str(), X_OK) != 0) {
        LOG(WARNING) << "No " << TOOL_NAME << " in " << programFolder << "; the components are not registered.";
        return started;
    }
    for (const std::string& name : ComponentFileNames()) {
        const std::string library = CPath::Join(programFolder, name);
        if (::access(library.c_str(), R_OK) != 0) {
            LOG(INFO) << name << " is not in the program folder; its registration is skipped.";
            continue;
        }
        if (CComLibraryRecord::IsCurrent(library)) {
            LOG(INFO) << name << " is registered and unchanged since; its registration is skipped.";
            continue;
        }
        ProcessStartInfo info;
        info.Program = tool;
        info.Arguments = {"/s", library};
        info.Show = EShowWindow::Hidden;
        const std::optional<pid_t> pid = CProcess::StartDetached(info);
        if (!pid) {
            LOG(WARNING) << "Cannot start " << tool << " for " << name;
            continue;
        }
        started.push_back(Started{library, *pid});
    }
    return started;
}
