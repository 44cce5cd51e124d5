#include "tests/support/ReadOnlyFolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SetImmutable(const std::string& folder, bool on)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

bool CanCreateIn(const std::string& folder)
{
    const std::string probe = folder + "/.read-only-probe";
    int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

} // namespace

CReadOnlyFolder::CReadOnlyFolder(std::string folder) : m_folder(std::move(folder))
{
    struct stat info
    {
    };
    if (::stat(m_folder.c_str(), &info) != 0)
        return;
    m_mode = info.st_mode & 07777;
    if (::geteuid() == 0)
        m_immutable = SetImmutable(m_folder, true);
    else
        ::chmod(m_folder.c_str(), 0555);
    m_active = !CanCreateIn(m_folder);
}

CReadOnlyFolder::~CReadOnlyFolder()
{
    Release();
}

void CReadOnlyFolder::Release()
{
    if (m_released)
        return;
    m_released = true;
    if (m_immutable)
        SetImmutable(m_folder, false);
    else if (m_mode != 0)
        ::chmod(m_folder.c_str(), m_mode);
}
