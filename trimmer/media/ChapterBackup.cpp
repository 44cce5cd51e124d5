#include "trimmer/media/ChapterBackup.h"

#include "trimmer/media/Clips.h"

#include "framework/system/FileOperation.h"
#include "framework/system/Path.h"

#include <glog/logging.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0;
}

std::string ErrnoText()
{
    return std::strerror(errno);
}

} // namespace

CChapterBackup::CChapterBackup(std::string chapterFolder) : m_chapter(std::move(chapterFolder))
{
    while (m_chapter.size() > 1 && m_chapter.back() == '/')
        m_chapter.pop_back();
}

bool CChapterBackup::HasBackup() const
{
    return IsFolder(BackupFolder());
}

bool CChapterBackup::Fail(std::string text)
{
    LOG(ERROR) << text;
    m_error = std::move(text);
    return false;
}

std::string CChapterBackup::CourseFolder() const
{
    std::string parent = CPath::Parent(m_chapter);
    return parent.empty() ? "." : parent;
}

bool CChapterBackup::CopyFlushed(const std::string& source, const std::string& target)
{
    if (!IsFolder(source))
        return Fail("not a folder: " + source);
    if (Exists(target) && DeleteFolderFiles(target) == 0)
        return Fail("cannot delete the leftover " + target);
    if (!CopyFolderTree(source, target) || !SyncFolderTree(target)) {
        DeleteFolderFiles(target);
        return Fail("cannot copy " + source + " to " + target);
    }
    return true;
}

bool CChapterBackup::EnsureBackup()
{
    m_error.clear();
    if (HasBackup())
        return true;
    LOG(INFO) << "Backing up the chapter " << m_chapter;
    const std::string temporary = BackupFolder() + TEMPORARY_SUFFIX;
    if (!CopyFlushed(m_chapter, temporary))
        return false;
    if (std::rename(temporary.c_str(), BackupFolder().c_str()) != 0) {
        const std::string reason = ErrnoText();
        DeleteFolderFiles(temporary);
        return Fail("cannot rename " + temporary + ": " + reason);
    }
    if (!SyncFolder(CourseFolder()))
        LOG(WARNING) << "The course folder could not be flushed after the backup: " << CourseFolder();
    return true;
}

CChapterBackup::ERestore CChapterBackup::Restore()
{
    m_error.clear();
    const std::string copy = m_chapter + RESTORE_SUFFIX;
    const std::string old = m_chapter + OLD_SUFFIX;
    if (!HasBackup()) {
        Fail("no backup of " + m_chapter);
        return ERestore::NotRestored;
    }
    if (!IsFolder(m_chapter)) {
        // The chapter's place is empty: whatever .old holds is the last
        // chapter there was, and must not be deleted.
        Fail("the chapter folder is missing: " + m_chapter);
        return ERestore::NotRestored;
    }
    if (Exists(old) && DeleteFolderFiles(old) == 0) {
        Fail("cannot delete the leftover " + old);
        return ERestore::NotRestored;
    }
    if (!CopyFlushed(BackupFolder(), copy))
        return ERestore::NotRestored;
    if (std::rename(m_chapter.c_str(), old.c_str()) != 0) {
        Fail("cannot move the chapter aside: " + ErrnoText());
        DeleteFolderFiles(copy);
        return ERestore::NotRestored;
    }
    if (std::rename(copy.c_str(), m_chapter.c_str()) != 0) {
        Fail("cannot put the backup in place: " + ErrnoText());
        if (std::rename(old.c_str(), m_chapter.c_str()) != 0)
            LOG(ERROR) << "The chapter stays at " << old << ": " << ErrnoText();
        DeleteFolderFiles(copy);
        return ERestore::NotRestored;
    }
    if (!SyncFolder(CourseFolder()))
        LOG(WARNING) << "The course folder could not be flushed after the restore: " << CourseFolder();
    if (DeleteFolderFiles(old) == 0) {
        Fail("cannot delete the replaced chapter " + old);
        return ERestore::OldCopyKept;
    }
    return ERestore::Restored;
}
