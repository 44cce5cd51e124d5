#include "upkeep/ProcessControl.h"

#include "framework/system/ProcessList.h"

bool IsProcessRunning(const std::string& exeName)
{
    return !exeName.empty() && !CProcessList::FindByExecutableName(exeName).empty();
}

int KillProcessByName(const std::string& exeName)
{
    if (exeName.empty()) {
        return 0;
    }
    int ended = 0;
    for (const pid_t pid : CProcessList::FindByExecutableName(exeName)) {
        if (CProcessList::Terminate(pid, CLOSE_GRACE_MS)) {
            ended = 1;
        }
    }
    return ended;
}
