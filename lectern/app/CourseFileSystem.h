#pragma once

#include <string>

// The file operations through which the main window deletes and renames
// course folders. The program uses this class as it is; tests derive from it
// to make an operation fail, which permissions cannot do for a test running
// as root.
class CCourseFileSystem
{
public:
    virtual ~CCourseFileSystem() = default;
    // CFileOperation::DeletePath.
    virtual bool DeletePath(const std::string& path);
    // CFileOperation::RenameNoReplace.
    virtual bool RenameNoReplace(const std::string& from, const std::string& to);
};
