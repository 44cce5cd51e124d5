#include "framework/system/DirectoryWalker.h"

#include "framework/system/FileOperation.h"
#include "framework/system/Path.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

struct DirectoryWalker::Level
{
    struct Entry
    {
        std::string Name;
        bool IsFolder = false; // a real folder, not a link to one
    };

    std::string Folder; // ends with "/" unless empty
    std::vector<Entry> Entries;
    size_t Next = 0;
};

DirectoryWalker::DirectoryWalker(const std::string& path)
{
    OpenLevel(path);
}

DirectoryWalker::~DirectoryWalker() = default;

void DirectoryWalker::OpenLevel(const std::string& folder)
{
    auto level = std::make_unique<Level>();
    level->Folder = folder.empty() ? folder : CPath::WithTrailingSeparator(folder);

    std::vector<FolderEntry> found;
    std::error_code error;
    fs::directory_iterator it(folder.empty() ? std::string(".") : folder, error);
    if (!error) {
        for (const fs::directory_entry& entry : it) {
            std::string name = entry.path().filename().string();
            bool isFolder = entry.symlink_status(error).type() == fs::file_type::directory;
            found.push_back(FolderEntry{level->Folder + name, CPath::StripExtension(name), level->Folder, isFolder});
        }
    }
    SortFolderEntries(found);
    for (const FolderEntry& entry : found)
        level->Entries.push_back(Level::Entry{CPath::LastComponent(entry.Path), entry.IsDirectory != 0});
    m_levels.push_back(std::move(level));
}

bool DirectoryWalker::Next(bool* isFolder, std::string& path, bool recurse)
{
    if (m_firstCall) {
        m_firstCall = false;
    } else {
        if (m_levels.empty())
            return false;
        Level& top = *m_levels.back();
        const Level::Entry& last = top.Entries[top.Next - 1];
        if (last.IsFolder && recurse)
            OpenLevel(top.Folder + last.Name);
    }

    while (!m_levels.empty() && m_levels.back()->Next >= m_levels.back()->Entries.size())
        m_levels.pop_back();
    if (m_levels.empty())
        return false;

    Level& top = *m_levels.back();
    const Level::Entry& entry = top.Entries[top.Next++];
    path = top.Folder + entry.Name;
    if (isFolder != nullptr)
        *isFolder = entry.IsFolder;
    return true;
}
