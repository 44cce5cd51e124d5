#include "framework/system/FileOperation.h"

#include "framework/system/AsciiText.h"
#include "framework/system/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <limits.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool IsProtectedPath(const std::string& path)
{
    if (path.empty())
        return true;
    std::string normal = CPath::WithoutTrailingSeparator(path);
    if (normal == "/")
        return true;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        std::error_code error;
        if (fs::equivalent(normal, home, error))
            return true;
    }
    return false;
}

bool IsRealDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::directory;
}

void DeleteTreeContents(const fs::path& folder)
{
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return;
    for (const fs::directory_entry& entry : it) {
        if (IsRealDirectory(entry.path())) {
            DeleteTreeContents(entry.path());
            ::rmdir(entry.path().c_str());
        } else {
            ::unlink(entry.path().c_str());
        }
    }
}

bool CopyFolderContents(const std::string& source, const std::string& destination, bool sourceMustExist);

bool CopyEntry(const fs::directory_entry& entry, const fs::path& target)
{
    std::error_code error;
    fs::file_type type = entry.symlink_status(error).type();
    if (type == fs::file_type::directory) {
        if (fs::symlink_status(target, error).type() == fs::file_type::symlink)
            return true; // never copy through a link into another tree
        fs::create_directory(target, error);
        // A folder inside the tree that cannot be read fails the copy.
        return CopyFolderContents(entry.path().string(), target.string(), true);
    }
    if (type == fs::file_type::symlink) {
        fs::path linkTarget = fs::read_symlink(entry.path(), error);
        if (error)
            return false;
        if (fs::symlink_status(target, error).type() != fs::file_type::not_found && !IsRealDirectory(target))
            fs::remove(target, error);
        fs::create_symlink(linkTarget, target, error);
        return !error;
    }
    if (type == fs::file_type::regular) {
        // A link of that name is replaced, never written through.
        if (fs::symlink_status(target, error).type() == fs::file_type::symlink)
            fs::remove(target, error);
        fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, error);
        return !error;
    }
    return true; // sockets, pipes and devices are not part of a course
}

} // namespace

std::string CFileOperation::GetExeFolder() const
{
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    std::string program(buffer, static_cast<size_t>(length));
    size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

bool CFileOperation::DeletePath(const std::string& path) const
{
    std::string target = path;
    // Only "/" separates; a trailing backslash belongs to the name.
    if (!target.empty() && target.back() == '/')
        target.pop_back();
    if (IsProtectedPath(target))
        return false;

    std::error_code error;
    fs::file_status status = fs::symlink_status(target, error);
    if (status.type() == fs::file_type::not_found)
        return true;
    if (error)
        return false;
    if (status.type() == fs::file_type::directory)
        return DeleteFolderTree(target);
    return ::unlink(target.c_str()) == 0;
}

bool CFileOperation::DeleteFolderTree(const std::string& path) const
{
    if (IsProtectedPath(path) || !IsRealDirectory(path))
        return false;
    DeleteTreeContents(path);
    return ::rmdir(path.c_str()) == 0;
}

bool CFileOperation::RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: the check and the rename are two steps.
    struct stat info
    {
    };
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void CFileOperation::ListFolderEntries(const std::string& path, std::vector<FolderEntry>& entries, bool recurse,
                                       bool folders, bool files) const
{
    std::string root = CPath::WithTrailingSeparator(path);
    std::error_code error;
    fs::directory_iterator it(root, error);
    if (error)
        return;
    for (const fs::directory_entry& entry : it) {
        std::string name = entry.path().filename().string();
        std::string full = root + name;
        bool isLink = entry.is_symlink(error);
        bool isFolder = entry.is_directory(error);
        if (isFolder) {
            if (folders)
                entries.push_back(FolderEntry{full, CPath::StripExtension(name), root, 1});
            if (recurse && !isLink)
                ListFolderEntries(full, entries, recurse, folders, files);
        } else if (files) {
            entries.push_back(FolderEntry{full, CPath::StripExtension(name), root, 0});
        }
    }
}

bool IsNumericString(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int CompareDigitValues(const std::string& left, const std::string& right)
{
    std::string_view leftDigits(left);
    std::string_view rightDigits(right);
    leftDigits.remove_prefix(std::min(leftDigits.find_first_not_of('0'), leftDigits.size()));
    rightDigits.remove_prefix(std::min(rightDigits.find_first_not_of('0'), rightDigits.size()));
    if (leftDigits.size() != rightDigits.size())
        return leftDigits.size() < rightDigits.size() ? -1 : 1;
    const int order = leftDigits.compare(rightDigits);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::string DigitsPlusOne(const std::string& digits)
{
    std::string result = digits.empty() ? std::string("0") : digits;
    for (auto it = result.rbegin(); it != result.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return result;
        }
        *it = '0';
    }
    return "1" + result;
}

bool CompareFolderEntries(const FolderEntry& left, const FolderEntry& right)
{
    if (left.Root != right.Root)
        return CAsciiText::CompareNoCase(left.Path, right.Path) < 0;
    if (IsNumericString(left.Title) && IsNumericString(right.Title)) {
        int byValue = CompareDigitValues(left.Title, right.Title);
        if (byValue != 0)
            return byValue < 0;
    }
    return CAsciiText::CompareNoCase(left.Title, right.Title) < 0;
}

void SortFolderEntries(std::vector<FolderEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), CompareFolderEntries);
}

namespace {

bool CopyFolderContents(const std::string& source, const std::string& destination, bool sourceMustExist)
{
    std::error_code error;
    if (!fs::is_directory(destination, error) && !fs::create_directory(destination, error))
        return false;

    fs::directory_iterator it(source, error);
    if (error)
        return !sourceMustExist && error == std::errc::no_such_file_or_directory;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (!CopyEntry(*it, fs::path(destination) / it->path().filename()))
            return false;
    }
    return !error;
}

bool SyncOne(const std::string& path, bool folder)
{
    int fd = ::open(path.c_str(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

} // namespace

bool CopyFolderTree(const std::string& source, const std::string& destination)
{
    return CopyFolderContents(source, destination, false);
}

bool SyncFolderTree(const std::string& folder)
{
    std::error_code error;
    fs::recursive_directory_iterator it(folder, error);
    if (error)
        return false;
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        fs::file_type type = it->symlink_status(error).type();
        if (error)
            return false;
        if ((type == fs::file_type::regular || type == fs::file_type::directory) &&
            !SyncOne(it->path().string(), type == fs::file_type::directory))
            return false;
    }
    return !error && SyncOne(folder, true);
}

bool SyncFolder(const std::string& folder)
{
    return SyncOne(folder, true);
}
