#include "lectern/core/ViewerProgram.h"

#include "framework/system/Path.h"

#include <sys/stat.h>
#include <unistd.h>

std::string CViewerProgram::PathIn(const std::string& courseDir)
{
    return CPath::Join(courseDir, FILE_NAME);
}

bool CViewerProgram::IsRunnableIn(const std::string& courseDir)
{
    const std::string path = PathIn(courseDir);
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    return ::access(path.c_str(), X_OK) == 0;
}
