#include "framework/system/DesktopOpener.h"

#include "framework/system/Process.h"

#include <glog/logging.h>

#include <cstdlib>

std::string CDesktopOpener::OpenerProgram()
{
    const char* configured = std::getenv(OPENER_VARIABLE);
    if (configured != nullptr && configured[0] != '\0')
        return configured;
    return DEFAULT_OPENER;
}

bool CDesktopOpener::Open(const std::string& urlOrPath)
{
    if (urlOrPath.empty())
        return false;
    ProcessStartInfo info;
    info.Program = OpenerProgram();
    // A target that starts with "-" would be read as an option by the opener.
    if (urlOrPath[0] == '-') {
        LOG(WARNING) << "Opener: refused a target that looks like an option";
        return false;
    }
    info.Arguments = {urlOrPath};
    if (!CProcess::StartDetached(info)) {
        LOG(WARNING) << "Opener: cannot start " << info.Program;
        return false;
    }
    return true;
}
