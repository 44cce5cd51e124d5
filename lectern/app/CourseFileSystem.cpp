#include "lectern/app/CourseFileSystem.h"

#include "framework/system/FileOperation.h"

bool CCourseFileSystem::DeletePath(const std::string& path)
{
    return CFileOperation().DeletePath(path);
}

bool CCourseFileSystem::RenameNoReplace(const std::string& from, const std::string& to)
{
    return CFileOperation::RenameNoReplace(from, to);
}
