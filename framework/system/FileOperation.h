#pragma once

#include <string>
#include <vector>

// One entry found by CFileOperation::ListFolderEntries.
struct FolderEntry
{
    std::string Path;  // the entry's full path
    std::string Title; // the entry's name without its last extension
    std::string Root;  // the folder that was searched, with a trailing "/"
    int IsDirectory = 0;
};

// File and folder utilities of the programs. Keeps no state; create it on the
// stack. Recursive operations never follow symbolic links: a link is removed
// or copied as the link itself, never descended into.
class CFileOperation
{
public:
    virtual ~CFileOperation() = default;

    // The folder of the running program, without a trailing separator.
    std::string GetExeFolder() const;

    // Deletes the file or the folder tree at path (one trailing separator is
    // ignored). A path that does not exist counts as deleted. Refuses an empty
    // path, "/" and the home folder.
    bool DeletePath(const std::string& path) const;

    // Deletes everything inside the folder and then the folder; failures
    // inside are ignored, so the result is whether the folder itself is gone.
    bool DeleteFolderTree(const std::string& path) const;
    // Renames a file or folder in one step that never replaces an existing
    // target (renameat2 with RENAME_NOREPLACE; where the file system does not
    // offer that, an existence check and then rename). False with errno set
    // when the target exists (EEXIST) or the rename fails.
    static bool RenameNoReplace(const std::string& from, const std::string& to);

    // Appends the entries of the folder to entries, a folder before its
    // contents when recursing. The order is the file system's; sort the
    // result with SortFolderEntries.
    void ListFolderEntries(const std::string& path, std::vector<FolderEntry>& entries, bool recurse, bool folders,
                           bool files) const;
};

// True when every byte is an ASCII digit; an empty text counts as numeric.
bool IsNumericString(const std::string& text);

// Compares two all-digit texts by their value, of any length (-1, 0 or 1):
// no conversion to a number, so a folder name too long for an int cannot wrap
// around and count as less than "001". Leading zeros do not count.
int CompareDigitValues(const std::string& left, const std::string& right);

// The all-digit text one above digits, of any length ("009" gives "010",
// "999" gives "1000", "" gives "1"); no conversion to a number.
std::string DigitsPlusOne(const std::string& digits);

// The order of folder listings: entries of different searched folders by
// path; otherwise numeric titles by value (2 before 10) and everything else
// by title, both ignoring ASCII case.
bool CompareFolderEntries(const FolderEntry& left, const FolderEntry& right);

// Sorts with CompareFolderEntries. The order mixes numeric and text
// comparisons, so it is not a strict weak ordering for every set of names;
// this sort stays within bounds whatever the names are.
void SortFolderEntries(std::vector<FolderEntry>& entries);

// Copies the tree below source into destination (created one level deep when
// missing). Existing files of the same names are replaced, others kept; file
// modes are kept, links are copied as links. A missing source copies nothing
// and succeeds; the first file that cannot be copied, or a folder inside the
// tree that cannot be read, ends the copy with false.
bool CopyFolderTree(const std::string& source, const std::string& destination);

// Flushes every regular file and folder of the tree, the folder itself
// included, to the disk (links are not followed). False when any of them
// cannot be listed, opened or flushed.
bool SyncFolderTree(const std::string& folder);

// Flushes one folder's entries (after a rename inside it).
bool SyncFolder(const std::string& folder);
