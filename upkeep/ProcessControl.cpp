#include "upkeep/ProcessControl.h"

#include "framework/system/ProcessList.h"

bool IsProgramRunning(const std::string& exePath)
{
    return !CProcessList::FindByExecutablePath(exePath).empty();
}

int EndProgram(const std::string& exePath)
{
    int ended = 0;
    for (const pid_t pid : CProcessList::FindByExecutablePath(exePath)) {
        if (CProcessList::Terminate(pid, CLOSE_GRACE_MS)) {
            ended = 1;
        }
    }
    return ended;
}
