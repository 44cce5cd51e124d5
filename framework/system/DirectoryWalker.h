#pragma once

#include <memory>
#include <string>
#include <vector>

// Walks a folder tree depth-first, reporting each folder before its contents.
// Every level is sorted with CompareFolderEntries, so a walk is the same on
// every file system. Symbolic links are reported as entries of their own and
// never descended into. Belongs to the thread that created it.
class DirectoryWalker
{
public:
    explicit DirectoryWalker(const std::string& path);
    ~DirectoryWalker();
    DirectoryWalker(const DirectoryWalker&) = delete;
    DirectoryWalker& operator=(const DirectoryWalker&) = delete;

    // The next entry: false when the walk is over, otherwise true with the
    // entry's full path and (when isFolder is given) whether it is a folder.
    // With recurse false, the folder reported last is not entered.
    bool Next(bool* isFolder, std::string& path, bool recurse = true);

private:
    struct Level;

    void OpenLevel(const std::string& folder);

    std::vector<std::unique_ptr<Level>> m_levels;
    bool m_firstCall = true;
};
