#include "BrowserOpener.h"

#include "ProcessLauncher.h"

#include <glog/logging.h>

#include <cstdlib>

std::string CBrowserOpener::OpenerProgram()
{
    const char* opener = std::getenv(OPENER_VARIABLE);
    return opener != nullptr && opener[0] != '\0' ? opener : DEFAULT_OPENER;
}

bool CBrowserOpener::Open(const std::string& url)
{
    std::string program = OpenerProgram();
    if (!CProcessLauncher::StartDetached({program, url})) {
        LOG(ERROR) << "Cannot open the browser with " << program;
        return false;
    }
    LOG(INFO) << "Browser opened on " << url;
    return true;
}
