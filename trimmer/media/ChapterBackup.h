#pragma once

#include <string>

// The one-time copy of a chapter folder that the editor's first save keeps
// beside it (<chapter>_backup), and the way back to it. Both go through a
// temporary copy that is complete and flushed before a rename makes it count,
// so a full disk or a crash never leaves a half copy under a real name.
class CChapterBackup
{
public:
    enum class ERestore
    {
        Restored,
        // Nothing changed: the chapter is as it was.
        NotRestored,
        // The backup is the chapter now, but the replaced copy
        // (<chapter>.old) could not be deleted.
        OldCopyKept
    };

    static constexpr const char* BACKUP_SUFFIX = "_backup";
    static constexpr const char* TEMPORARY_SUFFIX = ".tmp";
    static constexpr const char* RESTORE_SUFFIX = ".restore.tmp";
    static constexpr const char* OLD_SUFFIX = ".old";

    explicit CChapterBackup(std::string chapterFolder);

    std::string BackupFolder() const { return m_chapter + BACKUP_SUFFIX; }
    bool HasBackup() const;

    // Makes the backup when there is none: the chapter is copied into
    // <chapter>_backup.tmp (a leftover of a crash is deleted first), every
    // file and folder of the copy flushed, then renamed to <chapter>_backup.
    // An existing backup is never touched. False when no backup exists
    // afterwards; nothing of the attempt is left behind.
    bool EnsureBackup();

    // Puts the backup in the chapter's place: a copy of the backup in
    // <chapter>.restore.tmp, the chapter renamed to <chapter>.old, the copy
    // renamed to the chapter, <chapter>.old deleted. Leftovers of a crashed
    // restore are deleted first. Any failure before the swap leaves the
    // chapter untouched.
    ERestore Restore();

    const std::string& ErrorText() const { return m_error; }

private:
    bool Fail(std::string text);
    // Copies the tree and flushes it to the disk; the partial copy is deleted
    // on failure.
    bool CopyFlushed(const std::string& source, const std::string& target);
    std::string CourseFolder() const;

    std::string m_chapter;
    std::string m_error;
};
