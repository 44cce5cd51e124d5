#include "trimmer/media/InterruptedSave.h"

#include "trimmer/media/Clips.h"
#include "trimmer/model/XML.h"

#include "framework/system/FileOperation.h"
#include "framework/system/Path.h"

#include <glog/logging.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool IsPiece(std::string_view name, std::string_view prefix)
{
    if (name.substr(0, prefix.size()) != prefix || !EndsWith(name, ".mp4"))
        return false;
    const std::string_view number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    return !number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The names of the regular files of folder (links and folders left out).
std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr)
        return names;
    while (const dirent* entry = ::readdir(directory)) {
        struct stat info
        {
        };
        const std::string name = entry->d_name;
        if (::lstat(CPath::Join(folder, name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
            names.push_back(name);
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

bool SameFile(const std::string& left, const std::string& right)
{
    struct stat a
    {
    };
    struct stat b
    {
    };
    return ::lstat(left.c_str(), &a) == 0 && ::lstat(right.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool Exists(const std::string& path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0;
}

// Puts the kept original back over what the save left under its name. False
// (the ".presave" kept) when it cannot be put back.
bool PutBack(const std::string& original, const std::string& presave)
{
    if (SameFile(original, presave)) {
        // Never replaced: the link is a second name of the original.
        ::unlink(presave.c_str());
        return true;
    }
    if (std::rename(presave.c_str(), original.c_str()) != 0) {
        LOG(ERROR) << "Cannot put " << original << " back from " << presave << ": " << std::strerror(errno);
        return false;
    }
    LOG(WARNING) << "Put back " << original << " as it was before the interrupted save.";
    return true;
}

} // namespace

bool CInterruptedSave::IsSaveTemporary(const std::string& name)
{
    const std::string xmlTemporaryPrefix = std::string(".") + XML::FILE_NAME + ".";
    return IsPiece(name, Clips::SCREEN_PIECE_PREFIX) || IsPiece(name, Clips::CAMERA_PIECE_PREFIX) ||
           (EndsWith(name, Clips::JOINING_SUFFIX) && name.size() > std::strlen(Clips::JOINING_SUFFIX)) ||
           (name.size() == xmlTemporaryPrefix.size() + 6 &&
            name.compare(0, xmlTemporaryPrefix.size(), xmlTemporaryPrefix) == 0);
}

CInterruptedSave::EOutcome CInterruptedSave::Recover(const std::string& dataFolder)
{
    const std::vector<std::string> names = FileNames(dataFolder);
    const bool committed = std::find(names.begin(), names.end(), COMMITTED_MARKER) != names.end();
    std::vector<std::string> presaves;
    for (const std::string& name : names) {
        if (EndsWith(name, PRESAVE_SUFFIX) && name.size() > std::strlen(PRESAVE_SUFFIX))
            presaves.push_back(name);
    }
    if (!committed && presaves.empty())
        return EOutcome::Clean;

    LOG(WARNING) << "An interrupted save was found in " << dataFolder << " ("
                 << (committed ? "committed" : "not committed") << ", " << presaves.size() << " kept originals).";
    bool allBack = true;
    for (const std::string& name : presaves) {
        const std::string presave = CPath::Join(dataFolder, name);
        const std::string original = presave.substr(0, presave.size() - std::strlen(PRESAVE_SUFFIX));
        if (committed && Exists(original)) {
            // The save replaced this file and counted as done: the kept
            // version is superseded.
            ::unlink(presave.c_str());
        } else if (!PutBack(original, presave)) {
            allBack = false;
        }
    }
    if (!SyncFolder(dataFolder))
        LOG(WARNING) << "The data folder could not be flushed: " << dataFolder;
    if (!allBack) {
        // The marker stays absent, so the next open tries again.
        return EOutcome::Failed;
    }
    for (const std::string& name : names) {
        if (IsSaveTemporary(name))
            ::unlink(CPath::Join(dataFolder, name).c_str());
    }
    if (committed)
        ::unlink(CPath::Join(dataFolder, COMMITTED_MARKER).c_str());
    SyncFolder(dataFolder);
    LOG(WARNING) << (committed ? "Completed the interrupted save."
                               : "Rolled the chapter back to before the interrupted save.");
    return committed ? EOutcome::Completed : EOutcome::RolledBack;
}
